/*
 * Puts a Trap component back in its active state. The check offers this only while the trap is
 * inactive; DoAction does not ask again and calls Activate on whatever trap it finds.
 */
#include "actions/action_set_trap.h"

#include "platform/game_object.h"
#include "world/selectable.h"
#include "world/trap.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionSetTrap, SAction)

bool ActionSetTrap::CanDoAction(PlayerCharacter*, Selectable* select) const {
  const Trap* trap = select ? select->GetComponent<Trap>() : nullptr;
  return trap && !trap->IsActive();
}

void ActionSetTrap::DoAction(PlayerCharacter*, Selectable* select) const {
  if (Trap* trap = select ? select->GetComponent<Trap>() : nullptr) trap->Activate();
}

}  // namespace hollowfen
