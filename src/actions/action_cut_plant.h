#pragma once
// Cut a plant down to its first stage (grass, reeds, a grown crop): after a
// short take it starts over and drops `loots` around where it stood.
#include <vector>

#include "actions/a_action.h"

namespace hollowfen {

class ItemData;

class ActionCutPlant : public AAction {
 public:
  HF_ASSET_TYPE(ActionCutPlant)

  static constexpr float kDuration = 0.5f;

  std::vector<const ItemData*> loots;

  using AAction::CanDoAction;
  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace hollowfen
