/*
 * Trades one piece of the slot's item for one cut piece, which starts with the durability set in
 * its own data. The second slot is ignored.
 */
#include "actions/action_cut.h"

#include "actions/action_support.h"
#include "data/craft_data.h"
#include "save/player_data.h"
#include "world/slot_view.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionCut, MAction, HF_FIELD(cut_item))

void ActionCut::DoAction(PlayerCharacter* character, SlotView* slot, SlotView*) const {
  PlayerData* record = PlayerData::Get();
  if (!record || !cut_item || !action_support::HoldsShownItem(slot)) return;
  // The room check comes before the removal, so a refused cut costs no piece.
  if (!record->CanTakeItem(cut_item->id, 1)) return;
  record->RemoveItemAt(slot->index, 1);
  const int dest = record->AddItem(cut_item->id, 1, cut_item->durability);
  if (const auto& fx = WorldLinks::Get().take_fx) fx(cut_item, action_support::PositionOf(character), dest);
}

}  // namespace hollowfen
