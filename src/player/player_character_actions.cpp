// How the character acts on the world and on its items: the pointer handlers,
// walking up to an object and using it, the timed actions every action runs
// through, taking, gaining, dropping, eating and equipping, sleep and fishing.
#include "player/player_character.h"

#include "core/the_game.h"
#include "data/bonus_effect_data.h"
#include "data/craft_data.h"
#include "platform/mathf.h"
#include "platform/transform.h"
#include "save/player_data.h"
#include "world/destructible.h"
#include "world/item.h"
#include "world/item_provider.h"
#include "world/selectable.h"
#include "world/sleep_spot.h"
#include "world/world_links.h"

namespace hollowfen {

namespace {

// Times are in seconds and the range is in world units. About 150 ticks of 0.02 make up the 3
// seconds of fishing.
constexpr float kTakeDuration = 0.4f;
constexpr float kFishStartDuration = 0.4f;
constexpr float kFishDuration = 3.0f;
constexpr float kFishTick = 0.02f;
constexpr float kInteractNearestRange = 4.0f;

void CancelSelection() {
  if (const auto& cancel = WorldLinks::Get().cancel_selection) cancel();
}

// The definition of a stack, or none for an empty slot or an unknown id.
const ItemData* DataOf(const InventoryItemRef& stack) { return stack ? ItemData::Get(stack->item_id) : nullptr; }

}  // namespace

// ---- Pointer handlers ----

void PlayerCharacter::OnClick(const glm::vec3&) {}

// A right click leaves walking and building alone; it just clears the selection, and does nothing
// while controls are off.
void PlayerCharacter::OnRightClick(const glm::vec3&) {
  if (controls_enabled) CancelSelection();
}

void PlayerCharacter::OnClickFloor(const glm::vec3& pos) {
  if (!controls_enabled) return;
  MoveTo(pos);
  // The selected slots are written after MoveTo, so they belong to the walk that has just been
  // ordered and stand whatever MoveTo does to these fields.
  auto_move_drop = SelectedInventorySlot();
  auto_move_drop_equip = SelectedEquipSlot();
  // A second floor click while walking to a confirmed placement gives it up.
  if (clicked_build) CancelBuilding();
  // This comes after the cancel above, so a placement that was just given up is no longer there to
  // be confirmed at the new point.
  TryBuildAt(pos);
}

void PlayerCharacter::OnClickObject(Selectable* selectable, const glm::vec3& pos) {
  if (!controls_enabled || !selectable) return;
  // While something is being placed, an object counts as ground: the click goes through
  // OnClickFloor and the object is neither selected nor used.
  if (IsBuildMode()) {
    OnClickFloor(pos);
    return;
  }
  selectable->Select();
  Destructible* destruct = selectable->destruct.get();
  // Attacking goes before using. An object without a destructible part, or one CanAttack refuses,
  // is walked to and used instead.
  if (destruct && CanAttack(destruct)) Attack(destruct);
  else InteractWith(selectable, pos);
}

void PlayerCharacter::OnMouseHold(const glm::vec3& pos) {
  if (!controls_enabled || TheGame::IsMobile()) return;
  // A held button steers the walk to a bare point. It must not redirect a walk toward an object or
  // an attack target, nor move the character while a buildable is in hand.
  if (GetCurrentBuildable() || auto_move_select || auto_move_attack) return;
  UpdateMoveTo(pos);
}

// ---- Walking to an object ----

void PlayerCharacter::InteractWith(Selectable* selectable) {
  if (!selectable) return;
  StartAutoMove(selectable->transform().position());
  // The order holds one goal at a time: setting the object clears the attack target, so arrival
  // leads to use and not to a strike.
  auto_move_select = selectable;
  auto_move_attack = nullptr;
  CalculateNavmesh();
}

void PlayerCharacter::InteractWith(Selectable* selectable, const glm::vec3& pos) {
  if (!selectable) return;
  InteractWith(selectable);
  // On a surface (water) the clicked point is where the character goes.
  if (selectable->surface) auto_move_target = auto_move_target_next = pos;
}

void PlayerCharacter::InteractWithNearest() {
  if (Selectable* nearest = Selectable::GetNearestInteractable(transform().position(), kInteractNearestRange))
    InteractWith(nearest);
}

// No target gives a range of 0.
float PlayerCharacter::GetTargetInteractRange(const Selectable* target) const {
  return target ? target->use_range : 0.0f;
}

// ---- Timed actions ----

void PlayerCharacter::TriggerAction(const std::string& anim, const glm::vec3& face_at, float duration,
                                    std::function<void()> callback) {
  // One action runs at a time. A request made during another is dropped together with its
  // callback, not queued, so callers can't count on the callback running.
  if (is_action) return;
  FaceTorward(face_at);
  TriggerAnim(anim, duration);
  StartRoutine(RunAction(duration, std::move(callback)));
}

void PlayerCharacter::TriggerAnim(const std::string& anim, float duration) { onTriggerAnim.Invoke(anim, duration); }

Routine PlayerCharacter::RunAction(float duration, std::function<void()> callback) {
  is_action = true;
  co_await Wait(duration);
  // The flag is cleared before the callback runs, so the callback can itself start another action;
  // with the flag still set, TriggerAction and TakeItem would refuse it.
  is_action = false;
  if (callback) callback();
}

// ---- Items ----

void PlayerCharacter::TakeItem(Item* item) {
  if (!item || is_action || !item->CanTakeItem()) return;
  StartRoutine(TakeItemRoutine(item));
}

// The item is held through a Ref across the wait, because it can be destroyed before the routine
// resumes. Listeners hear of the take at the start, which lets the animation play during the wait.
Routine PlayerCharacter::TakeItemRoutine(Ref<Item> item) {
  is_action = true;
  FaceTorward(item->transform().position());
  onTakeItem.Invoke(item.get());
  co_await Wait(kTakeDuration);
  // The item may have been taken or removed meanwhile.
  if (Item* still = item.get(); still && still->CanTakeItem()) still->TakeItem();
  is_action = false;
}

// It is all or nothing: either the whole quantity goes into the inventory or the whole quantity is
// dropped. The given position serves the take effect alone; a drop lands where the character
// stands.
void PlayerCharacter::GainItem(const ItemData* data, int quantity, const glm::vec3& pos) {
  PlayerData* record = PlayerData::Get();
  if (!data || !record) return;
  if (record->CanTakeItem(data->id, quantity)) {
    const int slot = record->AddItem(data->id, quantity, data->durability);
    if (const auto& fx = WorldLinks::Get().take_fx) fx(data, pos, slot);
    return;
  }
  // What does not fit falls at the character's feet rather than being lost.
  Item::Create(data, transform().position(), quantity, data->durability);
}

void PlayerCharacter::DropItem(int slot) {
  PlayerData* record = PlayerData::Get();
  if (!record) return;
  const InventoryItemRef stack = record->GetItemSlot(slot);
  const ItemData* data = DataOf(stack);
  if (!data || stack->quantity <= 0) return;
  // Dropping is tried before building, so an item that allows both is dropped. The whole stack
  // goes, not a single piece.
  if (data->CanBeDropped()) {
    // Quantity and durability are copied first, since the stack is shared with the record and
    // can't be relied on once the slot has been emptied.
    const int quantity = stack->quantity;
    const float durability = stack->durability;
    record->RemoveItemAt(slot, quantity);
    Item* dropped = Item::Create(data, transform().position(), quantity, durability);
    CancelSelection();
    onDropItem.Invoke(dropped);
  } else if (data->CanBeBuilt()) {
    BuildItem(slot, transform().position());
  }
}

void PlayerCharacter::DropEquippedItem(int slot) {
  PlayerData* record = PlayerData::Get();
  if (!record) return;
  const InventoryItemRef stack = record->GetEquippedItemSlot(slot);
  const ItemData* data = DataOf(stack);
  if (!data) return;
  // Read before unequipping, so the dropped piece keeps its wear. A worn slot drops as one piece.
  const float durability = stack->durability;
  record->UnequipItem(slot);
  Item* dropped = Item::Create(data, transform().position(), 1, durability);
  CancelSelection();
  onDropItem.Invoke(dropped);
}

void PlayerCharacter::EatItem(const ItemData* data, int slot) {
  PlayerData* record = PlayerData::Get();
  // The slot must still hold this very item; if it changed since the order was given, nothing is
  // eaten and no attribute moves.
  if (!record || !data || data->type != ItemType::Consumable || !record->IsItemIn(data->id, slot)) return;
  // One piece is removed before its container is added, so a slot emptied by the last piece can
  // take the container.
  record->RemoveItemAt(slot, 1);
  if (const ItemData* container = data->container_data) record->AddItem(container->id, 1, container->durability);

  const std::pair<AttributeType, int> gains[] = {{AttributeType::Health, data->eat_hp},
                                                 {AttributeType::Hunger, data->eat_hunger},
                                                 {AttributeType::Thirst, data->eat_thirst},
                                                 {AttributeType::Happiness, data->eat_happiness}};
  // Each gain is passed with the attribute's current maximum as its limit, worked out by
  // GetAttributeMax.
  for (const auto& [type, amount] : gains)
    record->AddAttributeValue(type, static_cast<float>(amount), GetAttributeMax(type));

  // Timed bonuses from one item share a single duration; empty entries in the list are skipped.
  for (const BonusEffectData* effect : data->eat_bonus)
    if (effect) record->AddTimedBonus(effect->type, effect->value, data->eat_bonus_duration);
}

// Uses up one piece as EatItem does, container included, but without any effect on attributes or
// bonuses.
void PlayerCharacter::RemoveItem(int slot) {
  PlayerData* record = PlayerData::Get();
  if (!record) return;
  const ItemData* data = DataOf(record->GetItemSlot(slot));
  if (!data) return;
  record->RemoveItemAt(slot, 1);
  if (const ItemData* container = data->container_data) record->AddItem(container->id, 1, container->durability);
}

void PlayerCharacter::EquipItem(const ItemData* data, int slot) {
  PlayerData* record = PlayerData::Get();
  if (!record || !data || data->type != ItemType::Equipment) return;
  // The destination comes from the item's own equip slot, so the caller chooses which inventory
  // slot to equip from but not where it is worn.
  record->EquipItemTo(slot, ItemData::GetEquipIndex(data->equip_slot));
}

void PlayerCharacter::UnEquipItem(const ItemData* data, int eslot) {
  PlayerData* record = PlayerData::Get();
  // Room in the inventory is tested before anything is taken off; without it the piece stays worn
  // instead of being lost.
  if (!record || !data || data->type != ItemType::Equipment || !record->CanTakeItem(data->id, 1)) return;
  const InventoryItemRef worn = record->GetEquippedItemSlot(eslot);
  if (!worn) return;
  // Carried over by hand, because the piece re-enters the inventory as a new entry and would
  // otherwise lose its wear.
  const float durability = worn->durability;
  record->UnequipItem(eslot);
  record->AddItem(data->id, 1, durability);
}

void PlayerCharacter::RemoveEquipItem(int eslot) {
  PlayerData* record = PlayerData::Get();
  if (!record) return;
  const ItemData* data = DataOf(record->GetEquippedItemSlot(eslot));
  if (!data) return;
  // The slot is emptied first, then the container, if the item has one, is put on in the same slot
  // at its own full durability.
  record->UnequipItem(eslot);
  if (const ItemData* container = data->container_data) record->EquipItem(eslot, container->id, container->durability);
}

// ---- Sleep ----

void PlayerCharacter::Sleep(const SleepSpot* target) {
  if (!target) return;
  // The pointer is kept, not owned, so the target must outlive the sleep; StopSleep lets go of it.
  sleep_target = target;
  auto_move = false;
  auto_move_attack = nullptr;
  is_sleep = true;
  if (TheGame* game = TheGame::Get()) game->SetGameSpeedMultiplier(target->GetSleepRates().speed_mult);
}

void PlayerCharacter::StopSleep() {
  is_sleep = false;
  sleep_target = nullptr;
  // Game speed goes back to plain 1, not to whatever multiplier held before Sleep.
  if (TheGame* game = TheGame::Get()) game->SetGameSpeedMultiplier(1.0f);
}

// ---- Fishing ----

void PlayerCharacter::FishItem(ItemProvider* source, int quantity) {
  PlayerData* record = PlayerData::Get();
  if (!record || !source || source->nb_item <= 0 || !source->item) return;
  // Room is tested before the cast so that no time is wasted. GainItem tests again at the end, and
  // drops the catch if the inventory has filled up meanwhile.
  if (!record->CanTakeItem(source->item->id, quantity)) return;
  StartRoutine(FishRoutine(source, quantity));
}

Routine PlayerCharacter::FishRoutine(Ref<ItemProvider> source, int quantity) {
  is_action = true;
  is_fishing = true;
  if (source) FaceTorward(source->transform().position());
  co_await Wait(kFishStartDuration);
  // Only the cast blocks other actions. During the wait for a bite the character is free to move,
  // and moving is what ends the fishing.
  is_action = false;

  // Counts waits, not seconds: below 50 frames a second it takes longer.
  float timer = 0.0f;
  while (is_fishing && timer < kFishDuration) {
    co_await Wait(kFishTick);
    timer += kFishTick;
    if (IsMoving()) is_fishing = false;
  }
  // is_fishing doubles as the success flag: movement, or other code clearing it, ends the loop
  // with no catch. The source is checked again because it can vanish during the waits.
  if (is_fishing && source) {
    source->RemoveItem();
    GainItem(source->item, quantity, source->transform().position());
  }
  is_fishing = false;
}

// ---- Item queries ----

bool PlayerCharacter::HasItem(const ItemData* data) const {
  PlayerData* record = PlayerData::Get();
  return record && data && record->HasItem(data->id, 1);
}

// Counts worn items as well as carried ones, so it can be true while GetFirstItemInGroup, which
// looks at the inventory alone, returns none.
bool PlayerCharacter::HasItemInGroup(const GroupData* group) const {
  PlayerData* record = PlayerData::Get();
  if (!record) return false;
  bool found = false;
  record->inventory->for_each([&](const int32_t&, const InventoryItemRef& stack) {
    const ItemData* data = DataOf(stack);
    if (data && stack->quantity > 0 && data->HasGroup(group)) found = true;
  });
  return found || GetEquippedItemInGroup(group) != nullptr;
}

const ItemData* PlayerCharacter::GetFirstItemInGroup(const GroupData* group) const {
  PlayerData* record = PlayerData::Get();
  if (!record) return nullptr;
  const ItemData* first = nullptr;
  record->inventory->for_each([&](const int32_t&, const InventoryItemRef& stack) {
    const ItemData* data = DataOf(stack);
    // The walk can't stop early, so the test on first keeps later matches from replacing the
    // earliest one in the inventory's own order.
    if (!first && data && stack->quantity > 0 && data->HasGroup(group)) first = data;
  });
  return first;
}

InventoryItemRef PlayerCharacter::GetEquippedItem(EquipSlot equip_slot) const {
  PlayerData* record = PlayerData::Get();
  return record ? record->GetEquippedItemSlot(ItemData::GetEquipIndex(equip_slot)) : nullptr;
}

const ItemData* PlayerCharacter::GetEquippedItemData(EquipSlot equip_slot) const {
  return DataOf(GetEquippedItem(equip_slot));
}

// Returns the shared stack itself, so a caller can reach its durability and not just its
// definition.
InventoryItemRef PlayerCharacter::GetEquippedItemInGroup(const GroupData* group) const {
  PlayerData* record = PlayerData::Get();
  if (!record) return nullptr;
  InventoryItemRef first;
  record->equipped_items->for_each([&](const int32_t&, const InventoryItemRef& stack) {
    const ItemData* data = DataOf(stack);
    if (!first && data && data->HasGroup(group)) first = stack;
  });
  return first;
}

bool PlayerCharacter::HasEquippedItemInGroup(const GroupData* group) const {
  return GetEquippedItemInGroup(group) != nullptr;
}

// Each object is measured against its own use range, and the edge is outside: with a range of 2, a
// distance of 1.9 is near and 2 is not.
bool PlayerCharacter::IsNearGroup(const GroupData* group) const {
  const glm::vec3 pos = transform().position();
  for (const Selectable* s : Selectable::active_list)
    if (s->HasGroup(group) && mathf::Distance(s->transform().position(), pos) < s->use_range) return true;
  return false;
}

}  // namespace hollowfen
