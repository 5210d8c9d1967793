/*
 * Keeps a registry of live dig spots, filled in Awake and emptied in OnDestroy, and passes a dig
 * to the Destructible beside it; without one, digging does nothing.
 */
#include "world/dig_spot.h"

#include <algorithm>

#include "world/destructible.h"
#include "world/nearest.h"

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

DigSpot* DigSpot::GetNearest(const glm::vec3& pos, float range) { return NearestInList(dig_list, pos, range); }

}  // namespace hollowfen
