/*
 * Registers the bonus effect asset and maps attributes to bonus types through a fixed switch.
 */
#include "data/bonus_effect_data.h"

namespace hollowfen {

HF_REGISTER_ASSET(BonusEffectData, Asset, HF_FIELD(effect_id), HF_FIELD(type), HF_FIELD(value))

BonusType BonusEffectData::GetAttributeBonusType(AttributeType type) {
  switch (type) {
    case AttributeType::Health: return BonusType::HealthUp;
    case AttributeType::Hunger: return BonusType::HungerUp;
    case AttributeType::Thirst: return BonusType::ThirstUp;
    case AttributeType::Happiness: return BonusType::HappyUp;
    // Any other attribute has no matching bonus, so callers must expect None.
    default: return BonusType::None;
  }
}

}  // namespace hollowfen
