#include "actions/action_fish.h"

#include "data/group_data.h"
#include "platform/game_object.h"
#include "player/player_character.h"
#include "world/item_provider.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionFish, SAction, HF_FIELD(fishing_rod))

bool ActionFish::CanDoAction(PlayerCharacter* character, Selectable* select) const {
  const ItemProvider* pond = select ? select->GetComponent<ItemProvider>() : nullptr;
  return pond && pond->HasItem() && character && character->HasEquippedItemInGroup(fishing_rod);
}

void ActionFish::DoAction(PlayerCharacter* character, Selectable* select) const {
  ItemProvider* pond = select ? select->GetComponent<ItemProvider>() : nullptr;
  if (!character || !pond) return;
  character->FaceTorward(select->GetPosition());
  if (pond->HasItem()) character->FishItem(pond, 1);
}

}  // namespace hollowfen
