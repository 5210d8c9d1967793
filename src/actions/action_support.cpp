#include "actions/action_support.h"

#include "data/craft_data.h"
#include "platform/transform.h"
#include "player/character_pose_driver.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "ui/item_slot.h"

namespace hollowfen::action_support {

std::string TakeAnim() {
  const CharacterPoseDriver* anim = CharacterPoseDriver::Get();
  return anim ? anim->take_anim : std::string();
}

std::string DigAnim() {
  const CharacterPoseDriver* anim = CharacterPoseDriver::Get();
  return anim ? anim->dig_anim : std::string();
}

std::string WaterAnim() {
  const CharacterPoseDriver* anim = CharacterPoseDriver::Get();
  return anim ? anim->water_anim : std::string();
}

glm::vec3 PositionOf(const PlayerCharacter* character) {
  return character ? character->transform().position() : glm::vec3(0.0f);
}

int EquippedSlotInGroup(const GroupData* group) {
  PlayerData* record = PlayerData::Get();
  if (!record || !group) return -1;
  int found = -1;
  record->equipped_items->for_each([&](const int32_t& eslot, const InventoryItemRef& stack) {
    const ItemData* data = stack ? ItemData::Get(stack->item_id) : nullptr;
    if (found < 0 && data && data->HasGroup(group)) found = eslot;
  });
  return found;
}

bool IsInventorySlot(const ItemSlot* slot) {
  return slot && slot->type != ItemSlotType::Storage && slot->type != ItemSlotType::Equipment;
}

bool HoldsShownItem(const ItemSlot* slot) {
  const PlayerData* record = PlayerData::Get();
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  return record && item && IsInventorySlot(slot) && record->IsItemIn(item->id, slot->index);
}

}  // namespace hollowfen::action_support
