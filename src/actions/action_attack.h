#pragma once
// Attack the object (from its menu): a destructible the player would not
// attack by a plain click, such as a construction or a tame creature.
#include "actions/s_action.h"

namespace hollowfen {

class ActionAttack : public SAction {
 public:
  HF_ASSET_TYPE(ActionAttack)
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace hollowfen
