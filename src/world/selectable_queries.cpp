// The nearest-object queries over the active selectables.
#include <glm/glm.hpp>

#include "save/unique_id.h"
#include "world/selectable.h"

namespace hollowfen {

namespace {

// Walks active_list in order; a candidate wins only when strictly nearer than
// the best so far, which starts at `range`.
template <typename Accept> Selectable* NearestWhere(const glm::vec3& pos, float range, Accept&& accept) {
  Selectable* nearest = nullptr;
  float best = range;
  for (Selectable* s : Selectable::active_list) {
    if (!s->enabled() || !s->gameObject().activeInHierarchy()) continue;
    const float dist = glm::distance(s->GetPosition(), pos);
    if (dist < best && accept(*s, dist)) {
      best = dist;
      nearest = s;
    }
  }
  return nearest;
}

}  // namespace

Selectable* Selectable::GetNearest(const glm::vec3& pos, float range) {
  return NearestWhere(pos, range, [](const Selectable&, float) { return true; });
}

Selectable* Selectable::GetNearestInteractable(const glm::vec3& pos, float range) {
  return NearestWhere(pos, range, [](const Selectable& s, float) { return s.CanInteractWith(); });
}

Selectable* Selectable::GetNearestUseRange(const glm::vec3& pos, float range) {
  return NearestWhere(pos, range, [](const Selectable& s, float dist) { return dist < s.use_range; });
}

Selectable* Selectable::GetNearestHover(const glm::vec3& pos, float range) {
  return NearestWhere(pos, range, [](const Selectable& s, float) { return s.is_hovered; });
}

Selectable* Selectable::GetNearestGroup(const GroupData* group, const glm::vec3& pos, float range) {
  return NearestWhere(pos, range, [group](const Selectable& s, float) { return s.HasGroup(group); });
}

Selectable* Selectable::GetNearestGroup(const std::vector<const GroupData*>& mgroups, const glm::vec3& pos,
                                        float range) {
  return NearestWhere(pos, range, [&mgroups](const Selectable& s, float) { return s.HasGroup(mgroups); });
}

// Objects outside the active area are not found: they are not in active_list.
Selectable* Selectable::GetByUID(const std::string& uid) {
  if (uid.empty()) return nullptr;
  for (Selectable* s : active_list) {
    const UniqueID* id = s->unique_id.get();
    if (id && id->unique_id == uid) return s;
  }
  return nullptr;
}

}  // namespace hollowfen
