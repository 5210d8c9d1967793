/*
 * Lets a character with a rod equipped draw one item from the ItemProvider of a world object. The
 * check asks for stock and the rod; the action itself asks for the stock again but leaves the rod
 * to the check.
 */
#include "actions/action_fish.h"

#include "core/the_audio.h"
#include "data/group_data.h"
#include "platform/audio/audio_clip.h"
#include "platform/game_object.h"
#include "player/player_character.h"
#include "world/item_provider.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionFish, SAction, HF_FIELD(fishing_rod), HF_FIELD(fish_audio))

bool ActionFish::CanDoAction(PlayerCharacter* character, Selectable* select) const {
  const ItemProvider* pond = select ? select->GetComponent<ItemProvider>() : nullptr;
  return pond && pond->HasItem() && character && character->HasEquippedItemInGroup(fishing_rod);
}

void ActionFish::DoAction(PlayerCharacter* character, Selectable* select) const {
  ItemProvider* pond = select ? select->GetComponent<ItemProvider>() : nullptr;
  if (!character || !pond) return;
  character->FaceTorward(select->GetPosition());
  // By now the character has turned, so an empty pond still gets a look but no sound and no catch.
  if (!pond->HasItem()) return;
  if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("action", fish_audio, 0.8f, true);
  character->FishItem(pond, 1);
}

}  // namespace hollowfen
