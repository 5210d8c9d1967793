/*
 * Lets a character within reach drink: the sound plays at once, and the four attribute gains
 * follow when the 0.5 second take ends. Reach is tested in the condition alone, so DoAction counts
 * on CanDoAction having been asked first.
 */
#include "actions/action_drink_pond.h"

#include "actions/action_support.h"
#include "core/the_audio.h"
#include "platform/audio/audio_clip.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionDrinkPond, SAction, HF_FIELD(drink_hp), HF_FIELD(drink_hunger), HF_FIELD(drink_thirst),
                  HF_FIELD(drink_audio), HF_FIELD(drink_happiness))

bool ActionDrinkPond::CanDoAction(PlayerCharacter* character, Selectable* select) const {
  if (!character || !select) return false;
  // With a use range of 2 the limit is 2 * 1.2 = 2.4: a distance of 2.3 still passes, 2.5 does
  // not.
  return action_support::ReachDistance(*select, action_support::PositionOf(character)) <
         select->use_range * kReachSlack;
}

void ActionDrinkPond::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (!character || !select) return;
  if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("action", drink_audio, 0.8f, true);
  character->TriggerAction(action_support::TakeAnim(), select->GetPosition(), kDuration, [this, character] {
    PlayerData* record = PlayerData::Get();
    if (!record) return;
    const std::pair<AttributeType, float> gains[] = {{AttributeType::Health, drink_hp},
                                                     {AttributeType::Hunger, drink_hunger},
                                                     {AttributeType::Thirst, drink_thirst},
                                                     {AttributeType::Happiness, drink_happiness}};
    // Each maximum is read from the character as the take ends, not when it starts.
    for (const auto& [type, amount] : gains) record->AddAttributeValue(type, amount, character->GetAttributeMax(type));
  });
}

}  // namespace hollowfen
