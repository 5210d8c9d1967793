/*
 * Holds the single instance of each hook table, built on first use, and answers the camera queries
 * from a hook if set, else from the main camera.
 */
#include "world/world_links.h"

#include "platform/render/camera.h"
#include "platform/transform.h"

namespace hollowfen {

WorldLinks& WorldLinks::Get() {
  static WorldLinks links;
  return links;
}

ActionLinks& ActionLinks::Get() {
  static ActionLinks links;
  return links;
}

// Until the game camera exists, the scene's main camera stands in for it.
glm::vec3 WorldLinks::CameraTargetPos() {
  if (const auto& f = Get().camera_target_pos) return f();
  Camera* cam = Camera::main();
  return cam ? cam->transform().position() : glm::vec3(0.0f);
}

glm::vec3 WorldLinks::CameraTargetPosOffsetFace(float offset) {
  if (const auto& f = Get().camera_target_pos_offset_face) return f(offset);
  Camera* cam = Camera::main();
  if (!cam) return glm::vec3(0.0f);
  glm::vec3 facing = cam->transform().forward();
  facing.y = 0.0f;
  const float len = glm::length(facing);
  // A camera looking straight up or down has no horizontal facing, so the offset is dropped.
  if (len > 1e-6f) facing /= len;
  else facing = glm::vec3(0.0f);
  // Still honours camera_target_pos when only the offset hook is unset.
  return CameraTargetPos() + facing * offset;
}

}  // namespace hollowfen
