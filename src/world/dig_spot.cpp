#include "world/dig_spot.h"

#include <algorithm>

#include "world/destructible.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(DigSpot, 0)

std::vector<DigSpot*> DigSpot::dig_list;

void DigSpot::Awake() {
  destruct = GetComponent<Destructible>();
  dig_list.push_back(this);
}

void DigSpot::OnDestroy() { std::erase(dig_list, this); }

void DigSpot::Dig() {
  if (Destructible* d = destruct.get()) d->Kill();
}

DigSpot* DigSpot::GetNearest(const glm::vec3& pos, float range) {
  DigSpot* nearest = nullptr;
  float best = range;
  for (DigSpot* spot : dig_list) {
    const float dist = glm::distance(spot->transform().position(), pos);
    if (dist < best) {
      best = dist;
      nearest = spot;
    }
  }
  return nearest;
}

}  // namespace hollowfen
