/*
 * Passes the selected object's destructible to the character's attack, and does nothing when the
 * object has none.
 */
#include "actions/action_attack.h"

#include "player/player_character.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionAttack, SAction)

void ActionAttack::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (!character || !select) return;
  if (Destructible* target = select->GetDestructible()) character->Attack(target);
}

}  // namespace hollowfen
