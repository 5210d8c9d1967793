// The ageing pass of the game loop: durabilities and timed bonuses lose the game
// hours of each frame. A map is never changed while it is walked: keys that reach
// the end are collected first, then acted on.
#include <vector>

#include "core/the_game.h"
#include "data/craft_data.h"
#include "platform/time.h"
#include "save/player_data.h"
#include "world/construction.h"
#include "world/item.h"

namespace hollowfen {

namespace {

bool WearsWithTime(DurabilityType type, bool usage_time_counts) {
  return type == DurabilityType::Spoilage || (usage_time_counts && type == DurabilityType::UsageTime);
}

// Lowers the stacks of one slot map and returns the slots worn to nothing.
std::vector<int32_t> AgeSlots(SlotMap& slots, float hours, bool usage_time_counts) {
  std::vector<int32_t> spent;
  slots.for_each([&](int32_t slot, InventoryItemRef& stack) {
    if (!stack) return;
    const ItemData* def = ItemData::Get(stack->item_id);
    if (!def) return;
    if (WearsWithTime(def->durability_type, usage_time_counts)) stack->durability -= hours;
    if (def->HasDurability() && stack->durability <= 0) spent.push_back(slot);
  });
  return spent;
}

void AgeInventory(PlayerData& r, float hours) {
  for (int32_t slot : AgeSlots(*r.inventory, hours, false)) {
    InventoryItemRef stack = r.GetItemSlot(slot);
    if (!stack) continue;
    const ItemData* def = ItemData::Get(stack->item_id);
    int quantity = stack->quantity;
    r.RemoveItemAt(slot, quantity);
    if (def && def->container_data)
      r.AddItemAt(def->container_data->id, slot, quantity, def->container_data->durability);
  }
}

void AgeEquipment(PlayerData& r, float hours) {
  for (int32_t eslot : AgeSlots(*r.equipped_items, hours, true)) {
    InventoryItemRef stack = r.GetEquippedItemSlot(eslot);
    if (!stack) continue;
    const ItemData* def = ItemData::Get(stack->item_id);
    r.UnequipItem(eslot);
    if (def && def->container_data) r.EquipItem(eslot, def->container_data->id, def->container_data->durability);
  }
}

// A dropped stack that spoiled is handled by its live item; one whose scene is
// not loaded waits for its scene and spoils in the first frame there.
void AgeDroppedItems(PlayerData& r, float hours) {
  std::vector<std::string> spoiled;
  r.dropped_items->for_each([&](const std::string& uid, std::shared_ptr<DroppedItemData>& dropped) {
    if (!dropped) return;
    const ItemData* def = ItemData::Get(dropped->item_id);
    if (!def) return;
    if (WearsWithTime(def->durability_type, false)) dropped->durability -= hours;
    if (def->HasDurability() && dropped->durability <= 0) spoiled.push_back(uid);
  });
  for (const std::string& uid : spoiled)
    if (Item* item = Item::GetByUID(uid)) item->SpoilItem();
}

void AgeStorage(PlayerData& r, float hours) {
  for (const std::string& box_uid : r.stored_items->keys()) {
    auto* box = r.stored_items->find(box_uid);
    if (!box || !*box) continue;
    std::shared_ptr<StoredItemData> data = *box;
    for (int32_t slot : AgeSlots(data->items, hours, false)) {
      InventoryItemRef stack = PlayerData::GetStoredItemSlot(data.get(), slot);
      if (!stack) continue;
      const ItemData* def = ItemData::Get(stack->item_id);
      int quantity = stack->quantity;
      r.RemoveStoredItemAt(box_uid, slot, quantity);
      if (def && def->container_data)
        r.AddStoredItemAt(box_uid, def->container_data->id, slot, quantity, def->container_data->durability);
    }
  }
}

// Like dropped items: a live construction worn to nothing is killed; one in
// an unloaded scene waits for its scene.
void AgeConstructions(PlayerData& r, float hours) {
  std::vector<std::string> spent;
  r.built_constructions->for_each([&](const std::string& uid, std::shared_ptr<BuiltConstructionData>& built) {
    if (!built) return;
    const ConstructionData* def = ConstructionData::Get(built->construction_id);
    if (!def) return;
    if (WearsWithTime(def->durability_type, true)) built->durability -= hours;
    if (def->HasDurability() && built->durability <= 0) spent.push_back(uid);
  });
  for (const std::string& uid : spent)
    if (Construction* c = Construction::GetByUID(uid)) c->Kill();
}

void AgeTimedBonuses(PlayerData& r, float hours) {
  std::vector<BonusType> ended;
  r.timed_bonus_effects->for_each([&](BonusType type, std::shared_ptr<TimedBonusData>& bonus) {
    if (!bonus) return;
    bonus->time -= hours;
    if (bonus->time <= 0) ended.push_back(type);
  });
  for (BonusType type : ended) r.RemoveTimedBonus(type);
}

}  // namespace

void TheGame::UpdateDurability() {
  PlayerData* record = PlayerData::Get();
  if (!record) return;
  const float hours = GetGameTimeSpeed() / 3600.0f * Time::deltaTime();
  AgeInventory(*record, hours);
  AgeEquipment(*record, hours);
  AgeDroppedItems(*record, hours);
  AgeStorage(*record, hours);
  AgeConstructions(*record, hours);
  AgeTimedBonuses(*record, hours);
}

}  // namespace hollowfen
