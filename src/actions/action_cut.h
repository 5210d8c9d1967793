#pragma once
// Cut an item with a tool (a log into planks, a hide into strips): one piece
// of the item becomes one `cut_item`; the tool is untouched.
#include "actions/m_action.h"

namespace hollowfen {

class ItemData;

class ActionCut : public MAction {
 public:
  HF_ASSET_TYPE(ActionCut)

  const ItemData* cut_item = nullptr;

  using MAction::DoAction;
  void DoAction(PlayerCharacter* character, SlotView* slot, SlotView* slot_other) const override;
};

}  // namespace hollowfen
