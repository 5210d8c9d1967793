/*
 * Converts points between screen pixels, viewport fractions and world space, and keeps enabled
 * cameras in one shared list. Going to the world, a pixel becomes normalised device coordinates
 * and then passes through the inverse of projection times view; going to the screen runs that
 * chain forwards. Matrices are rebuilt on each call, so changes to the fields or transform take
 * effect at once.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/input/input.h"
#include "platform/transform.h"

namespace hollowfen {

namespace {

std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

// Pixels (top-left origin, y down) to normalised device x, y (y up).
glm::vec2 ScreenToNdc(const glm::vec2& px, float w, float h) {
  // At 800 x 600, pixel (0, 0) gives (-1, 1) and (400, 300) gives (0, 0).
  return {px.x / w * 2.0f - 1.0f, 1.0f - px.y / h * 2.0f};
}

}  // namespace

HF_REGISTER_COMPONENT(Camera, 0, HF_FIELD(fov), HF_FIELD(near_clip), HF_FIELD(far_clip), HF_FIELD(orthographic),
                      HF_FIELD(orthographic_size), HF_FIELD(is_main), HF_FIELD(background_color))

Camera* Camera::main() {
  // Several flagged cameras resolve to the one enabled earliest; with none flagged, the earliest
  // enabled camera serves.
  const auto& cams = Cameras();
  auto it = std::find_if(cams.begin(), cams.end(), [](Camera* c) { return c->is_main; });
  if (it != cams.end()) return *it;
  return cams.empty() ? nullptr : cams.front();
}

const std::vector<Camera*>& Camera::allCameras() { return Cameras(); }

void Camera::OnEnable() {
  if (std::find(Cameras().begin(), Cameras().end(), this) == Cameras().end()) Cameras().push_back(this);
}
void Camera::OnDisable() { Unlist(); }
void Camera::OnDestroy() { Unlist(); }
// Erasing an absent camera does nothing, so disable followed by destroy is fine. The list holds
// raw pointers, so a camera must leave it before its memory goes.
void Camera::Unlist() { std::erase(Cameras(), this); }

// The minimum of 1 keeps the divisions by width and height finite when the screen reports zero.
float Camera::pixelWidth() const { return static_cast<float>(std::max(1, Input::screenWidth())); }
float Camera::pixelHeight() const { return static_cast<float>(std::max(1, Input::screenHeight())); }
float Camera::aspect() const { return pixelWidth() / pixelHeight(); }

glm::mat4 Camera::projectionMatrix() const {
  if (orthographic) {
    // orthographic_size is half the visible height: 5 at aspect 2 shows 10 units by 20.
    const float h = orthographic_size, w = h * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, near_clip, far_clip);
  }
  return glm::perspectiveLH_NO(glm::radians(fov), aspect(), near_clip, far_clip);
}

glm::mat4 Camera::cameraToWorldMatrix() const {
  const Transform& t = transform();
  // Scale is left out, so a scaled transform does not distort the view.
  return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

glm::mat4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

glm::vec3 Camera::NdcToWorld(const glm::vec3& ndc) const {
  const glm::vec4 p = glm::inverse(projectionMatrix() * worldToCameraMatrix()) * glm::vec4(ndc, 1.0f);
  return glm::vec3(p) / p.w;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen_px) const {
  const glm::vec2 ndc = ScreenToNdc(screen_px, pixelWidth(), pixelHeight());
  // Depths -1 and 1 are the near and far planes of the NO projections, so the ray starts on the
  // near plane, not at the camera.
  const glm::vec3 near_point = NdcToWorld({ndc, -1.0f});
  const glm::vec3 far_point = NdcToWorld({ndc, 1.0f});
  return {near_point, glm::normalize(far_point - near_point)};
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
  return ScreenPointToRay(viewport * glm::vec2(pixelWidth(), pixelHeight()));
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projectionMatrix() * view;
  const float w = clip.w != 0.0f ? clip.w : 1e-20f;
  const glm::vec2 ndc = glm::vec2(clip) / w;
  // The third part is depth along the view axis in world units, negative behind the camera, as
  // ScreenToWorldPoint expects.
  return {(ndc.x + 1.0f) * 0.5f * pixelWidth(), (1.0f - ndc.y) * 0.5f * pixelHeight(), view.z};
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  return ScreenToViewportPoint(WorldToScreenPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  // Along the ray through the pixel, to the plane at depth z.
  const Ray ray = ScreenPointToRay({screen.x, screen.y});
  const glm::vec3 forward = transform().forward();
  const float origin_depth = glm::dot(ray.origin - transform().position(), forward);
  const float along = glm::dot(ray.direction, forward);
  // With the origin 0.5 deep and z = 10, a ray straight ahead (along = 1) travels 9.5; at along =
  // 0.5 it travels 19.
  return ray.GetPoint((screen.z - origin_depth) / along);
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  return {screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  return {viewport.x * pixelWidth(), viewport.y * pixelHeight(), viewport.z};
}

}  // namespace hollowfen
