/*
 * Runs a short take on a plant and does the cutting in the callback at its end. The callback uses
 * the plant's destructible for the sound and the loot, then sets the plant back to stage 0. A
 * plant without a destructible is neither reset nor looted.
 */
#include "actions/action_cut_plant.h"

#include "actions/action_support.h"
#include "core/the_audio.h"
#include "data/craft_data.h"
#include "platform/game_object.h"
#include "player/player_character.h"
#include "world/destructible.h"
#include "world/plant.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionCutPlant, AAction, HF_FIELD(loots))

bool ActionCutPlant::CanDoAction(PlayerCharacter*, Selectable* select) const {
  return select && select->GetComponent<Plant>();
}

void ActionCutPlant::DoAction(PlayerCharacter* character, Selectable* select) const {
  Plant* plant = select ? select->GetComponent<Plant>() : nullptr;
  if (!character || !plant) return;
  // The plant can vanish during the take, so the callback holds a Ref and resolves it again before
  // use.
  character->TriggerAction(action_support::TakeAnim(), plant->transform().position(), kDuration,
                           [this, held = Ref<Plant>(plant)] {
                             Plant* p = held.get();
                             Destructible* d = p ? p->GetDestructible() : nullptr;
                             if (!d) return;
                             // Growing back replaces the object at once, so its
                             // destructible drops the loot first.
                             if (TheAudio* audio = TheAudio::Get())
                               audio->PlaySFX("destruct", d->death_sound, 0.8f, true);
                             // Each entry drops one piece, so an item listed twice drops two.
                             for (const ItemData* loot : loots) d->SpawnLoot(loot, 1, 0);
                             p->GrowPlant(0);
                           });
}

}  // namespace hollowfen
