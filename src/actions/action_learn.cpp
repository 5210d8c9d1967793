/*
 * Unlocks each recipe of a list in the player record, then plays a sound, uses up the book and has
 * the craft bar redrawn through a HUD hook that may be unset.
 */
#include "actions/action_learn.h"

#include "actions/action_support.h"
#include "core/the_audio.h"
#include "data/craft_data.h"
#include "platform/audio/audio_clip.h"
#include "player/hud_links.h"
#include "save/player_data.h"
#include "world/slot_view.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionLearn, SAction, HF_FIELD(learn_audio), HF_FIELD(destroy_on_learn), HF_FIELD(learn_list))

bool ActionLearn::CanDoAction(PlayerCharacter*, SlotView* slot) const {
  // Only a book in the inventory can be used up from its own slot number.
  return action_support::IsInventorySlot(slot);
}

void ActionLearn::DoAction(PlayerCharacter* character, SlotView* slot) const {
  PlayerData* record = PlayerData::Get();
  if (!record || !CanDoAction(character, slot)) return;
  for (const CraftData* recipe : learn_list)
    if (recipe) record->UnlockID(recipe->id);
  if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("learn", learn_audio, 0.8f, true);
  // Removal goes by index alone, hence the CanDoAction test above: index 3 of a chest would
  // otherwise take an item out of inventory slot 3.
  if (destroy_on_learn) record->RemoveItemAt(slot->index, 1);
  if (const auto& refresh = HudLinks::Get().refresh_craft_sub_bar) refresh();
}

}  // namespace hollowfen
