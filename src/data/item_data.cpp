/*
 * Registers item definitions, loads one folder of them into a list and an id lookup, and answers
 * questions about durability, equipment slots and merging. Load fills the list first and then
 * builds the lookup from it, which is where a repeated id shows up. Get reads only the lookup and
 * GetAll only the list, so the two must be cleared and filled together. The pointers in both refer
 * to assets that the asset database hands out.
 */
#include "data/craft_data.h"

#include <map>
#include <string>

#include "actions/m_action.h"
#include "data/bonus_effect_data.h"
#include "data/definition_folder.h"
#include "data/group_data.h"
#include "platform/content_error.h"
#include "platform/mathf.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_ASSET(ItemData, CraftData, HF_FIELD(type), HF_FIELD(inventory_max), HF_FIELD(durability_type),
                  HF_FIELD(durability), HF_FIELD(equip_slot), HF_FIELD(equip_side), HF_FIELD(armor),
                  HF_FIELD(equip_bonus), HF_FIELD(weapon), HF_FIELD(ranged), HF_FIELD(damage), HF_FIELD(range),
                  HF_FIELD(strike_per_attack), HF_FIELD(strike_interval), HF_FIELD(eat_hp), HF_FIELD(eat_hunger),
                  HF_FIELD(eat_thirst), HF_FIELD(eat_happiness), HF_FIELD(eat_bonus), HF_FIELD(eat_bonus_duration),
                  HF_FIELD(actions), HF_FIELD(container_data), HF_FIELD(plant_data), HF_FIELD(construction_data),
                  HF_FIELD(projectile_group), HF_FIELD(ground_template), HF_FIELD(equipped_template),
                  HF_FIELD(projectile_template))

std::vector<ItemData*> ItemData::item_data;
std::map<std::string, ItemData*> ItemData::item_dict;

// The 0.1 floor also keeps a zero durability out, which matters because GetDurabilityPercent
// divides by it.
bool ItemData::HasDurability() const { return durability_type != DurabilityType::None && durability >= 0.1f; }

// Ask HasDurability first. With a durability of 60, 15 left gives 0.25 and so 25, while 80 left is
// clamped to 100.
int ItemData::GetDurabilityPercent(float current_durability) const {
  return mathf::RoundToInt(mathf::Clamp01(current_durability / durability) * 100.0f);
}

// Inverse of GetEquipType for the four mapped slots; a change to one switch needs the same change
// in the other. None and the numbered slots give -1.
int ItemData::GetEquipIndex(EquipSlot slot) {
  switch (slot) {
    case EquipSlot::Hand: return 0;
    case EquipSlot::Head: return 1;
    case EquipSlot::Body: return 2;
    case EquipSlot::Feet: return 3;
    default: return -1;
  }
}

EquipSlot ItemData::GetEquipType(int index) {
  switch (index) {
    case 0: return EquipSlot::Hand;
    case 1: return EquipSlot::Head;
    case 2: return EquipSlot::Body;
    case 3: return EquipSlot::Feet;
    default: return EquipSlot::None;
  }
}

namespace {

// The error names the later item's file as its source and mentions the earlier one in the text.
void ThrowDuplicate(const ItemData& item, const ItemData& first) {
  throw ContentError(item.source, "id",
                     "expected an id no other item has, \"" + item.id + "\" is also the id of " + first.source);
}

}  // namespace

// Ids are the keys of save files, so two items with one id is an authoring
// error that stops the load at the second one.
void ItemData::Load(const std::string& folder) {
  item_data.clear();
  item_dict.clear();
  AppendFolderDefinitions(folder, item_data);
  for (ItemData* item : item_data) {
    // emplace keeps the entry already there, so `it` points at the first holder of the id. A throw
    // here leaves item_data full and item_dict with only the items before the duplicate.
    auto [it, added] = item_dict.emplace(item->id, item);
    if (!added) ThrowDuplicate(*item, *it->second);
  }
}

void ItemData::CheckUniqueIds() {
  // Keyed by folder and then id, so the same id in two different folders passes. The static
  // registries are not touched.
  std::map<std::string, std::map<std::string, const ItemData*>> by_folder;
  for (const Asset* asset : AssetDatabase::AllAssets()) {
    const auto* item = dynamic_cast<const ItemData*>(asset);
    if (!item) continue;
    auto [it, added] = by_folder[item->folder].emplace(item->id, item);
    if (!added) ThrowDuplicate(*item, *it->second);
  }
}

ItemData* ItemData::Get(const std::string& id) {
  // An item without an id can sit in the lookup under the empty key; this keeps it from being
  // returned.
  if (id.empty()) return nullptr;
  auto it = item_dict.find(id);
  return it == item_dict.end() ? nullptr : it->second;
}

const std::vector<ItemData*>& ItemData::GetAll() { return item_data; }

const MAction* ItemData::FindMergeAction(const ItemData* other) const {
  if (!other) return nullptr;
  // Actions that are not merges fail the cast and are passed over. When two merges match, their
  // order in `actions` decides.
  for (const SAction* action : actions) {
    const auto* merge = dynamic_cast<const MAction*>(action);
    if (merge && other->HasGroup(merge->merge_target)) return merge;
  }
  return nullptr;
}

// The same walk as for an item, but the groups are asked of the world object.
const MAction* ItemData::FindMergeAction(const Selectable* other) const {
  if (!other) return nullptr;
  for (const SAction* action : actions) {
    const auto* merge = dynamic_cast<const MAction*>(action);
    if (merge && other->HasGroup(merge->merge_target)) return merge;
  }
  return nullptr;
}

}  // namespace hollowfen
