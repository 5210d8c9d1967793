#pragma once
// Cook an item on a fire (raw meat or fish on a lit campfire): one raw piece
// becomes one `cooked_item`, only when the inventory has room for it.
#include "actions/m_action.h"

namespace hollowfen {

class ItemData;

class ActionCook : public MAction {
 public:
  HF_ASSET_TYPE(ActionCook)

  const ItemData* cooked_item = nullptr;

  using MAction::DoAction;
  void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
};

}  // namespace hollowfen
