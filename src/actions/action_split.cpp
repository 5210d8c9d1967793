/*
 * Divides an inventory stack through the player record. DoAction repeats the full check, so the
 * empty slot and the quantity it then reads are known to be usable.
 */
#include "actions/action_split.h"

#include "actions/action_support.h"
#include "data/craft_data.h"
#include "save/player_data.h"
#include "world/slot_view.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionSplit, SAction)

bool ActionSplit::CanDoAction(PlayerCharacter*, SlotView* slot) const {
  const PlayerData* record = PlayerData::Get();
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  return record && item && slot->quantity >= 2 && action_support::IsInventorySlot(slot) &&
         record->CanTakeItem(item->id, 1) && record->GetFirstEmptySlot() >= 0;
}

void ActionSplit::DoAction(PlayerCharacter* character, SlotView* slot) const {
  PlayerData* record = PlayerData::Get();
  if (!record || !CanDoAction(character, slot)) return;
  const int empty = record->GetFirstEmptySlot();
  // A stack of 5 gives 2 to the new slot and keeps 3. The check's minimum of 2 means neither part
  // can be zero.
  const int half = slot->quantity / 2;
  record->RemoveItemAt(slot->index, half);
  record->AddItemAt(slot->GetItem()->id, empty, half, slot->durability);
}

}  // namespace hollowfen
