#pragma once
// Fill a container at a source of `merge_target` (a bottle at the water),
// which counts as within `fill_range` when its shore is:
// an equipped container is swapped in place, one from the inventory is
// replaced by `filled_item` given from where the water is.
#include "actions/m_action.h"

namespace hollowfen {

class ItemData;

class ActionFill : public MAction {
 public:
  HF_ASSET_TYPE(ActionFill)

  const ItemData* filled_item = nullptr;
  float fill_range = 2;

  using MAction::CanDoAction;
  using MAction::DoAction;
  void DoAction(PlayerCharacter* character, SlotView* slot) const override;
  bool CanDoAction(PlayerCharacter* character, SlotView* slot) const override;
  void DoAction(PlayerCharacter* character, SlotView* slot, Selectable* select) const override;

  // Whether the slot's container can be replaced (it is still where the slot says).
  static bool CanFill(const PlayerCharacter* character, const SlotView* slot);
  // Replaces the slot's container by `filled`, given from `pos`.
  static void Fill(PlayerCharacter* character, SlotView* slot, const ItemData* filled, const glm::vec3& pos);
};

}  // namespace hollowfen
