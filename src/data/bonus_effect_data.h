#pragma once
#include <string>

#include "data/enums.h"
#include "platform/asset.h"
#include "platform/reflection.h"

namespace hollowfen {

class BonusEffectData : public Asset {
 public:
  HF_ASSET_TYPE(BonusEffectData)
  std::string effect_id;
  BonusType type = BonusType::None;
  float value = 0;

  // The bonus that adds to an attribute's change per hour.
  static BonusType GetAttributeBonusType(AttributeType type);
};

}  // namespace hollowfen
