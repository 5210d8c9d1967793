#pragma once
// Upright capsules standing on the flat top of an upright prism (the island's
// zone floors): the nearest point is straight below, so the contact is found
// without Bullet's general convex search. Anywhere else (near the top's
// edges, beside or below it, tilted) Bullet's own convex pair does the work,
// into the same contact manifold.
#include <memory>
#include <vector>

#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>

class btCollisionDispatcher;
class btConvexHullShape;

namespace hollowfen::physics_detail {

// A convex hull's shape as an upright prism, in its own frame: the top's
// height and the side planes (x, z of the outward normal, and its offset).
struct PrismTop {
  btScalar top = 0;
  btScalar rounding = 0;  // the hull's margin: its edges are rounded by this
  std::vector<btVector3> sides;
};

// The prism a convex hull's planes (n·p <= d inside, in its frame) make, or
// null when they are not one.
std::unique_ptr<PrismTop> FindPrismTop(const std::vector<glm::vec4>& planes, btScalar rounding);

// Registers the capsule/hull pair with `dispatcher` for as long as it lives.
class CapsuleOnPrismPairs {
 public:
  explicit CapsuleOnPrismPairs(btCollisionDispatcher& dispatcher);
  ~CapsuleOnPrismPairs();

 private:
  struct Funcs;
  std::unique_ptr<Funcs> funcs_;
};

}  // namespace hollowfen::physics_detail
