/*
 * Schedules the target's death and plays the animation with the same 0.5 second delay, so that
 * both end together. Both methods refuse a target that is missing or already dead.
 */
#include "actions/action_destroy.h"

#include "player/player_character.h"
#include "world/destructible.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionDestroy, AAction, HF_FIELD(animation))

bool ActionDestroy::CanDoAction(PlayerCharacter*, Selectable* select) const {
  const Destructible* target = select ? select->GetDestructible() : nullptr;
  return target && !target->IsDead();
}

void ActionDestroy::DoAction(PlayerCharacter* character, Selectable* select) const {
  Destructible* target = select ? select->GetDestructible() : nullptr;
  if (!target || target->IsDead()) return;
  // The death does not depend on the character: with none given, only the animation is skipped.
  target->KillIn(kDelay);
  if (character) character->TriggerAction(animation, select->GetPosition(), kDelay);
}

}  // namespace hollowfen
