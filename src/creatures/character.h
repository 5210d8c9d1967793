#pragma once
// The body of every creature that is not the player: animals, pets, birds.
// It turns and walks toward a move target, stays on the ground, steers around
// what its front rays see, optionally follows navigation paths, and runs the
// melee attack cycle against a destructible or the player. It has no will of
// its own: a behaviour beside it (Animal, Pet, Bird) gives the orders.
//
// A creature with a definition and a uid lives on through its trained-
// character record: it is registered at its first start, its pose is written
// to the record every frame, and the game loop re-creates it with Spawn when
// its scene loads. Its record goes when it dies.
//
// The physics step (FixedUpdate) owns the body: ground and front rays, path
// corners, turning, velocity, falling, avoidance. The frame step (Update) owns
// the orders: target tracking, avoidance targets and the attack cycle.
//
// The object also carries a Selectable, a Destructible and a UniqueID.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/callback_list.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class AudioClip;
class CharacterData;
class Collider;
class Destructible;
class PlayerBody;
class Rigidbody;
class Selectable;
class UniqueID;
struct NavMeshToolPath;
struct RaycastHit;
struct TrainedCharacterData;

class Character : public Component {
 public:
  HF_COMPONENT_TYPE(Character)

  // ---- Settings ----
  const CharacterData* data = nullptr;
  bool move_enabled = true;
  float move_speed = 2;
  float rotate_speed = 250;
  bool avoid_obstacles = true;
  bool use_navmesh = false;
  float fall_speed = 20;
  float ground_detect_dist = 0.1f;
  int32_t ground_layer = ~0;  // layer mask
  bool attack_enabled = true;
  int32_t attack_damage = 10;
  float attack_range = 1;
  float attack_cooldown = 3;
  float attack_windup = 0.5f;
  float attack_duration = 1;
  const AudioClip* attack_audio = nullptr;
  float follow_distance = 3;

  CallbackList<> onAttack;
  CallbackList<> onDamaged;  // for listeners; never invoked here
  CallbackList<> onDeath;

  // ---- Run-time state ----
  bool was_spawned = false;
  Ref<Rigidbody> rigid;
  Ref<Selectable> selectable;
  Ref<Destructible> destruct;
  Ref<UniqueID> unique_id;
  std::vector<Ref<Collider>> colliders;
  glm::vec3 bounds_extent{0.0f};
  glm::vec3 bounds_center_offset{0.0f};
  glm::vec3 start_pos{0.0f};
  glm::vec3 moving{0.0f};
  glm::vec3 facing{0.0f, 0.0f, 1.0f};
  Ref<GameObject> target;
  Ref<Destructible> attack_target;
  Ref<PlayerBody> attack_player;
  glm::vec3 move_target{0.0f};
  glm::vec3 current_move_target{0.0f};
  glm::vec3 current_move_target_next{0.0f};
  float attack_timer = 0;
  bool is_moving = false;
  bool is_escaping = false;
  bool is_attacking = false;
  bool attack_hit = false;
  bool is_grounded = false;
  bool is_fronted = false;
  bool is_fronted_center = false;
  bool is_fronted_left = false;
  bool is_fronted_right = false;
  float front_dist = 0;
  float grounded_dist = 0;
  float grounded_dist_average = 0;
  float avoid_angle = 0;
  float avoid_side = 1;
  std::vector<glm::vec3> nav_paths;
  glm::vec3 path_destination{0.0f};
  int path_index = 0;
  bool follow_path = false;
  bool calculating_path = false;

  static std::vector<Character*> character_list;

  // ---- Orders ----
  void MoveTo(const glm::vec3& pos);
  void Follow(GameObject* target);
  void Escape(GameObject* target);
  void Attack(Destructible* target);
  void Attack(PlayerBody* target);
  void Stop();
  void FaceTorward(const glm::vec3& pos);
  void Kill();

  // ---- Queries ----
  bool HasReachedMoveTarget(float distance) const;
  bool IsMoving() const;
  bool HasTarget() const;
  bool HasAttackTarget() const;
  GameObject* GetAttackTarget() const;
  float GetAttackTargetHitRange() const;
  bool IsDead() const;
  glm::vec3 GetMove() const { return moving; }
  glm::vec3 GetFacing() const { return facing; }
  bool IsGrounded() const { return is_grounded; }
  bool IsFronted() const { return is_fronted; }
  bool IsFrontedLeft() const { return is_fronted_left; }
  bool IsFrontedRight() const { return is_fronted_right; }
  bool HasUID() const { return !GetUID().empty(); }
  std::string GetUID() const;
  Selectable* GetSelectable() const;
  Destructible* GetDestructible() const;

  void CalculateNavmesh();
  void FinishCalculateNavmesh(NavMeshToolPath& path);
  glm::vec3 FindAvoidMoveTarget(const glm::vec3& target_pos) const;

  // ---- Class-level ----
  static const std::vector<Character*>& GetAll() { return character_list; }
  static Character* GetNearest(const glm::vec3& pos, float range = 999);
  static Character* GetByUID(const std::string& uid);
  // Re-creates a trained creature from its record under `parent`; none when
  // the record or its definition is missing.
  static Character* Spawn(const std::string& uid, GameObject* parent);
  // A new trained creature (a craft), turned to face the camera side.
  static Character* Create(const CharacterData* data, const glm::vec3& pos);
  static Character* Create(const CharacterData* data, const glm::vec3& pos, const glm::quat& rot);

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void DetectGroundAndFront();
  bool DetectGrounded(const glm::vec3& pos, const RaycastHit* hits);  // the five ground rays' hits
  bool DetectFronted(bool cast, const RaycastHit* hits);              // the three front rays' hits
  void UpdateAvoidance(float dt);
  void TrackTarget();
  void UpdateAttack();
  void OnDeath();
  void SetVelocity(const glm::vec3& v);
  static Character* Place(const CharacterData& data, const glm::vec3& pos, const glm::quat& rot, GameObject* parent,
                          const std::string& uid);
  bool died_ = false;
  // This creature's trained record, found once instead of by name every frame.
  std::weak_ptr<TrainedCharacterData> trained_;
  glm::quat facing_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 facing_rotation_of_{0.0f};
};

}  // namespace hollowfen
