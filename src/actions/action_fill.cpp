/*
 * Replaces a container by its filled form, either at a source found in reach or at a selected
 * object of the right group. Both DoAction overloads end in Fill, which works differently for
 * equipped and carried containers.
 */
#include "actions/action_fill.h"

#include "actions/action_support.h"
#include "data/craft_data.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "world/selectable.h"
#include "world/slot_view.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionFill, MAction, HF_FIELD(filled_item), HF_FIELD(fill_range))

bool ActionFill::CanFill(const PlayerCharacter* character, const SlotView* slot) {
  const PlayerData* record = PlayerData::Get();
  if (!record || !slot || !slot->GetItem()) return false;
  // An equipped container only needs its slot to be occupied still; a carried one must match what
  // the slot shows, and needs a character to receive the result.
  if (slot->type == ItemSlotType::Equipment) return record->GetEquippedItemSlot(slot->index) != nullptr;
  return character && action_support::HoldsShownItem(slot);
}

void ActionFill::Fill(PlayerCharacter* character, SlotView* slot, const ItemData* filled, const glm::vec3& pos) {
  PlayerData* record = PlayerData::Get();
  // CanFill also refuses a missing record and, for a carried container, a missing character, so
  // neither is tested again below.
  if (!filled || !CanFill(character, slot)) return;
  if (slot->type == ItemSlotType::Equipment) {
    // The slot is emptied first and refilled under the same index; the new item starts with its
    // own durability, not the old one's.
    record->UnequipItem(slot->index);
    record->EquipItem(slot->index, filled->id, filled->durability);
    return;
  }
  record->RemoveItemAt(slot->index, 1);
  character->GainItem(filled, 1, pos);
}

bool ActionFill::CanDoAction(PlayerCharacter* character, SlotView*) const {
  return character &&
         action_support::NearestGroupInReach(merge_target, action_support::PositionOf(character), fill_range);
}

void ActionFill::DoAction(PlayerCharacter* character, SlotView* slot) const {
  Fill(character, slot, filled_item, action_support::PositionOf(character));
}

void ActionFill::DoAction(PlayerCharacter* character, SlotView* slot, Selectable* select) const {
  if (select && select->HasGroup(merge_target)) Fill(character, slot, filled_item, select->GetPosition());
}

}  // namespace hollowfen
