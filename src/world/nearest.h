#pragma once
// The registry walk the nearest-object queries share: a candidate counts only
// when strictly nearer than the best so far, which starts at the range, so an
// object exactly at the range is not found and ties go to the earlier entry.
#include <vector>

#include <glm/glm.hpp>

namespace hollowfen {

template <typename T> T* NearestInList(const std::vector<T*>& list, const glm::vec3& pos, float range) {
  T* nearest = nullptr;
  float best = range;
  for (T* t : list) {
    const float dist = glm::distance(t->transform().position(), pos);
    if (dist < best) {
      best = dist;
      nearest = t;
    }
  }
  return nearest;
}

}  // namespace hollowfen
