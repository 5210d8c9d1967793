/*
 * Starts build mode for the plant that a seed's data names. The seed's removal is left to a
 * callback given to CraftPlantBuildMode, while the sound is played at once.
 */
#include "actions/action_plant.h"

#include "actions/action_support.h"
#include "core/the_audio.h"
#include "data/craft_data.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "world/slot_view.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionPlant, SAction)

bool ActionPlant::CanDoAction(PlayerCharacter*, SlotView* slot) const {
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  return item && item->plant_data && action_support::IsInventorySlot(slot);
}

void ActionPlant::DoAction(PlayerCharacter* character, SlotView* slot) const {
  if (!character || !CanDoAction(character, slot)) return;
  const ItemData* item = slot->GetItem();
  // The index is copied because the callback may run long after this call, when the slot view can
  // no longer be relied on.
  const int index = slot->index;
  character->CraftPlantBuildMode(item->plant_data, 0, false, [index](Buildable*) {
    if (PlayerData* record = PlayerData::Get()) record->RemoveItemAt(index, 1);
  });
  if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("craft", item->craft_sound, 0.8f, true);
}

}  // namespace hollowfen
