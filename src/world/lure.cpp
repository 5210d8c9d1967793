/*
 * Keeps a registry of live lures and answers two nearest-lure queries, one bounded by each lure's
 * own range and the other by the caller's.
 */
#include "world/lure.h"

#include <algorithm>

#include "platform/scene.h"
#include "world/nearest.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Lure, 0, HF_FIELD(range))

std::vector<Lure*> Lure::lure_list;

void Lure::Awake() {
  selectable = GetComponent<Selectable>();
  lure_list.push_back(this);
}

void Lure::OnDestroy() { std::erase(lure_list, this); }

void Lure::Kill() {
  if (Selectable* s = selectable.get()) s->Destroy(0);
  else scene().Destroy(&gameObject());
}

Lure* Lure::GetNearestInRange(const glm::vec3& pos) {
  Lure* nearest = nullptr;
  float best = 999.0f;
  for (Lure* lure : lure_list) {
    const float dist = glm::distance(lure->transform().position(), pos);
    // The lure's range decides only whether it counts; distance picks the winner. At distance 8 a
    // lure of range 10 beats one of range 50 at distance 9.
    if (dist < lure->range && dist < best) {
      best = dist;
      nearest = lure;
    }
  }
  return nearest;
}

Lure* Lure::GetNearest(const glm::vec3& pos, float range) { return NearestInList(lure_list, pos, range); }

}  // namespace hollowfen
