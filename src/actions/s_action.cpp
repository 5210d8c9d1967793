/*
 * Neutral defaults for the action base: doing nothing and allowing everything, so a concrete class
 * overrides just the overloads it needs.
 */
#include "actions/s_action.h"

namespace hollowfen {

HF_REGISTER_ASSET(SAction, Asset, HF_FIELD(title))

void SAction::DoAction(PlayerCharacter*, Selectable*) const {}
void SAction::DoAction(PlayerCharacter*, SlotView*) const {}
bool SAction::CanDoAction(PlayerCharacter*, Selectable*) const { return true; }
bool SAction::CanDoAction(PlayerCharacter*, SlotView*) const { return true; }

}  // namespace hollowfen
