#include "actions/action_drink_pond.h"

#include <algorithm>

#include "actions/action_support.h"
#include "platform/game_object.h"
#include "platform/physics/collider.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionDrinkPond, SAction, HF_FIELD(drink_hp), HF_FIELD(drink_hunger), HF_FIELD(drink_thirst),
                  HF_FIELD(drink_happiness))

float ActionDrinkPond::DistanceToWater(const Selectable& select, const glm::vec3& pos) {
  float best = glm::distance(select.GetPosition(), pos);
  for (const Collider* c : select.gameObject().GetComponentsInChildren<Collider>()) {
    const Bounds b = c->bounds();
    best = std::min(best, glm::distance(glm::clamp(pos, b.min(), b.max()), pos));
  }
  return best;
}

bool ActionDrinkPond::CanDoAction(PlayerCharacter* character, Selectable* select) const {
  if (!character || !select) return false;
  return DistanceToWater(*select, action_support::PositionOf(character)) < select->use_range * kReachSlack;
}

void ActionDrinkPond::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (!character || !select) return;
  character->TriggerAction(action_support::TakeAnim(), select->GetPosition(), kDuration, [this, character] {
    PlayerData* record = PlayerData::Get();
    if (!record) return;
    const std::pair<AttributeType, float> gains[] = {{AttributeType::Health, drink_hp},
                                                     {AttributeType::Hunger, drink_hunger},
                                                     {AttributeType::Thirst, drink_thirst},
                                                     {AttributeType::Happiness, drink_happiness}};
    for (const auto& [type, amount] : gains) record->AddAttributeValue(type, amount, character->GetAttributeMax(type));
  });
}

}  // namespace hollowfen
