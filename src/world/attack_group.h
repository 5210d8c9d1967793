#pragma once
// How attackers treat a destructible. Stored as a 32-bit integer; the values
// never change.
#include <cstdint>

#include "platform/enum_info.h"

namespace hollowfen {

enum class AttackGroup : int32_t {
  Neutral = 0,  // can be attacked; picked by the player's attack-nearest
  Ally = 10,    // the player needs its required item; animals attack allies
  Enemy = 20,   // can be attacked; picked by attack-nearest and by pets
  CantAttack = 50,
};

HF_ENUM_NAMES(AttackGroup, {"Neutral", AttackGroup::Neutral}, {"Ally", AttackGroup::Ally},
              {"Enemy", AttackGroup::Enemy}, {"CantAttack", AttackGroup::CantAttack})

}  // namespace hollowfen
