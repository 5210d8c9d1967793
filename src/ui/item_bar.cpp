/*
 * Turns clicks on item slots into operations on the player record for the inventory, storage and
 * equipment bars. OnClickSlot pairs the clicked slot with the one selected in whichever bar holds
 * the selection, then tries in turn to deselect, stack, merge and swap, and selects only when none
 * of these applied. The moving methods change the record, not the slots; the inventory and
 * equipment bars show the result at their next timed refresh through ShowStack. Stack and swap
 * calls depend on bar_type_, so InitSlots has to run before clicks arrive.
 */
#include "ui/item_bar.h"

#include "actions/m_action.h"
#include "data/craft_data.h"
#include "platform/canvas/ui_rect.h"
#include "platform/component.h"
#include "player/hud_links.h"
#include "save/player_data.h"
#include "ui/equip_bar.h"
#include "ui/inventory_bar.h"
#include "ui/item_selection.h"
#include "ui/storage_bar.h"

namespace hollowfen {

namespace {

constexpr float kRefreshInterval = 0.1f;

// Empty when there is no storage bar; CombineStacks takes an empty id to mean that no box is open.
std::string BoxUID() {
  const StorageBar* bar = StorageBar::Get();
  return bar ? bar->GetStorageUID() : "";
}

void ClearBar(ItemBar* bar) {
  if (bar) bar->CancelSelection();
}

void HideItemActions() {
  if (const auto& hide = HudLinks::Get().hide_item_actions) hide();
}

PlayerCharacter* Player() {
  const auto& player = HudLinks::Get().player_character;
  return player ? player() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- slots and selection

void ItemBar::InitSlots(Component& owner, ItemSlotType bar_type, bool keys) {
  bar_type_ = bar_type;
  for (size_t i = 0; i < slots.size(); ++i) {
    ItemSlot* slot = slots[i].get();
    if (!slot) continue;
    const int index = static_cast<int>(i);
    slot->index = index;
    slot->type = bar_type;
    if (bar_type == ItemSlotType::Equipment) slot->is_equip = true;
    auto click = [this, index](const CraftData* item) { OnClickSlot(index, item); };
    auto right = [this, index](const CraftData* item) { OnClickSlotRight(index, item); };
    slot->onClick.AddListener(&owner, click);
    slot->onClickRight.AddListener(&owner, right);
    // Double click and long press share the right click's handler, which gives touch screens a way
    // to the item actions.
    slot->onClickDouble.AddListener(&owner, right);
    slot->onClickLong.AddListener(&owner, right);
    if (keys) slot->onPressKey.AddListener(&owner, click);
  }
}

void ItemBar::ListenWorldRightClick(Component& owner) {
  if (const auto& listen = HudLinks::Get().listen_world_right_click) listen(&owner, [this] { OnWorldRightClick(); });
}

bool ItemBar::RefreshDue(float dt) {
  timer += dt;
  // The time beyond the interval is dropped, not carried over. With frames of 0.04 s the sum
  // passes 0.1 at 0.12, on the third frame, and counting starts again from 0.
  if (timer <= kRefreshInterval) return false;
  timer = 0;
  return true;
}

bool ItemBar::ShowStack(int index, const InventoryItemData* stack, bool single) {
  ItemSlot* slot = GetSlot(index);
  const ItemData* data = stack ? ItemData::Get(stack->item_id) : nullptr;
  // Returning before SetSlot leaves the slot as it was, so the caller has to clear it when the
  // result is false.
  if (!slot || !data) return false;
  slot->SetSlot(data, single ? 1 : stack->quantity, stack->durability, IsShownSelected(index));
  return true;
}

void ItemBar::CancelSelection() { selected_slot = selected_right_slot = -1; }

void ItemBar::ClearOwnSelection() {
  if (bar_type_ == ItemSlotType::Equipment) selected_slot = -1;
  else CancelSelection();
}

ItemSlot* ItemBar::GetSlot(int index) const {
  if (index < 0 || index >= static_cast<int>(slots.size())) return nullptr;
  return slots[static_cast<size_t>(index)].get();
}

ItemSlot* ItemBar::GetSelectedSlot() const { return GetSlot(selected_slot); }

glm::vec3 ItemBar::GetSlotWorldPosition(int slot) const {
  const ItemSlot* s = GetSlot(slot);
  const UIRect* rect = s ? s->GetComponent<UIRect>() : nullptr;
  if (!rect) return glm::vec3(0.0f);
  return glm::vec3(rect->GetScreenRect().center(), 0.0f);
}

// ---------------------------------------------------------------- clicks

void ItemBar::OnClickSlot(int slot, const CraftData* item) {
  // Kept before the reset below, since the test after it needs to know which slot had its actions
  // open.
  const int right = selected_right_slot;
  HideItemActions();
  selected_right_slot = -1;
  // A click on the slot whose actions were open closes them and goes no further, so it does not
  // select the item as well.
  if (slot == right) {
    ClearOwnSelection();
    return;
  }

  ItemSlot* c = GetSlot(slot);
  // This may be a slot of another bar, which is how items travel between inventory, box and
  // equipment.
  ItemSlot* o = GetSelectedItemSlot();
  if (c && o) {
    const ItemData* ic = c->GetItem();
    const ItemData* io = o->GetItem();
    if (ic && io) {
      if (c == o) {
        ClearOwnSelection();
        return;
      }
      // Two slots with the same item end here whether or not the stacks fitted together. When they
      // did not, nothing moves and the selection stays.
      if (bar_type_ != ItemSlotType::Equipment && ic == io) {
        CombineStacks(c, o);
        return;
      }
      if (bar_type_ != ItemSlotType::Storage && TryMerge(c, o, *ic, *io)) return;
    }
    // One of the two items may be null, so an item selected elsewhere can be moved to an empty
    // slot. The equipment bar takes part only when the selected item is a piece of equipment;
    // otherwise the click falls through and selects the clicked item.
    if (ic != io) {
      const bool may_swap = bar_type_ != ItemSlotType::Equipment || (io && io->type == ItemType::Equipment);
      if (may_swap) {
        SwapSlot(c, o);
        return;
      }
    }
  }

  // An empty slot cannot become the selection.
  if (!item) return;
  // Cancelling comes before the assignment because it clears the selection of every bar, this one
  // included.
  CancelItemSelection();
  selected_slot = slot;
  onClickSlot.Invoke(c);
}

// The clicked item's action first, then the selected item's.
bool ItemBar::TryMerge(ItemSlot* c, ItemSlot* o, const ItemData& ic, const ItemData& io) {
  const MAction* a = ic.FindMergeAction(&io);
  if (a && a->CanDoAction(Player(), o)) {
    DoMergeAction(a, c, o);
    return true;
  }
  // The roles are exchanged here: the action belongs to the selected item, so its slot goes first
  // and the clicked slot is the target.
  const MAction* b = io.FindMergeAction(&ic);
  if (b && b->CanDoAction(Player(), c)) {
    DoMergeAction(b, o, c);
    return true;
  }
  return false;
}

void ItemBar::OnClickSlotRight(int slot, const CraftData* item) {
  CancelSelection();
  HideItemActions();
  ItemSlot* s = GetSlot(slot);
  const ItemData* data = item ? item->GetItem() : nullptr;
  // Slots of a storage bar do not open item actions, so a stored item has to be moved out before
  // its actions can be used.
  if (bar_type_ != ItemSlotType::Storage && data && !data->actions.empty()) {
    selected_right_slot = slot;
    const auto& show = HudLinks::Get().show_item_actions;
    if (show && s) show(*s);
  }
  // Sent for empty slots too, and with a null slot when the index is out of range.
  onRightClickSlot.Invoke(s);
}

void ItemBar::DoMergeAction(const MAction* action, ItemSlot* slot_action, ItemSlot* slot_other) {
  if (action) action->DoAction(Player(), slot_action, slot_other);
  // Runs after the action, which still needs both slots, and also when no action was given.
  CancelItemSelection();
}

// ---------------------------------------------------------------- moving items

void ItemBar::CombineStacks(ItemSlot* c, ItemSlot* o) {
  PlayerData* record = PlayerData::Get();
  // The clicked slot has to belong to this bar, because its index is used below as a position in
  // this bar's part of the record.
  if (!record || !c || !o || c->type != bar_type_) return;
  const ItemData* item = c->GetItem();
  if (!item || o->GetItem() != item) return;
  const int n = o->GetQuantity();
  // The stack moves whole or not at all. With a maximum of 20, 12 onto 8 gives 20 and is moved,
  // while 12 onto 9 gives 21 and is refused.
  if (n + c->GetQuantity() > item->inventory_max) return;
  const std::string box = BoxUID();
  const float d = o->GetDurability();
  // A window fading out has let go of its box already: nothing may leave the
  // inventory when there is no box to put it in.
  const bool needs_box = bar_type_ == ItemSlotType::Storage || o->type == ItemSlotType::Storage;
  if (needs_box && box.empty()) return;

  // Pieces are taken from the source before they are added to the target. A source that is neither
  // inventory nor box returns before the add, so no pieces are created from nothing.
  if (o->type == ItemSlotType::Inventory) {
    record->RemoveItemAt(o->index, n);
  } else if (o->type == ItemSlotType::Storage && !box.empty()) {
    record->RemoveStoredItemAt(box, o->index, n);
  } else {
    return;
  }
  // The pieces arrive with the durability of the stack they came from. The else branch counts on
  // the equipment bar not getting here, and OnClickSlot keeps it out.
  if (bar_type_ == ItemSlotType::Inventory) record->AddItemAt(item->id, c->index, n, d);
  else record->AddStoredItemAt(box, item->id, c->index, n, d);

  // The selection sat in the source slot's bar, so that is the bar to clear.
  if (o->type == ItemSlotType::Inventory) ClearBar(InventoryBar::Get());
  else ClearBar(StorageBar::Get());
}

void ItemBar::SwapSlot(ItemSlot* c, ItemSlot* o) {
  PlayerData* record = PlayerData::Get();
  if (!record || !c || !o || c->type != bar_type_) return;
  // The clicked slot's bar picks the method, and the method then picks the record operation by the
  // other slot's type.
  switch (bar_type_) {
    case ItemSlotType::Inventory: SwapFromInventoryBar(c, o, *record); break;
    case ItemSlotType::Storage: SwapFromStorageBar(c, o, *record); break;
    case ItemSlotType::Equipment: SwapFromEquipBar(c, o, *record); break;
    default: break;
  }
}

void ItemBar::SwapFromInventoryBar(ItemSlot* c, ItemSlot* o, PlayerData& record) {
  switch (o->type) {
    case ItemSlotType::Inventory:
      record.SwapItemSlots(c->index, o->index);
      ClearBar(InventoryBar::Get());
      break;
    case ItemSlotType::Storage:
      // The record takes the inventory index first and the box index second. Here the clicked slot
      // is the inventory one; in SwapFromStorageBar it is the other way round.
      record.SwapStoredItemWithInventory(BoxUID(), c->index, o->index);
      CancelItemSelection();
      break;
    case ItemSlotType::Equipment:
      // The worn item is the selected one, so its equipment index comes first and the clicked
      // inventory position second.
      record.UnequipItemTo(o->index, c->index);
      CancelItemSelection();
      break;
    default: break;
  }
}

void ItemBar::SwapFromStorageBar(ItemSlot* c, ItemSlot* o, PlayerData& record) {
  switch (o->type) {
    case ItemSlotType::Inventory:
      record.SwapStoredItemWithInventory(BoxUID(), o->index, c->index);
      CancelItemSelection();
      break;
    case ItemSlotType::Storage:
      record.SwapStoredItemSlots(BoxUID(), c->index, o->index);
      ClearBar(StorageBar::Get());
      break;
    case ItemSlotType::Equipment:
      record.UnequipItemToStorage(BoxUID(), o->index, c->index);
      CancelItemSelection();
      break;
    default: break;
  }
}

// Equips into the clicked position whatever body part the item is for.
void ItemBar::SwapFromEquipBar(ItemSlot* c, ItemSlot* o, PlayerData& record) {
  const ItemData* io = o->GetItem();
  // OnClickSlot has tested this already, but SwapSlot is public and can be called without that
  // test.
  if (!io || io->type != ItemType::Equipment) return;
  switch (o->type) {
    case ItemSlotType::Inventory:
      record.EquipItemTo(o->index, c->index);
      CancelItemSelection();
      break;
    case ItemSlotType::Storage:
      record.EquipItemFromStorage(BoxUID(), o->index, c->index);
      CancelItemSelection();
      break;
    // Two worn positions are not exchanged: the record is left alone and the selection stays.
    default: break;
  }
}

}  // namespace hollowfen
