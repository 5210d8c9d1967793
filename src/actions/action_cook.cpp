/*
 * Trades one piece of the slot's item for one cooked piece, then passes AddItem's result to the
 * take effect along with the position of the selected object.
 */
#include "actions/action_cook.h"

#include "actions/action_support.h"
#include "core/the_audio.h"
#include "data/craft_data.h"
#include "platform/audio/audio_clip.h"
#include "save/player_data.h"
#include "world/selectable.h"
#include "world/slot_view.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionCook, MAction, HF_FIELD(cooked_item), HF_FIELD(cook_audio))

void ActionCook::DoAction(PlayerCharacter*, SlotView* slot, Selectable* select) const {
  PlayerData* record = PlayerData::Get();
  if (!record || !select || !cooked_item || !action_support::HoldsShownItem(slot)) return;
  // Checked while the raw piece still holds its slot, so room that its removal would free is not
  // counted.
  if (!record->CanTakeItem(cooked_item->id, 1)) return;
  record->RemoveItemAt(slot->index, 1);
  if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("action", cook_audio, 0.8f, true);
  const int dest = record->AddItem(cooked_item->id, 1, cooked_item->durability);
  if (const auto& fx = WorldLinks::Get().take_fx) fx(cooked_item, select->GetPosition(), dest);
}

}  // namespace hollowfen
