#pragma once
// Rays cast together that share one length and one filter.
#include <span>

#include "platform/physics/layer_mask.h"
#include "platform/physics/raycast_hit.h"
#include "platform/ray.h"

namespace hollowfen {

struct RayBatch {
  std::span<const Ray> rays;
  float max_distance = 0.0f;
  int layer_mask = LayerMask::kDefaultRaycastLayers;
  bool ignore_triggers = true;
  std::span<RaycastHit> hits;  // one per ray; collider null where it met nothing
};

}  // namespace hollowfen
