#pragma once
// The recipe bar of one crafting category: its recipes in a fixed order (sort
// order, then title), one per slot. Clicking a recipe opens the recipe panel
// (CraftInfoPanel) on it; clicking it again closes the panel.
#include <vector>

#include "platform/callback_list.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class Animator;
class CanvasGroup;
class CraftData;
class CraftInfoPanel;
class GroupData;
class ItemSlot;
class UIText;

class CraftSubBar : public Component {
 public:
  HF_COMPONENT_TYPE(CraftSubBar)

  Ref<UIText> title;
  Ref<CraftInfoPanel> craft_info;
  std::vector<Ref<ItemSlot>> slots;
  Ref<Animator> animator;
  Ref<CanvasGroup> group;
  CallbackList<ItemSlot*> onClickSlot;
  CallbackList<ItemSlot*> onRightClickSlot;
  bool is_visible = false;
  const GroupData* current_category = nullptr;

  static CraftSubBar* Get() { return _instance; }

  void ShowCategory(const GroupData* category);
  void RefreshPanel();
  void Hide();
  void HideInstant();
  void SetVisible(bool visible);
  void OnClickSlot(int index, const CraftData* item);
  void OnClickSlotRight(int index, const CraftData* item);
  void CancelSelection();
  const GroupData* GetCurrentCategory() const { return current_category; }
  ItemSlot* GetSlot(int index) const;

  // The recipes of a category as the bar lists them.
  static std::vector<CraftData*> SortedRecipes(const GroupData* category);

  void Awake() override;
  void OnDestroy() override;

 private:
  void ShowVisible();
  static inline CraftSubBar* _instance = nullptr;
};

}  // namespace hollowfen
