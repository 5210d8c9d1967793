#pragma once
// Put wood on a fire: the fire pit gains its own `wood_add_fuel` and one
// piece leaves the inventory.
#include "actions/m_action.h"

namespace hollowfen {

class ActionAddFuel : public MAction {
 public:
  HF_ASSET_TYPE(ActionAddFuel)
  using MAction::DoAction;
  void DoAction(PlayerCharacter* character, SlotView* slot, Selectable* select) const override;
};

}  // namespace hollowfen
