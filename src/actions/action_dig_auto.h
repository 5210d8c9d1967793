#pragma once
// Dig a dig spot with a tool of `required_item` equipped; the tool wears by
// one use if it is still equipped when the digging ends.
#include "actions/a_action.h"

namespace hollowfen {

class GroupData;

class ActionDigAuto : public AAction {
 public:
  HF_ASSET_TYPE(ActionDigAuto)

  static constexpr float kDuration = 1.5f;

  const GroupData* required_item = nullptr;

  using AAction::CanDoAction;
  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace hollowfen
