/*
 * Lists the recipes of one crafting category in slots and opens the recipe panel on the one
 * clicked. ShowCategory sets the category, turns the bar visible and then fills it, since
 * RefreshPanel lists nothing for a hidden bar or a null category. Slot clicks arrive through the
 * listeners added in Awake and are compared with the recipe the panel holds, which is the only
 * record of what is open. Other code can ask for a refresh through the HudLinks hook.
 */
#include "ui/craft_sub_bar.h"

#include <algorithm>

#include "data/craft_data.h"
#include "data/group_data.h"
#include "platform/animation/animator.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/ui_text.h"
#include "player/hud_links.h"
#include "ui/craft_info_panel.h"
#include "ui/item_selection.h"
#include "ui/item_slot.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(CraftSubBar, 0, HF_FIELD(title), HF_FIELD(craft_info), HF_FIELD(slots), HF_FIELD(animator),
                      HF_FIELD(group))

namespace {

// A recipe shows what it makes as new.
float FullDurability(const CraftData& data) {
  const ItemData* item = data.GetItem();
  return item ? item->durability : 0.0f;
}

}  // namespace

void CraftSubBar::Awake() {
  _instance = this;
  // The hook captures no bar and looks up _instance when it is called, so it acts on whichever bar
  // is current by then.
  HudLinks::Get().refresh_craft_sub_bar = [] {
    if (_instance) _instance->RefreshPanel();
  };
  for (size_t i = 0; i < slots.size(); ++i) {
    ItemSlot* slot = slots[i].get();
    if (!slot) continue;
    const int index = static_cast<int>(i);
    slot->index = index;
    slot->onClick.AddListener(this, [this, index](const CraftData* item) { OnClickSlot(index, item); });
    slot->onClickRight.AddListener(this, [this, index](const CraftData* item) { OnClickSlotRight(index, item); });
  }
  ShowVisible();
}

void CraftSubBar::OnDestroy() {
  // A bar that has been replaced as the current one leaves without touching the hook, which by
  // then serves its successor.
  if (_instance != this) return;
  _instance = nullptr;
  HudLinks::Get().refresh_craft_sub_bar = nullptr;
}

void CraftSubBar::ShowCategory(const GroupData* category) {
  // HideInstant comes first because it also clears current_category; called after the assignment
  // it would leave the bar without a category to list.
  HideInstant();
  current_category = category;
  if (UIText* t = title.get()) t->text = category ? category->title : std::string();
  SetVisible(true);
  RefreshPanel();
}

void CraftSubBar::Hide() {
  current_category = nullptr;
  if (CraftInfoPanel* info = craft_info.get()) info->Hide();
  SetVisible(false);
}

void CraftSubBar::HideInstant() {
  current_category = nullptr;
  if (CraftInfoPanel* info = craft_info.get()) info->Hide(true);
  is_visible = false;
  if (Animator* a = animator.get()) a->Rebind();
  // The visible flag is written to the animator again after Rebind, so the rebound animator and
  // the fade group agree that the bar is hidden.
  ShowVisible();
}

void CraftSubBar::SetVisible(bool visible) {
  is_visible = visible;
  ShowVisible();
}

void CraftSubBar::ShowVisible() {
  if (Animator* a = animator.get()) a->SetBool("Visible", is_visible);
  if (CanvasGroup* g = group.get()) {
    g->alpha = is_visible ? 1.0f : 0.0f;
    g->interactable = g->blocks_raycasts = is_visible;
  }
}

std::vector<CraftData*> CraftSubBar::SortedRecipes(const GroupData* category) {
  std::vector<CraftData*> list = CraftData::GetAllCraftableInGroup(category);
  // A lower sort order comes first and the title only settles ties: order 1 "Rope" precedes order
  // 2 "Axe", while at the same order "Axe" precedes "Rope". Recipes equal in both keep the order
  // CraftData returned them in.
  std::stable_sort(list.begin(), list.end(), [](const CraftData* a, const CraftData* b) {
    if (a->craft_sort_order != b->craft_sort_order) return a->craft_sort_order < b->craft_sort_order;
    return a->title < b->title;
  });
  return list;
}

void CraftSubBar::RefreshPanel() {
  for (const Ref<ItemSlot>& slot : slots)
    if (slot) slot->Hide();
  // The slots were hidden before this return, so a refresh without a category leaves no recipes of
  // the previous one showing.
  if (!current_category || !is_visible) return;
  const std::vector<CraftData*> recipes = SortedRecipes(current_category);
  for (size_t i = 0; i < recipes.size() && i < slots.size(); ++i)
    if (ItemSlot* slot = slots[i].get()) slot->SetSlot(recipes[i], 1, FullDurability(*recipes[i]), false);
}

void CraftSubBar::OnClickSlot(int index, const CraftData* item) {
  for (const Ref<ItemSlot>& slot : slots)
    if (slot) slot->UnselectSlot();
  CraftInfoPanel* info = craft_info.get();
  ItemSlot* slot = GetSlot(index);
  // The panel's own recipe decides between closing and opening. Once the panel was closed by other
  // means its data is null, so the next click on that recipe opens it.
  if (info && item == info->GetData()) {
    info->Hide();
  } else {
    // Picking a recipe drops every other selection of the HUD first.
    CancelItemSelection();
    if (slot) slot->SelectSlot();
    if (info) info->ShowData(item);
  }
  // Listeners hear of the click whether it opened or closed the panel.
  if (slot) onClickSlot.Invoke(slot);
}

void CraftSubBar::OnClickSlotRight(int index, const CraftData*) {
  if (ItemSlot* slot = GetSlot(index)) onRightClickSlot.Invoke(slot);
}

void CraftSubBar::CancelSelection() {
  for (const Ref<ItemSlot>& slot : slots)
    if (slot) slot->UnselectSlot();
  if (CraftInfoPanel* info = craft_info.get()) info->Hide();
}

ItemSlot* CraftSubBar::GetSlot(int index) const {
  if (index < 0 || index >= static_cast<int>(slots.size())) return nullptr;
  return slots[static_cast<size_t>(index)].get();
}

}  // namespace hollowfen
