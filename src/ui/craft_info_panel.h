#pragma once
// The recipe panel: the result, its description, what it costs (ingredients,
// then the station it needs nearby when a slot is left) and the craft button,
// which is enabled exactly while the player can pay.
#include <vector>

#include "platform/ref.h"
#include "ui/ui_panel.h"

namespace hollowfen {

class CraftData;
class ItemSlot;
class UIButton;
class UIText;

class CraftInfoPanel : public UIPanel {
 public:
  HF_COMPONENT_TYPE(CraftInfoPanel)

  Ref<ItemSlot> slot;
  Ref<UIText> title;
  Ref<UIText> desc;
  Ref<UIButton> craft_btn;
  std::vector<Ref<ItemSlot>> craft_slots;
  const CraftData* data = nullptr;

  void ShowData(const CraftData* data);
  void RefreshPanel();
  void OnClickCraft();
  void Hide(bool instant = false) override;
  const CraftData* GetData() const { return data; }

  void Awake() override;
  void Update() override;

 private:
  bool PlayerCanCraft() const;
};

}  // namespace hollowfen
