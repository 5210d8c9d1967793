/*
 * Puts the character to sleep on an object that is a Construction, passing this asset itself as
 * the source of the sleep rates; an object without that component is ignored.
 */
#include "actions/action_sleep.h"

#include "platform/game_object.h"
#include "player/player_character.h"
#include "world/construction.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionSleep, SAction, HF_FIELD(sleep_hp_hour), HF_FIELD(sleep_hunger_hour),
                  HF_FIELD(sleep_thirst_hour), HF_FIELD(sleep_hapiness_hour), HF_FIELD(sleep_speed_mult))

void ActionSleep::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (character && select && select->GetComponent<Construction>()) character->Sleep(this);
}

}  // namespace hollowfen
