/*
 * Carries a placed object through build mode. StartBuild turns it into a ghost, Update moves it to
 * the aim point and tints it by what CheckIfCanBuild says, SetBuildPosition fixes the spot, and
 * FinishBuild makes it solid again and calls the onBuild listeners. Awake has to run first,
 * because the later steps switch the colliders, renderers and materials it gathers. FinishBuild
 * does not test the spot, so a caller that cares asks CheckIfCanBuild before it.
 */
#include "world/buildable.h"

#include <array>
#include <cmath>

#include "core/the_game.h"
#include "platform/audio/audio_clip.h"
#include "platform/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "save/unique_id.h"
#include "world/destructible.h"
#include "world/material_tool.h"
#include "world/selectable.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Buildable, 0, HF_FIELD(type), HF_FIELD(build_distance), HF_FIELD(grid_size),
                      HF_FIELD(obstacle_layer), HF_FIELD(build_obstacle_radius), HF_FIELD(build_ground_dist),
                      HF_FIELD(build_audio), HF_FIELD(build_fx))

namespace {

constexpr glm::vec3 kDown{0.0f, -1.0f, 0.0f};
// Settling rays start this far above the wanted point, so ground higher than that point is found
// too.
constexpr float kSettleLift = 10.0f;

// The four ray feet around the centre: +x, -x, +z, -z.
std::array<glm::vec3, 4> Ring(const glm::vec3& centre, float radius) {
  return {centre + glm::vec3(radius, 0, 0), centre - glm::vec3(radius, 0, 0), centre + glm::vec3(0, 0, radius),
          centre - glm::vec3(0, 0, radius)};
}

bool IsPlayerPart(const Collider& c) {
  const auto& is_part = WorldLinks::Get().is_player_part;
  return is_part && is_part(c);
}

}  // namespace

void Buildable::Awake() {
  selectable = GetComponent<Selectable>();
  destruct = GetComponent<Destructible>();
  unique_id = GetComponent<UniqueID>();
  colliders.clear();
  // Triggers and disabled colliders stay out of the list: FinishBuild makes every listed collider
  // solid, which would turn a deliberate trigger volume into a wall.
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>())
    if (c->enabled() && !c->is_trigger) colliders.emplace_back(c);

  renders.clear();
  materials.clear();
  materials_transparent.clear();
  materials_color.clear();
  // The three material lists run in parallel, one entry per material slot in renderer order;
  // SetModelColor walks them with a single index.
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>()) {
    renders.emplace_back(r);
    for (const Material& m : r->materials) {
      materials.push_back(m);
      Material faded = m;
      MaterialTool::ChangeRenderMode(faded, BlendMode::Fade);
      materials_transparent.push_back(faded);
      materials_color.push_back(m.color);
    }
  }
}

void Buildable::StartBuild() {
  building_mode = true;
  position_set = false;
  if (Selectable* s = selectable.get()) s->SetEnabled(false);
  if (Destructible* d = destruct.get()) d->SetEnabled(false);
  SetCollidersTrigger(true);
  // On a phone the ghost would sit under the finger: it shows once the spot is chosen.
  if (TheGame::IsMobile()) SetRendersVisible(false);
}

void Buildable::Update() {
  if (!building_mode) return;
  if (!position_set) {
    const auto& aim_hook = WorldLinks::Get().build_aim;
    // Without a hook or an aim point the ghost stays where it was last placed.
    if (const auto aim = aim_hook ? aim_hook() : std::nullopt) {
      if (aim->facing) transform().SetRotation(*aim->facing);
      PlaceAt(aim->pos);
    }
  }
  // Tested even after the spot is fixed, so the tint still changes if something moves into the
  // footprint.
  const bool valid = CheckIfCanBuild();
  SetModelColor(valid ? kValidTint : kInvalidTint, !valid);
}

void Buildable::PlaceAt(const glm::vec3& pos) {
  switch (type) {
    case BuildableType::Floor: transform().SetPosition(pos); break;
    case BuildableType::Anywhere: transform().SetPosition(FindBuildPosition(pos)); break;
    case BuildableType::GridFloor: transform().SetPosition(FindGridPosition(pos)); break;
    // Snap first, then settle: the ground height must be measured at the grid point the object
    // will stand on, not under the pointer.
    case BuildableType::GridAnywhere: transform().SetPosition(FindBuildPosition(FindGridPosition(pos))); break;
  }
}

void Buildable::SetBuildPosition(const glm::vec3& pos) {
  if (!building_mode || position_set) return;
  // Also stops Update from following the aim, so the spot chosen here holds.
  position_set = true;
  PlaceAt(pos);
  SetRendersVisible(true);
}

void Buildable::FinishBuild() {
  gameObject().SetActive(true);
  building_mode = false;
  position_set = true;
  SetCollidersTrigger(false);
  SetRendersVisible(true);
  if (Selectable* s = selectable.get()) s->SetEnabled(true);
  if (Destructible* d = destruct.get()) d->SetEnabled(true);
  // Opaque white brings back the original materials. An object that was never tinted still has
  // white as prev_color, so the call returns at once.
  SetModelColor(glm::vec4(1.0f), false);
  if (build_fx) scene().Instantiate(*build_fx, transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Runs last, so listeners see the final state; Construction reads the position and rotation for
  // its record here.
  onBuild.Invoke();
}

bool Buildable::CheckIfCanBuild() const {
  // These two types may stand on uneven ground and touch other objects; only an obstacle right
  // under the centre refuses them.
  if (type == BuildableType::Anywhere || type == BuildableType::GridAnywhere) return !CheckObstacleGround();
  return !CheckIfOverlap() && CheckIfFlatGround() && !CheckObstacleGround();
}

bool Buildable::IsOwn(const Collider& collider) const { return collider.GetComponentInParent<Buildable>() == this; }

bool Buildable::CheckObstacleGround() const {
  // The ray covers the same distance above and below the object: with 0.4 it starts 0.4 above and
  // runs 0.8 down. Only the first hit counts, and a hit on the object itself is no obstacle.
  const glm::vec3 origin = transform().position() + glm::vec3(0.0f, build_ground_dist, 0.0f);
  RaycastHit hit;
  if (!Physics::Raycast(origin, kDown, hit, build_ground_dist * 2.0f, obstacle_layer, true)) return false;
  return hit.collider && !IsOwn(*hit.collider);
}

bool Buildable::CheckIfOverlap() const {
  // The object's own layer is added, so two objects of the same layer block each other even when
  // obstacle_layer leaves that layer out.
  const int mask = obstacle_layer | LayerMask::Bit(gameObject().layer);
  const glm::vec3 pos = transform().position();
  auto blocks = [this](const Collider* c) { return c && !IsPlayerPart(*c) && !IsOwn(*c); };
  for (const Ref<Collider>& ref : colliders) {
    const Collider* own = ref.get();
    if (!own) continue;
    const glm::vec3 half = own->bounds().extents;
    for (const Collider* c : Physics::OverlapBox(pos, half, mask, false))
      if (!c->is_trigger && blocks(c)) return true;
  }
  // A radius of 0.01 or less switches this extra clearance test off.
  if (build_obstacle_radius > 0.01f) {
    for (const Collider* c : Physics::OverlapSphere(pos, build_obstacle_radius, mask, false))
      if (blocks(c)) return true;
  }
  return false;
}

bool Buildable::CheckIfFlatGround() const {
  const glm::vec3 raised = transform().position() + glm::vec3(0.0f, build_ground_dist, 0.0f);
  // All four rays must find ground, so one foot hanging over an edge is enough to refuse the spot.
  for (const glm::vec3& origin : Ring(raised, build_obstacle_radius))
    if (!Physics::Raycast(origin, kDown, build_ground_dist * 2.0f, LayerMask::kEverything, true)) return false;
  return true;
}

glm::vec3 Buildable::FindBuildPosition(const glm::vec3& pos) const {
  const glm::vec3 raised = pos + glm::vec3(0.0f, kSettleLift, 0.0f);
  float total = 0.0f;
  int count = 0;
  // Averages the ground distance over the rays that hit. For pos.y = 2 the rays start at 12;
  // distances 10, 10, 9.8 and 9.8 average 9.9, so the object settles at 2.1. A ray that finds
  // nothing is left out of the mean.
  for (const glm::vec3& origin : Ring(raised, build_obstacle_radius)) {
    // The character standing in the footprint is not ground: look past it.
    for (const RaycastHit& hit :
         Physics::RaycastAll(origin, kDown, build_ground_dist + kSettleLift, LayerMask::kEverything, true)) {
      if (hit.collider && IsPlayerPart(*hit.collider)) continue;
      total += hit.distance;
      ++count;
      // One distance per ray: the first hit that is not the player. This relies on the hits coming
      // nearest first.
      break;
    }
  }
  // No ground under any ray: keep the given point, which also avoids dividing by zero.
  if (count == 0) return pos;
  return raised - glm::vec3(0.0f, total / static_cast<float>(count), 0.0f);
}

glm::vec3 Buildable::FindGridPosition(const glm::vec3& pos) const {
  // This also keeps a zero grid size away from the divisions below.
  if (grid_size < 0.1f) return pos;
  // With grid_size 2, x = 5 gives 2.5, rounds to 2 and lands on 4, while x = 7 gives 3.5, rounds
  // to 4 and lands on 8. The height is left for the caller to settle.
  return {static_cast<float>(mathf::RoundToInt(pos.x / grid_size)) * grid_size, pos.y,
          static_cast<float>(mathf::RoundToInt(pos.z / grid_size)) * grid_size};
}

void Buildable::SetModelColor(const glm::vec4& color, bool replace) {
  // Update calls this every frame, so materials are rebuilt only when the colour changes. The
  // replace flag is not compared: a given colour must always come with the same flag.
  if (color == prev_color) return;
  size_t k = 0;
  for (const Ref<MeshRenderer>& ref : renders) {
    MeshRenderer* r = ref.get();
    if (!r) continue;
    for (Material& slot : r->materials) {
      if (k < materials.size() && k < materials_transparent.size()) {
        // See-through tints need the copies prepared in fade mode; both build tints have alpha 0.5
        // and so use them.
        Material m = color.w < 0.99f ? materials_transparent[k] : materials[k];
        // Replacing paints every slot the same flat colour. Multiplying keeps each slot's own:
        // grey (0.5, 0.5, 0.5, 1) under the valid tint becomes (0.5, 0.5, 0.5, 0.5).
        m.color = replace ? color : materials_color[k] * color;
        slot = m;
      }
      ++k;
    }
  }
  prev_color = color;
}

void Buildable::SetRendersVisible(bool visible) {
  for (const Ref<MeshRenderer>& ref : renders)
    if (MeshRenderer* r = ref.get()) r->SetEnabled(visible);
}

void Buildable::SetCollidersTrigger(bool trigger) {
  for (const Ref<Collider>& ref : colliders)
    if (Collider* c = ref.get()) {
      c->is_trigger = trigger;
      c->ShapeChanged();
    }
}

Destructible* Buildable::GetDestructible() const { return destruct.get(); }
Selectable* Buildable::GetSelectable() const { return selectable.get(); }

std::string Buildable::GetUID() const {
  const UniqueID* id = unique_id.get();
  return id ? id->unique_id : std::string();
}

}  // namespace hollowfen
