/*
 * Keeps the models on the body in step with the player record by comparing the two on each Update.
 * Ids that are new in the record get a model and attachment targets, and ids that left it have
 * their model destroyed. Models are filed by item id rather than by slot, so the same item in two
 * slots shares one. The combat code reads them through GetEquippedItem to time its attacks.
 */
#include "player/player_character_equip.h"

#include <set>

#include "data/craft_data.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "player/equip_attach.h"
#include "player/equip_item.h"
#include "player/player_character.h"
#include "save/player_data.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(PlayerCharacterEquip, 0)

void PlayerCharacterEquip::Awake() { character = GetComponent<PlayerCharacter>(); }

void PlayerCharacterEquip::Update() {
  PlayerData* record = PlayerData::Get();
  if (!record || !record->equipped_items) return;
  std::set<std::string> ids;
  record->equipped_items->for_each([&](const int32_t& eslot, const InventoryItemRef& stack) {
    if (!stack || stack->item_id.empty()) return;
    ids.insert(stack->item_id);
    if (!equipped_items.count(stack->item_id)) EquipAddedItem(static_cast<EquipSlot>(eslot), stack->item_id);
  });
  // Collected first, because erasing from the map while looping over it would invalidate the
  // loop's iterator.
  std::vector<std::string> gone;
  for (const auto& [id, model] : equipped_items)
    if (!ids.count(id)) gone.push_back(id);
  for (const std::string& id : gone) UnequipRemovedItem(id);
}

EquipItem* PlayerCharacterEquip::GetEquippedItem(EquipSlot slot) const {
  const PlayerCharacter* c = character.get();
  // The record decides what is in the slot, so an item equipped since the last Update has no model
  // here yet.
  const ItemData* item = c ? c->GetEquippedItemData(slot) : nullptr;
  if (!item) return nullptr;
  auto it = equipped_items.find(item->id);
  return it == equipped_items.end() ? nullptr : it->second.get();
}

void PlayerCharacterEquip::EquipAddedItem(EquipSlot, const std::string& item_id) {
  const ItemData* data = ItemData::Get(item_id);
  PlayerCharacter* c = character.get();
  EquipItem* model = nullptr;
  if (data && data->equipped_template) {
    GameObject* copy = scene().Instantiate(*data->equipped_template, transform().position(), glm::quat(1, 0, 0, 0));
    model = copy ? copy->GetComponent<EquipItem>() : nullptr;
  }
  // A model exists only if the item data was found, so data is not null inside this block.
  if (model && c) {
    model->target = c->GetEquipAttach(data->equip_slot, data->equip_side);
    if (model->child_left) model->target_left = c->GetEquipAttach(data->equip_slot, EquipSide::Left);
    if (model->child_right) model->target_right = c->GetEquipAttach(data->equip_slot, EquipSide::Right);
  }
  // Stored even when null, which marks the id as handled for the next Update.
  equipped_items[item_id] = model;
}

void PlayerCharacterEquip::UnequipRemovedItem(const std::string& item_id) {
  auto it = equipped_items.find(item_id);
  if (it == equipped_items.end()) return;
  EquipItem* model = it->second.get();
  // The entry goes before the object is destroyed, so the map does not keep a reference to a
  // removed model.
  equipped_items.erase(it);
  if (model) scene().Destroy(&model->gameObject());
}

}  // namespace hollowfen
