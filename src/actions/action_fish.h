#pragma once
// Fish in water that holds fish (an item provider) with a rod of
// `fishing_rod` equipped.
#include "actions/s_action.h"

namespace hollowfen {

class AudioClip;
class GroupData;

class ActionFish : public SAction {
 public:
  HF_ASSET_TYPE(ActionFish)

  const GroupData* fishing_rod = nullptr;
  const AudioClip* fish_audio = nullptr;  // heard as the line goes in

  using SAction::CanDoAction;
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace hollowfen
