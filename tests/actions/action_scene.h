#pragma once
// The player's small real scene (floor, body, game manager, real record)
// with what the action tests add: item slots that show a record slot as the
// bars do, tools of a group, and world objects carrying the components an
// action works on.
#include <string>

#include "player/test_player_scene.h"
#include "ui/item_slot.h"

namespace hollowfen::test {

class ActionScene : public PlayerScene {
 protected:
  void SetUp() override {
    PlayerScene::SetUp();
    // The ground is on the floor layer, as in a map, so placing is not blocked by it.
    if (GameObject* floor = scene_->Find("Floor")) floor->layer = 9;
    // Gains and the take effect go through the character, as in a game.
    WorldLinks::Get().gain_item = [](PlayerCharacter* c, const ItemData* item, int quantity, const glm::vec3& pos) {
      if (c) c->GainItem(item, quantity, pos);
    };
  }

  // A slot of the inventory (or the equipment) showing what the record holds there.
  ItemSlot* Slot(int index, ItemSlotType type = ItemSlotType::Inventory) {
    ItemSlot* slot = scene_->CreateObject("Slot")->AddComponent<ItemSlot>();
    slot->type = type;
    slot->index = index;
    slot->is_equip = type == ItemSlotType::Equipment;
    const InventoryItemRef stack =
        type == ItemSlotType::Equipment ? record_->GetEquippedItemSlot(index) : record_->GetItemSlot(index);
    if (stack) {
      slot->item = ItemData::Get(stack->item_id);
      slot->quantity = stack->quantity;
      slot->durability = stack->durability;
    }
    return slot;
  }

  // A hand tool of `group` with `uses` uses.
  ItemData* Tool(const std::string& id, const GroupData* group, float uses = 10,
                 DurabilityType wear = DurabilityType::UsageCount) {
    ItemData* tool = Define(id, ItemType::Equipment, 1);
    tool->equip_slot = EquipSlot::Hand;
    tool->groups = {group};
    tool->durability_type = wear;
    tool->durability = uses;
    return tool;
  }

  // The first inventory slot holding `item`, -1 without one.
  int SlotOf(const ItemData* item) const {
    for (int i = 0; i < PlayerData::inventory_size; ++i)
      if (record_->IsItemIn(item->id, i)) return i;
    return -1;
  }
  int Count(const ItemData* item) const { return record_->CountItemType(item->id); }
  float Value(AttributeType type) const { return record_->GetAttributeValue(type); }
};

}  // namespace hollowfen::test
