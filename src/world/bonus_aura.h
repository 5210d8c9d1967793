#pragma once
// A bonus given to the player while it stands near this object (a fire's
// warmth, a shrine's blessing). The player adds up every aura in range.
#include <vector>

#include "platform/component.h"

namespace hollowfen {

class BonusEffectData;

class BonusAura : public Component {
 public:
  HF_COMPONENT_TYPE(BonusAura)

  const BonusEffectData* effect = nullptr;
  float range = 5;

  // Every aura in the scene, in creation order.
  static std::vector<BonusAura*> aura_list;
  static const std::vector<BonusAura*>& GetAll() { return aura_list; }

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace hollowfen
