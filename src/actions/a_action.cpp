/*
 * Gives the automatic action type its neutral defaults: no effect, and a condition that always
 * holds.
 */
#include "actions/a_action.h"

namespace hollowfen {

HF_REGISTER_ASSET(AAction, SAction)

void AAction::DoAction(PlayerCharacter*, Selectable*) const {}
bool AAction::CanDoAction(PlayerCharacter*, Selectable*) const { return true; }

}  // namespace hollowfen
