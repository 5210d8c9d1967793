#pragma once
// Fill a container from a provider of `merge_target` (a well, a cow that
// gives milk): the provider gives up one unit and the container becomes the
// provider's item.
#include "actions/m_action.h"

namespace hollowfen {

class ItemProvider;

class ActionFillProvider : public MAction {
 public:
  HF_ASSET_TYPE(ActionFillProvider)

  float fill_range = 2;

  using MAction::CanDoAction;
  using MAction::DoAction;
  void DoAction(PlayerCharacter* character, SlotView* slot) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, SlotView* slot) const override;
  void DoAction(PlayerCharacter* character, SlotView* slot, Selectable* select) const override;

 private:
  // The provider of the nearest active object of the group within reach.
  ItemProvider* NearestProvider(const PlayerCharacter* character) const;
  static void FillFrom(PlayerCharacter* character, SlotView* slot, ItemProvider* provider, const glm::vec3& pos);
};

}  // namespace hollowfen
