/*
 * Digs the selected spot through a timed action that needs a tool of the required group equipped.
 * The condition looks only at the equipment; whether the object is a dig spot is checked when the
 * action starts.
 */
#include "actions/action_dig_auto.h"

#include "actions/action_support.h"
#include "data/group_data.h"
#include "platform/game_object.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "world/dig_spot.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionDigAuto, AAction, HF_FIELD(required_item))

bool ActionDigAuto::CanDoAction(PlayerCharacter* character, Selectable*) const {
  return character && character->HasEquippedItemInGroup(required_item);
}

void ActionDigAuto::DoAction(PlayerCharacter* character, Selectable* select) const {
  DigSpot* spot = select ? select->GetComponent<DigSpot>() : nullptr;
  if (!character || !spot) return;
  character->TriggerAction(action_support::DigAnim(), spot->transform().position(), kDuration,
                           [this, held = Ref<DigSpot>(spot)] {
                             if (DigSpot* s = held.get()) s->Dig();
                             // The slot is looked up when the dig ends, so a tool swapped for
                             // another of the group still wears. A negative result means none is
                             // equipped, and nothing wears.
                             const int eslot = action_support::EquippedSlotInGroup(required_item);
                             if (PlayerData* record = PlayerData::Get(); record && eslot >= 0)
                               record->AddEquipDurability(eslot, -1.0f);
                           });
}

}  // namespace hollowfen
