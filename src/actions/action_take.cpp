/*
 * Turns a construction back into an inventory item: the item comes from the construction's data,
 * its wear from the player record, and the object is destroyed last.
 */
#include "actions/action_take.h"

#include "data/craft_data.h"
#include "platform/game_object.h"
#include "save/player_data.h"
#include "world/construction.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionTake, SAction)

void ActionTake::DoAction(PlayerCharacter*, Selectable* select) const {
  const Construction* construct = select ? select->GetComponent<Construction>() : nullptr;
  const ItemData* take = construct && construct->data ? construct->data->take_item_data : nullptr;
  PlayerData* record = PlayerData::Get();
  // Whether the item fits is settled before anything changes, so a refusal leaves the construction
  // standing.
  if (!take || !record || !record->CanTakeItem(take->id, 1)) return;
  const auto built = record->GetConstructed(construct->GetUID());
  // A construction with no entry in the record gets the durability its item starts with.
  const float durability = built ? built->durability : take->durability;
  record->AddItem(take->id, 1, durability);
  select->Destroy(0);
}

}  // namespace hollowfen
