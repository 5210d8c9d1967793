#pragma once
// The scene's camera rig: follows the player character at an offset that the
// keys turn around the vertical axis, the wheel and the pinch zoom, and that
// the mouse swings freely in the shooter mode; shakes on demand; and answers
// the facing questions of movement, building and the active area.
//
// It steps after every other frame step (LateUpdate, last), so it sees this
// frame's position of what it follows, and it follows while the game is
// paused too.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"
#include "platform/enum_info.h"
#include "platform/ref.h"
#include "platform/render/camera.h"

namespace hollowfen {

class Camera;

enum class CameraMode : int32_t { TopDown = 0, ThirdPerson = 10, ThirdPersonShooter = 20 };
HF_ENUM_NAMES(CameraMode, {"TopDown", CameraMode::TopDown}, {"ThirdPerson", CameraMode::ThirdPerson},
              {"ThirdPersonShooter", CameraMode::ThirdPersonShooter})

class TheCamera : public Component {
 public:
  HF_COMPONENT_TYPE(TheCamera)

  // ---- Settings ----
  CameraMode mode = CameraMode::TopDown;
  float move_speed = 2;     // the follow smooths over 1 / move_speed seconds
  float rotate_speed = 90;  // degrees per second by the keys
  float zoom_speed = 0.5f;
  float zoom_speed_touch = 1;
  float zoom_in_max = 0.5f;
  float zoom_out_max = 1;
  float freelook_speed_x = 0;
  float freelook_speed_y = 0;
  bool toggle_freelook = false;   // shooter mode: a right click toggles the free look
  Ref<GameObject> follow_target;  // the player character's object when empty
  glm::vec3 follow_offset{0.0f};

  // ---- Run-time state ----
  glm::vec3 current_vel{0.0f};
  glm::vec3 rotated_offset{0.0f};
  glm::vec3 current_offset{0.0f};
  float current_rotate = 0;
  float current_zoom = 0;
  Ref<GameObject> target_transform;  // "CameraTarget": the wanted pose
  Ref<Camera> cam;
  glm::vec3 shake_vector{0.0f};
  float shake_timer = 0;
  float shake_intensity = 1;

  static TheCamera* Get() { return _instance; }
  // The instance's camera, else the scene's main camera.
  static Camera* GetCamera();
  Camera* GetCam() const { return cam.get(); }

  glm::vec3 GetTargetPos() const;
  glm::vec3 GetTargetPosOffsetFace(float dist) const;
  glm::vec3 GetFacingFront() const;
  glm::vec3 GetFacingRight() const;
  glm::quat GetRotation() const;
  glm::quat GetFacingRotation() const;

  void MoveToTarget(const glm::vec3& target);
  void Shake(float intensity, float duration);
  void SetLockMode(bool locked);
  bool IsLocked() const;
  void ToggleLock();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void UpdateZoom();
  void FollowNormal(const glm::vec3& followed, float dt);
  void FollowShooter(const glm::vec3& followed, float dt);
  void UpdateShake(float dt);
  GameObject* FindPlayerObject() const;

  static inline TheCamera* _instance = nullptr;
};

}  // namespace hollowfen
