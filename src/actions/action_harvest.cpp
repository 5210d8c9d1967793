/*
 * Picks a plant through the character's timed action. The check asks for fruit, while the harvest
 * itself waits in a callback handed to TriggerAction together with the duration.
 */
#include "actions/action_harvest.h"

#include "actions/action_support.h"
#include "platform/game_object.h"
#include "player/player_character.h"
#include "world/plant.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionHarvest, AAction)

bool ActionHarvest::CanDoAction(PlayerCharacter*, Selectable* select) const {
  const Plant* plant = select ? select->GetComponent<Plant>() : nullptr;
  return plant && plant->HasFruit();
}

void ActionHarvest::DoAction(PlayerCharacter* character, Selectable* select) const {
  Plant* plant = select ? select->GetComponent<Plant>() : nullptr;
  if (!character || !plant) return;
  // The callback holds the plant through a Ref and tests it before use, since the plant may be
  // gone when it runs.
  character->TriggerAction(action_support::TakeAnim(), plant->transform().position(), kDuration,
                           [character, held = Ref<Plant>(plant)] {
                             if (Plant* p = held.get()) p->Harvest(character);
                           });
}

}  // namespace hollowfen
