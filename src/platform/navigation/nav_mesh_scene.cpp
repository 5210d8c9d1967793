// The bake of a scene's own geometry: what stands still and blocks.
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/collider.h"

namespace hollowfen {

namespace {

// Moving bodies and trigger volumes are not ground; neither is anything
// switched off.
bool ShapesTheGround(const Collider& collider) {
  return !collider.is_trigger && collider.isActiveAndEnabled() && !collider.attachedRigidbody();
}

}  // namespace

bool NavMesh::BakeFromScene(int threads) {
  NavBakeInput input;
  for (const Collider* collider : Collider::All(scene_))
    if (ShapesTheGround(*collider)) collider->AppendNavGeometry(input.vertices, input.triangles);
  return Bake(input, scene_.settings, threads);
}

}  // namespace hollowfen
