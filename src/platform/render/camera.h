#pragma once
// A view of the scene. Camera space follows the engine: x right, y up, z
// forward (left-handed), so the view matrix is just the inverse of the
// camera's position and rotation. The projection maps depth near..far to
// -1..1 (OpenGL clip space), with clip w = view z.
//
// Screen points are pixels with the origin at the top-left corner and y down,
// the same as Input::mousePosition; the screen is Input's screen size.
// Viewport points are the same divided by the screen size (0..1, top-left).
// The z of a screen or viewport point is the depth along the camera's forward
// in world units (negative: behind the camera).
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/ray.h"

namespace hollowfen {

class Camera : public Component {
 public:
  HF_COMPONENT_TYPE(Camera)

  float fov = 60.0f;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  bool orthographic = false;
  float orthographic_size = 5.0f;  // half the view height, world units
  bool is_main = false;            // preferred by Camera::main()
  glm::vec4 background_color{0.19f, 0.3f, 0.47f, 1.0f};

  // The first enabled camera marked is_main, else the first enabled camera;
  // null when there is none.
  static Camera* main();
  // Enabled cameras of active objects, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();

  float pixelWidth() const;
  float pixelHeight() const;
  float aspect() const;

  glm::mat4 projectionMatrix() const;
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 cameraToWorldMatrix() const;

  // Starts on the near plane; unit direction.
  Ray ScreenPointToRay(const glm::vec2& screen_px) const;
  Ray ViewportPointToRay(const glm::vec2& viewport) const;

  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  // The world point at screen (x, y) and depth z.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  glm::vec3 NdcToWorld(const glm::vec3& ndc) const;
  void Unlist();
};

}  // namespace hollowfen
