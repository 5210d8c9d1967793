#pragma once
// Cook an item on a fire (raw meat or fish on a lit campfire): one raw piece
// becomes one `cooked_item`, only when the inventory has room for it.
#include "actions/m_action.h"

namespace hollowfen {

class AudioClip;

class ItemData;

class ActionCook : public MAction {
 public:
  HF_ASSET_TYPE(ActionCook)

  const ItemData* cooked_item = nullptr;
  const AudioClip* cook_audio = nullptr;  // heard as it goes on the fire

  using MAction::DoAction;
  void DoAction(PlayerCharacter* character, SlotView* slot, Selectable* select) const override;
};

}  // namespace hollowfen
