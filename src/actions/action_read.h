#pragma once
// Read a note, a sign's text or a book: the read window with the item's
// title and description.
#include "actions/s_action.h"

namespace hollowfen {

class ActionRead : public SAction {
 public:
  HF_ASSET_TYPE(ActionRead)
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, SlotView* slot) const override;
};

}  // namespace hollowfen
