#pragma once
// A merge action: the item that lists it meets another item, or a world
// object, of the group `merge_target` (cook meat on a fire, fill a bottle at
// the water). Found with ItemData::FindMergeAction; callers ask CanDoAction
// themselves.
#include "actions/s_action.h"

namespace hollowfen {

class GroupData;

class MAction : public SAction {
 public:
  HF_ASSET_TYPE(MAction)

  // Range of the search for a target object when the action is picked from
  // the item's own menu.
  static constexpr float kTargetSearchRange = 999.0f;

  const GroupData* merge_target = nullptr;

  using SAction::CanDoAction;
  using SAction::DoAction;
  // From the item's menu: merges with the nearest active object of the group.
  void DoAction(PlayerCharacter* character, SlotView* slot) const override;
  // The other slot's item has the group.
  bool CanDoAction(PlayerCharacter* character, SlotView* slot_other) const override;
  // The object has the group now.
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;

  // The item of `slot` (the one listing this action) with the item of `slot_other`.
  virtual void DoAction(PlayerCharacter* character, SlotView* slot, SlotView* slot_other) const;
  // The item of `slot` with the world object `select`.
  virtual void DoAction(PlayerCharacter* character, SlotView* slot, Selectable* select) const;
};

}  // namespace hollowfen
