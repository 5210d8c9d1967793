#pragma once
// What everything the player places (constructions, plants) shares: build
// mode. The ghost follows the pointer, snaps to the grid or settles on the
// ground, shows red and see-through while its spot is bad and white while it
// is good, and turns into a normal solid object when the build finishes.
//
// A spot is judged by the object's own colliders (nothing solid inside its
// footprint), four downward rays around its centre (flat ground) and one ray
// under its centre (no obstacle on the ground). The ghost's colliders are
// trigger volumes while it is placed, so it blocks nothing and no test sees it.
//
// The object also carries a Selectable, and usually a Destructible and a UniqueID.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/callback_list.h"
#include "platform/component.h"
#include "platform/enum_info.h"
#include "platform/ref.h"
#include "platform/render/material.h"

namespace hollowfen {

class AudioClip;
class Collider;
class Destructible;
class MeshRenderer;
class Selectable;
class Template;
class UniqueID;

enum class BuildableType : int32_t { Floor = 0, Anywhere = 5, GridFloor = 10, GridAnywhere = 15 };
HF_ENUM_NAMES(BuildableType, {"Floor", BuildableType::Floor}, {"Anywhere", BuildableType::Anywhere},
              {"GridFloor", BuildableType::GridFloor}, {"GridAnywhere", BuildableType::GridAnywhere})

class Buildable : public Component {
 public:
  HF_COMPONENT_TYPE(Buildable)

  // ---- Settings ----
  BuildableType type = BuildableType::Floor;
  float build_distance = 2;
  float grid_size = 1;  // below 0.1: no snapping
  int32_t obstacle_layer = 1;
  float build_obstacle_radius = 0.4f;
  float build_ground_dist = 0.4f;
  const AudioClip* build_audio = nullptr;
  const Template* build_fx = nullptr;
  CallbackList<> onBuild;

  // ---- Run-time state ----
  Ref<Selectable> selectable;
  Ref<Destructible> destruct;
  Ref<UniqueID> unique_id;
  bool building_mode = false;
  bool position_set = false;
  glm::vec4 prev_color{1.0f};
  std::vector<Ref<Collider>> colliders;
  std::vector<Ref<MeshRenderer>> renders;
  std::vector<Material> materials;
  std::vector<Material> materials_transparent;
  std::vector<glm::vec4> materials_color;

  static constexpr glm::vec4 kValidTint{1.0f, 1.0f, 1.0f, 0.5f};
  static constexpr glm::vec4 kInvalidTint{0.9f, 0.0f, 0.0f, 0.5f};

  void StartBuild();
  // Fixes the spot, adjusted by type; once per build, only in build mode.
  void SetBuildPosition(const glm::vec3& pos);
  void FinishBuild();
  bool CheckIfCanBuild() const;
  // `pos` lowered onto the mean ground height under the footprint.
  glm::vec3 FindBuildPosition(const glm::vec3& pos) const;
  // `pos` with x and z on the nearest grid lines (halves to even).
  glm::vec3 FindGridPosition(const glm::vec3& pos) const;

  void SetModelColor(const glm::vec4& color, bool replace);
  bool CheckIfOverlap() const;
  bool CheckIfFlatGround() const;
  bool CheckObstacleGround() const;

  bool IsBuilding() const { return building_mode; }
  Destructible* GetDestructible() const;
  Selectable* GetSelectable() const;
  std::string GetUID() const;

  void Awake() override;
  void Update() override;

 private:
  // Moves the ghost to `pos` and adjusts it by type.
  void PlaceAt(const glm::vec3& pos);
  void SetRendersVisible(bool visible);
  void SetCollidersTrigger(bool trigger);
  // Whether `collider` is part of this object (its nearest buildable is this one).
  bool IsOwn(const Collider& collider) const;
};

}  // namespace hollowfen
