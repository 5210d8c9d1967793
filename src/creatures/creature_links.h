#pragma once
// The player character as the creatures see it: a body they watch, chase,
// flee, follow, pet and bite. The player sits above the creatures, so it
// implements PlayerBody and fills CreatureLinks as it wakes; while the hook is
// unset there is no player and the creatures act as if nobody were there.
// Reset with `CreatureLinks::Get() = CreatureLinks{}`.
#include <functional>

#include "platform/component.h"

namespace hollowfen {

class PlayerBody : public Component {
 public:
  virtual bool IsDead() const = 0;
  // A hit, softened by the armor worn.
  virtual void DealDamage(int damage) = 0;
};

struct CreatureLinks {
  // The scene's player character. Unset: none.
  std::function<PlayerBody*()> player;

  static CreatureLinks& Get() {
    static CreatureLinks links;
    return links;
  }
  // The hook, or none while it is unset.
  static PlayerBody* Player() {
    const auto& f = Get().player;
    return f ? f() : nullptr;
  }
};

}  // namespace hollowfen
