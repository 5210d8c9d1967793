// Inventory, equipment and storage operations of the player record. A stack
// change always stores a new stack: the HUD and the actions may still hold the
// old one.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/craft_data.h"
#include "save/player_data.h"

namespace hollowfen {
namespace {

// Stack limit of ids that name no definition.
constexpr int kUnknownItemMax = 999;

// Returns a share of the stack instead of a pointer into the map, so a caller can still read its
// id and durability after the entry is replaced or erased. A missing slot gives null.
InventoryItemRef SlotStack(const SlotMap& map, int slot) {
  const InventoryItemRef* found = map.find(slot);
  return found ? *found : nullptr;
}

// A null entry or a quantity of 0 or less counts as empty too, so the presence of an entry does
// not mean that the slot is taken.
bool IsEmpty(const InventoryItemRef& stack) { return !stack || stack->quantity <= 0; }

// Null stands both for a slot without a stack and for an id without a definition, so callers cover
// the two with one test.
const ItemData* Definition(const InventoryItemRef& stack) { return stack ? ItemData::Get(stack->item_id) : nullptr; }

// Adds to a stack of the same item or fills an empty slot. A slot held by another item stays as it
// is, and the caller is not told. No stack limit is applied here.
void AddAt(SlotMap& map, const std::string& item_id, int slot, int quantity, float durability) {
  const InventoryItemRef old = SlotStack(map, slot);
  if (old && old->item_id == item_id) {
    // One durability per stack: the merged stack wears like the mean of its items.
    const float merged = (quantity * durability + old->durability * old->quantity) / (quantity + old->quantity);
    // Three items at durability 50 joined by one at 90 give (1 * 90 + 50 * 3) / 4 = 60 for all
    // four.
    map.set(slot, std::make_shared<InventoryItemData>(item_id, quantity + old->quantity, merged));
    return;
  }
  if (!IsEmpty(old)) return;
  map.set(slot, std::make_shared<InventoryItemData>(item_id, quantity, durability));
}

void RemoveAt(SlotMap& map, int slot, int quantity) {
  const InventoryItemRef old = SlotStack(map, slot);
  if (IsEmpty(old)) return;
  const int left = old->quantity - quantity;
  // Taking at least what is there erases the entry instead of leaving a stack of 0: 5 less 2
  // stores a stack of 3, 5 less 8 frees the slot.
  if (left <= 0) {
    map.erase(slot);
    return;
  }
  map.set(slot, std::make_shared<InventoryItemData>(old->item_id, left, old->durability));
}

// Each side receives the other's stack; a side that received nothing loses its
// entry. The order of the steps decides the enumeration order afterwards.
void SwapBetween(SlotMap& first_map, int first, SlotMap& second_map, int second) {
  // Both stacks are read before either map is written. The two maps may be the same one, and the
  // first write would then replace what the second still needs.
  const InventoryItemRef first_stack = SlotStack(first_map, first);
  const InventoryItemRef second_stack = SlotStack(second_map, second);
  first_map.set(first, second_stack);
  second_map.set(second, first_stack);
  if (!second_stack) first_map.erase(first);
  if (!first_stack) second_map.erase(second);
}

// Equips from a slot of `source` (the inventory or a box).
void EquipFrom(PlayerData& pdata, SlotMap& source, int slot, int eslot) {
  const InventoryItemRef stack = SlotStack(source, slot);
  const InventoryItemRef worn = pdata.GetEquippedItemSlot(eslot);
  const ItemData* stack_def = Definition(stack);
  const ItemData* worn_def = Definition(worn);
  if (IsEmpty(stack) || eslot < 0 || !stack_def) return;

  // Without a worn definition there is no exchange: one piece moves to the equipment slot and the
  // rest of the stack stays, so 3 pieces leave 2.
  if (!worn_def) {
    pdata.EquipItem(eslot, stack_def->id, stack->durability);
    RemoveAt(source, slot, 1);
    return;
  }
  // Worn equipment only changes places with a single piece of equipment.
  if (stack->quantity != 1 || stack_def->type != ItemType::Equipment) return;
  // The source slot must be empty before the worn piece goes in, because AddAt refuses a slot held
  // by another item. The stack is a single piece, so RemoveAt erases it. `stack` and `worn` keep
  // both old records alive, so their durability is still there to read.
  RemoveAt(source, slot, 1);
  pdata.UnequipItem(eslot);
  pdata.EquipItem(eslot, stack_def->id, stack->durability);
  AddAt(source, worn_def->id, slot, 1, worn->durability);
}

// Unequips into a slot of `target` (the inventory or a box).
void UnequipTo(PlayerData& pdata, int eslot, SlotMap& target, int slot) {
  const InventoryItemRef worn = pdata.GetEquippedItemSlot(eslot);
  const ItemData* worn_def = Definition(worn);
  if (!worn_def) return;
  const InventoryItemRef stack = SlotStack(target, slot);
  const ItemData* stack_def = Definition(stack);

  // With a limit of 10, a stack of 9 takes the piece and a stack of 10 does not. With a limit of
  // 1, the same item goes on to the swap test below, where the two pieces can trade places.
  const bool onto_own_stack =
      !IsEmpty(stack) && stack->item_id == worn_def->id && stack_def && stack->quantity < stack_def->inventory_max;
  if (IsEmpty(stack) || onto_own_stack) {
    pdata.UnequipItem(eslot);
    AddAt(target, worn_def->id, slot, 1, worn->durability);
    return;
  }
  // Only a single piece can be swapped, since its slot has to be free for the worn one, and it
  // must fit the equipment slot being vacated. Otherwise the piece stays worn.
  const bool can_swap = stack_def && stack_def->type == ItemType::Equipment &&
                        stack_def->equip_slot == worn_def->equip_slot && stack->quantity == 1;
  if (!can_swap) return;
  RemoveAt(target, slot, 1);
  pdata.UnequipItem(eslot);
  pdata.EquipItem(eslot, stack_def->id, stack->durability);
  AddAt(target, worn_def->id, slot, 1, worn->durability);
}

}  // namespace

// ---- Inventory ----

int PlayerData::AddItem(const std::string& item_id, int quantity, float durability) {
  // Returns the slot that took the items, or -1 when the id is empty or no slot was found; nothing
  // is added then.
  if (item_id.empty()) return -1;
  const ItemData* def = ItemData::Get(item_id);
  // With a limit of 20 and 5 items to add, the search accepts stacks of up to 15: a stack of 15
  // becomes 20, one of 16 is passed over.
  const int limit = def ? def->inventory_max : kUnknownItemMax;
  // Stacks are never split: a stack is used only when it can take it all.
  const int slot = GetFirstItemSlot(item_id, limit - quantity);
  if (slot >= 0) AddItemAt(item_id, slot, quantity, durability);
  return slot;
}

// Runs the same search with the same limit as AddItem, so the two agree while the inventory is
// unchanged. A change to one rule has to be made in both.
bool PlayerData::CanTakeItem(const std::string& item_id, int quantity) const {
  if (item_id.empty()) return false;
  const ItemData* def = ItemData::Get(item_id);
  const int limit = def ? def->inventory_max : kUnknownItemMax;
  return GetFirstItemSlot(item_id, limit - quantity) >= 0;
}

// Finds a stack of the item holding at most `max`, in the map's order and not by slot number.
// Without such a stack it falls back to the lowest empty slot, or -1 when there is none.
int PlayerData::GetFirstItemSlot(const std::string& item_id, int max) const {
  int found = -1;
  inventory->for_each([&](int32_t slot, const InventoryItemRef& stack) {
    // The walk visits the remaining entries even after a match, so the test on `found` is what
    // keeps the first one.
    if (found >= 0 || slot >= inventory_size || !stack) return;
    if (stack->item_id == item_id && stack->quantity <= max) found = slot;
  });
  return found >= 0 ? found : GetFirstEmptySlot();
}

int PlayerData::GetFirstEmptySlot() const {
  for (int slot = 0; slot < inventory_size; ++slot)
    if (IsEmpty(SlotStack(*inventory, slot))) return slot;
  return -1;
}

void PlayerData::AddItemAt(const std::string& item_id, int slot, int quantity, float durability) {
  if (item_id.empty()) return;
  AddAt(*inventory, item_id, slot, quantity, durability);
}

// Takes from as many stacks as needed: removing 7 from stacks of 5 and 4 plans 5 and 2, which
// frees the first slot and leaves 2 in the second. If there are fewer than asked for, all of them
// go.
void PlayerData::RemoveItem(const std::string& item_id, int quantity) {
  // Plan first, then remove: removing frees places the walk has not reached.
  std::vector<std::pair<int, int>> takes;
  int remaining = quantity;
  inventory->for_each([&](int32_t slot, const InventoryItemRef& stack) {
    if (remaining <= 0 || IsEmpty(stack) || stack->item_id != item_id) return;
    const int take = std::min(remaining, stack->quantity);
    takes.emplace_back(slot, take);
    remaining -= take;
  });
  for (const auto& [slot, take] : takes) RemoveItemAt(slot, take);
}

void PlayerData::RemoveItemAt(int slot, int quantity) { RemoveAt(*inventory, slot, quantity); }

void PlayerData::SwapItemSlots(int first, int second) { SwapBetween(*inventory, first, *inventory, second); }

InventoryItemRef PlayerData::GetItemSlot(int slot) const { return SlotStack(*inventory, slot); }

bool PlayerData::HasItemIn(int slot) const { return !IsEmpty(GetItemSlot(slot)); }

bool PlayerData::IsItemIn(const std::string& item_id, int slot) const {
  const InventoryItemRef stack = GetItemSlot(slot);
  return !IsEmpty(stack) && stack->item_id == item_id;
}

// Sums over the whole map, including slots at or above inventory_size, which GetFirstItemSlot
// skips.
int PlayerData::CountItemType(const std::string& item_id) const {
  int count = 0;
  inventory->for_each([&](int32_t, const InventoryItemRef& stack) {
    if (stack && stack->item_id == item_id) count += stack->quantity;
  });
  return count;
}

bool PlayerData::HasItem(const std::string& item_id, int quantity) const { return CountItemType(item_id) >= quantity; }

// Wear edits the stack in place, like ageing; the game loop removes worn-out stacks.
void PlayerData::AddItemDurability(int slot, float value) {
  const InventoryItemRef stack = GetItemSlot(slot);
  if (stack) stack->durability += value;
}

// ---- Equipment ----

void PlayerData::EquipItem(int eslot, const std::string& item_id, float durability) {
  if (item_id.empty()) return;
  // This replaces whatever the slot held. EquipFrom and UnequipTo therefore read the worn stack
  // before they call here.
  equipped_items->set(eslot, std::make_shared<InventoryItemData>(item_id, 1, durability));
}

void PlayerData::UnequipItem(int eslot) { equipped_items->erase(eslot); }

InventoryItemRef PlayerData::GetEquippedItemSlot(int eslot) const { return SlotStack(*equipped_items, eslot); }

void PlayerData::AddEquipDurability(int eslot, float value) {
  const InventoryItemRef stack = GetEquippedItemSlot(eslot);
  if (stack) stack->durability += value;
}

void PlayerData::EquipItemTo(int islot, int eslot) { EquipFrom(*this, *inventory, islot, eslot); }

void PlayerData::UnequipItemTo(int eslot, int islot) { UnequipTo(*this, eslot, *inventory, islot); }

// ---- Storage boxes ----

std::shared_ptr<StoredItemData> PlayerData::GetStoredData(const std::string& box_uid) {
  if (box_uid.empty()) return nullptr;
  const auto* found = stored_items->find(box_uid);
  if (found && *found) return *found;
  // Asking for a box is enough to give it a record.
  auto box = std::make_shared<StoredItemData>();
  // The map and the caller share this record, so items put into the box afterwards need no second
  // store.
  stored_items->set(box_uid, box);
  return box;
}

// Takes the record and not the uid, so looking into a slot does not create a box as GetStoredData
// would.
InventoryItemRef PlayerData::GetStoredItemSlot(const StoredItemData* sdata, int slot) {
  return sdata ? SlotStack(sdata->items, slot) : nullptr;
}

void PlayerData::AddStoredItemAt(const std::string& box_uid, const std::string& item_id, int slot, int quantity,
                                 float durability) {
  if (box_uid.empty() || item_id.empty()) return;
  // `box` cannot be null: GetStoredData returns null only for an empty uid, which was turned away
  // above. The other box methods depend on the same early return.
  const auto box = GetStoredData(box_uid);
  AddAt(box->items, item_id, slot, quantity, durability);
}

void PlayerData::RemoveStoredItemAt(const std::string& box_uid, int slot, int quantity) {
  if (box_uid.empty()) return;
  const auto box = GetStoredData(box_uid);
  RemoveAt(box->items, slot, quantity);
}

void PlayerData::SwapStoredItemSlots(const std::string& box_uid, int first, int second) {
  if (box_uid.empty()) return;
  const auto box = GetStoredData(box_uid);
  SwapBetween(box->items, first, box->items, second);
}

void PlayerData::SwapStoredItemWithInventory(const std::string& box_uid, int islot, int sslot) {
  if (box_uid.empty()) return;
  const auto box = GetStoredData(box_uid);
  // Whole stacks change sides. If one of the slots has no stack, this is a plain move.
  SwapBetween(*inventory, islot, box->items, sslot);
}

void PlayerData::EquipItemFromStorage(const std::string& box_uid, int sslot, int eslot) {
  if (box_uid.empty()) return;
  const auto box = GetStoredData(box_uid);
  EquipFrom(*this, box->items, sslot, eslot);
}

void PlayerData::UnequipItemToStorage(const std::string& box_uid, int eslot, int sslot) {
  if (box_uid.empty()) return;
  const auto box = GetStoredData(box_uid);
  UnequipTo(*this, eslot, box->items, sslot);
}

void PlayerData::RemoveStorage(const std::string& box_uid) {
  if (box_uid.empty()) return;
  // The contents go with the box. A later GetStoredData with this uid starts an empty one.
  stored_items->erase(box_uid);
}

}  // namespace hollowfen
