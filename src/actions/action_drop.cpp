#include "actions/action_drop.h"

#include "player/player_character.h"
#include "world/slot_view.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionDrop, SAction)

void ActionDrop::DoAction(PlayerCharacter* character, SlotView* slot) const {
  // A storage slot's number is not an inventory slot: nothing to drop from here.
  if (!character || !slot || slot->type == ItemSlotType::Storage) return;
  if (slot->is_equip) character->DropEquippedItem(slot->index);
  else character->DropItem(slot->index);
}

}  // namespace hollowfen
