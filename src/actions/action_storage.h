#pragma once
// Open a chest: the storage window for the object's unique id, whose
// contents the player record keeps under that id.
#include "actions/a_action.h"

namespace hollowfen {

class ActionStorage : public AAction {
 public:
  HF_ASSET_TYPE(ActionStorage)

  int32_t max_storage = 10;

  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace hollowfen
