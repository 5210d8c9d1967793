/*
 * Waters a plant at the cost of the equipped item that belongs to the required group. The cost is
 * paid first, then the plant gets its water at once; the animation follows and carries no
 * callback.
 */
#include "actions/action_water_plant.h"

#include "actions/action_support.h"
#include "data/craft_data.h"
#include "data/group_data.h"
#include "platform/game_object.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "world/plant.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionWaterPlant, AAction, HF_FIELD(required_item))

bool ActionWaterPlant::CanDoAction(PlayerCharacter* character, Selectable* select) const {
  return select && select->GetComponent<Plant>() && character && character->HasEquippedItemInGroup(required_item);
}

void ActionWaterPlant::DoAction(PlayerCharacter* character, Selectable* select) const {
  Plant* plant = select ? select->GetComponent<Plant>() : nullptr;
  PlayerData* record = PlayerData::Get();
  if (!character || !plant || !record) return;
  const auto held = character->GetEquippedItemInGroup(required_item);
  const ItemData* item = held ? ItemData::Get(held->item_id) : nullptr;
  // With nothing of the group in hand the action ends here, before any cost or water.
  if (!item) return;
  // Only an item worn by use count loses 1 durability; another kind is taken out of the equipment
  // slot that its own data names.
  if (item->durability_type == DurabilityType::UsageCount)
    record->AddEquipDurability(action_support::EquippedSlotInGroup(required_item), -1.0f);
  else character->RemoveEquipItem(ItemData::GetEquipIndex(item->equip_slot));
  plant->AddWater(character);
  character->TriggerAction(action_support::WaterAnim(), plant->transform().position(), kDuration);
}

}  // namespace hollowfen
