#pragma once
// The crafting bar: one category button per group of craftable things, each
// shown only while its group holds something the player may craft. Clicking a
// category opens the recipe bar (CraftSubBar) on it; clicking it again closes
// it. Shown and hidden by the HUD's craft button and, on a keyboard, the C key.
//
// The bar shows through its fade group (`group`) and tells its animation
// controller, when it has one, through the boolean "Visible".
#include <vector>

#include "platform/callback_list.h"
#include "platform/canvas/pointer_events.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class Animator;
class CanvasGroup;
class CategorySlot;
class CraftSubBar;
class GroupData;

class CraftBar : public Component, public IUICommandHandler {
 public:
  HF_COMPONENT_TYPE(CraftBar)

  static constexpr float kRefreshInterval = 0.5f;

  std::vector<Ref<CategorySlot>> slots;
  Ref<CraftSubBar> sub_bar;
  Ref<Animator> animator;
  Ref<CanvasGroup> group;
  CallbackList<> onToggle;
  CallbackList<CategorySlot*> onClickSlot;
  CallbackList<CategorySlot*> onRightClickSlot;
  float timer = 0;
  int selected_slot = -1;
  bool is_visible = false;

  static CraftBar* Get() { return _instance; }

  void ToggleBar();
  void SetVisible(bool visible);
  void OnClickSlot(int index, const GroupData* category);
  void OnClickSlotRight(int index, const GroupData* category);
  void CancelSelection();
  void CancelSubSelection();
  bool HasSlotSelected() const { return selected_slot >= 0; }
  int GetSelectedSlotIndex() const { return selected_slot; }
  CategorySlot* GetSlot(int index) const;
  CategorySlot* GetSelectedSlot() const { return GetSlot(selected_slot); }
  bool IsVisible() const { return is_visible; }
  // Shows each category exactly when it holds something craftable.
  void RefreshCategories();

  // "ToggleCraftBar" from a HUD button.
  bool OnUICommand(const std::string& command) override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowVisible();
  static inline CraftBar* _instance = nullptr;
};

}  // namespace hollowfen
