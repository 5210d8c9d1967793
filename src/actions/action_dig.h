#pragma once
// Dig with the tool in an equipment slot: the nearest dig spot, else the
// nearest plant (dug out), within `dig_range`. The tool wears by one use
// even when there was nothing to dig.
#include "actions/s_action.h"

namespace hollowfen {

class ActionDig : public SAction {
 public:
  HF_ASSET_TYPE(ActionDig)

  static constexpr float kDuration = 1.5f;

  float dig_range = 2;

  using SAction::CanDoAction;
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, SlotView* slot) const override;
  bool CanDoAction(PlayerCharacter* character, SlotView* slot) const override;
};

}  // namespace hollowfen
