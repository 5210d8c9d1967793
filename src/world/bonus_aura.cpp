/*
 * Keeps the shared aura list current: Awake adds this object once even if it runs again, and
 * OnDestroy takes it out.
 */
#include "world/bonus_aura.h"

#include <algorithm>

#include "data/bonus_effect_data.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(BonusAura, 0, HF_FIELD(effect), HF_FIELD(range))

std::vector<BonusAura*> BonusAura::aura_list;

void BonusAura::Awake() {
  if (std::find(aura_list.begin(), aura_list.end(), this) == aura_list.end()) aura_list.push_back(this);
}

void BonusAura::OnDestroy() { std::erase(aura_list, this); }

}  // namespace hollowfen
