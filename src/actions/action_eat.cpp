/*
 * Feeds the character from an inventory slot that holds a consumable, playing the sound just
 * before the item is handed over.
 */
#include "actions/action_eat.h"

#include "actions/action_support.h"
#include "core/the_audio.h"
#include "data/craft_data.h"
#include "platform/audio/audio_clip.h"
#include "player/player_character.h"
#include "world/slot_view.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionEat, SAction, HF_FIELD(eat_audio))

bool ActionEat::CanDoAction(PlayerCharacter*, SlotView* slot) const {
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  return item && item->type == ItemType::Consumable && action_support::IsInventorySlot(slot);
}

void ActionEat::DoAction(PlayerCharacter* character, SlotView* slot) const {
  // The condition is tested again here, so a slot that was emptied or changed since the offer
  // makes no sound and eats nothing.
  if (!character || !CanDoAction(character, slot)) return;
  if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("action", eat_audio, 0.8f, true);
  character->EatItem(slot->GetItem(), slot->index);
}

}  // namespace hollowfen
