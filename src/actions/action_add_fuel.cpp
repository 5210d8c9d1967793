#include "actions/action_add_fuel.h"

#include "actions/action_support.h"
#include "data/craft_data.h"
#include "platform/game_object.h"
#include "save/player_data.h"
#include "world/firepit.h"
#include "world/selectable.h"
#include "world/slot_view.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionAddFuel, MAction)

void ActionAddFuel::DoAction(PlayerCharacter*, SlotView* slot, Selectable* select) const {
  Firepit* fire = select ? select->GetComponent<Firepit>() : nullptr;
  PlayerData* record = PlayerData::Get();
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  if (!fire || !record || !item || !record->HasItem(item->id, 1)) return;
  // The wood burns only if it really leaves the slot it was picked from.
  if (!action_support::HoldsShownItem(slot)) return;
  fire->AddFuel(fire->wood_add_fuel);
  record->RemoveItemAt(slot->index, 1);
}

}  // namespace hollowfen
