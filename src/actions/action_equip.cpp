/*
 * Moves a piece of equipment on or off the character, the slot's is_equip flag deciding the
 * direction, and then cancels the current selection.
 */
#include "actions/action_equip.h"

#include "data/craft_data.h"
#include "player/player_character.h"
#include "world/slot_view.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionEquip, SAction)

bool ActionEquip::CanDoAction(PlayerCharacter*, SlotView* slot) const {
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  // A storage slot's index is not an inventory index, so equipping straight from storage is
  // refused.
  return item && item->type == ItemType::Equipment && slot->type != ItemSlotType::Storage;
}

void ActionEquip::DoAction(PlayerCharacter* character, SlotView* slot) const {
  if (!character || !CanDoAction(character, slot)) return;
  if (slot->is_equip) character->UnEquipItem(slot->GetItem(), slot->index);
  else character->EquipItem(slot->GetItem(), slot->index);
  if (const auto& cancel = WorldLinks::Get().cancel_selection) cancel();
}

}  // namespace hollowfen
