#pragma once
// Learn from a recipe book or a scroll: every recipe of `learn_list` becomes
// craftable, and the book is used up unless `destroy_on_learn` is off.
#include <vector>

#include "actions/s_action.h"

namespace hollowfen {

class AudioClip;
class CraftData;

class ActionLearn : public SAction {
 public:
  HF_ASSET_TYPE(ActionLearn)

  const AudioClip* learn_audio = nullptr;
  bool destroy_on_learn = true;
  std::vector<const CraftData*> learn_list;

  using SAction::CanDoAction;
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, SlotView* slot) const override;
  bool CanDoAction(PlayerCharacter* character, SlotView* slot) const override;
};

}  // namespace hollowfen
