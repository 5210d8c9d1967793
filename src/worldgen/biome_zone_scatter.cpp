// The zone's objects: the scatter of its biome's groups and their ids.
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/mathf.h"
#include "platform/physics/collider.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "save/unique_id.h"
#include "worldgen/biome_data.h"
#include "worldgen/biome_zone.h"
#include "worldgen/placement_grid.h"
#include "worldgen/world_gen_object.h"
#include "worldgen/world_gen_tool.h"

namespace hollowfen::worldgen {

// The indexes of the objects spawned so far, while one group spawns.
class BiomeZone::Placement {
 public:
  PlacementGrid zone;   // every spawned object, by its free radius
  PlacementGrid group;  // this group's objects, by their size_group
};

namespace {

float Distance(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// An object without an entry counts as having no size.
float SizeIn(const std::unordered_map<const GameObject*, float>& map, const GameObject* go) {
  auto it = map.find(go);
  return it == map.end() ? 0.0f : it->second;
}

// The same test as BiomeZone::IsNearPolyEdge, on corners read once per group instead of once per
// candidate.
bool NearPolyEdge(const std::vector<glm::vec3>& polygon, const glm::vec3& pos, float size) {
  if (size < 0.01f) return false;
  for (size_t i = 0; i < polygon.size(); ++i)
    if (WorldGenTool::GetEdgeDist(pos, polygon[i], polygon[(i + 1) % polygon.size()]) < size) return true;
  return false;
}

// What a template's WorldGenObject says, read once per group.
struct Room {
  // False when the template has no such component; SpawnBiomeGroup then measures the spawned
  // object's collider instead.
  bool has = false;
  float size = 0.25f;
  float size_group = 0.25f;
  WorldGenObjectType type = WorldGenObjectType::Default;
  float edge_dist = 0;
};

Room RoomOf(const Template* tmpl) {
  Room room;
  if (!tmpl) return room;
  WorldGenObject read;
  if (!WorldGenObject::ReadFromTemplate(*tmpl, read)) return room;
  return {true, read.size, read.size_group, read.type, read.edge_dist};
}

// Zone seeds span the whole int range; the group index wraps past the end.
int GroupSeed(int seed, int index) {
  // Added as unsigned because signed overflow is undefined: seed 2147483647 with index 1 gives
  // -2147483648.
  return static_cast<int>(static_cast<uint32_t>(seed) + static_cast<uint32_t>(index));
}

// The group's cap, nearest whole number with halves to even.
int GroupMax(float area, const BiomeSpawnData& group) {
  // With the default density and variance of 50, an area of 100 gives 100 * 50 / 500 = 10.
  const float ratio = area * group.density / (group.variance * 10.0f);
  // A variance of zero ends here: a positive area gives infinity and the largest cap, while 0 / 0
  // is not a number, fails the comparison and gives 0.
  if (!std::isfinite(ratio)) return ratio > 0 ? std::numeric_limits<int>::max() : 0;
  // This is the largest float below 2^31, so anything from here up is capped before rounding could
  // overflow an int.
  if (ratio >= 2147483520.0f) return std::numeric_limits<int>::max();
  return mathf::RoundToInt(ratio);
}

}  // namespace

bool BiomeZone::IsNearOther(const glm::vec3& pos, float size) const {
  if (placement_ && use_index) {
    // The widest distance at which any entry could still be too near; the exact test then uses
    // each entry's own radius. With a largest radius of 2 and a size of 0.5 it looks 2.5 far, but
    // an entry of radius 1 only blocks below 1.5.
    return placement_->zone.Any(pos, placement_->zone.maxRadius() + size,
                                [&](const PlacementGrid::Entry& e) { return Distance(pos, e.pos) < e.radius + size; });
  }
  for (const Ref<GameObject>& item : spawned_items) {
    const GameObject* go = item.get();
    if (go && Distance(pos, go->transform().position()) < SizeIn(collider_size, go) + size) return true;
  }
  return false;
}

// Looks only at the current group. A candidate must be further than density_dist and further than
// the two group sizes together, so an exact tie is refused.
bool BiomeZone::IsFitDensity(const glm::vec3& pos, float density_dist, float size) const {
  auto too_close = [&](const glm::vec3& other, float other_size) {
    const float d = Distance(pos, other);
    return !(d > density_dist && d > other_size + size);
  };
  if (placement_ && use_index) {
    // Covers whichever of the two limits reaches further, so the grid lookup misses no conflict.
    const float reach = std::max(density_dist, placement_->group.maxRadius() + size);
    return !placement_->group.Any(pos, reach,
                                  [&](const PlacementGrid::Entry& e) { return too_close(e.pos, e.radius); });
  }
  for (const Ref<GameObject>& item : spawned_items_group) {
    const GameObject* go = item.get();
    if (go && too_close(go->transform().position(), SizeIn(group_size, go))) return false;
  }
  return true;
}

// Keeps the floor and removes every other child. The size maps are keyed by raw pointers, so they
// must be emptied with the objects, or a new object at a reused address could find an old size.
void BiomeZone::ClearBiomeObjects() {
  DestroyChildren(floor.get());
  spawned_items.clear();
  spawned_items_group.clear();
  spawned_templates.clear();
  group_size.clear();
  collider_size.clear();
}

void BiomeZone::GenerateBiomeObjects() {
  // The floor must exist first: it marks the terrain as built and is the child that clearing
  // spares.
  if (!floor) return;
  ClearBiomeObjects();
  if (!data) return;
  // An empty entry is skipped but keeps its index, so the seeds of the groups after it do not
  // shift.
  for (size_t i = 0; i < data->spawns.size(); ++i)
    if (data->spawns[i]) SpawnBiomeGroup(*data->spawns[i], static_cast<int>(i));
}

// spawned_items and spawned_templates must grow together, since they are matched by index. The
// grids are updated at once so that the next attempt sees this object.
void BiomeZone::Spawned(GameObject* obj, const Template* tmpl, float size_group, float free_radius) {
  spawned_items.push_back(obj);
  spawned_items_group.push_back(obj);
  spawned_templates.push_back(tmpl);
  group_size[obj] = size_group;
  collider_size[obj] = free_radius;
  if (placement_) {
    const glm::vec3 pos = obj->transform().position();
    placement_->zone.Add(pos, free_radius);
    placement_->group.Add(pos, size_group);
  }
}

void BiomeZone::SpawnBiomeGroup(const BiomeSpawnData& group, int index) {
  // Seeding per group makes its random sequence independent of how many draws earlier groups used.
  Random::InitState(GroupSeed(seed, index));
  spawned_items_group.clear();

  // The corners stay where they are while the group spawns.
  const std::vector<glm::vec3> polygon = Polygon();
  const int max = GroupMax(WorldGenTool::AreaSizePolygon(polygon), group);
  // The defaults give (150 - 50) / 50 = 2 units between objects; more variance or density brings
  // them closer.
  const float density_dist = (150.0f - group.variance) / group.density;
  GameObject* group_object = scene().CreateObject(group.asset_name, &gameObject());
  group_object->transform().SetLocalPosition(glm::vec3(0.0f));
  const glm::vec3 min = WorldGenTool::GetPolygonMin(polygon);
  const glm::vec3 max_corner = WorldGenTool::GetPolygonMax(polygon);
  const float elevation = data ? data->elevation : 0.0f;

  float total = 0;
  std::vector<Room> rooms;
  for (const BiomeSpawn& s : group.spawns) {
    total += s.probability;
    // Filled for null templates too, so that rooms and group.spawns share their indexes.
    rooms.push_back(RoomOf(s.object));
  }

  Placement placement;
  // Objects of earlier groups still block space, so they enter the zone grid; the group grid
  // starts empty.
  for (const Ref<GameObject>& item : spawned_items)
    if (GameObject* go = item.get()) placement.zone.Add(go->transform().position(), SizeIn(collider_size, go));
  // Points to a local variable, so it must be reset before this method returns.
  placement_ = &placement;

  // Counts attempts, not objects: a rejected position uses one up, so a crowded zone may end below
  // its cap.
  for (int attempt = 0; attempt < iterations; ++attempt) {
    if (static_cast<int64_t>(spawned_items_group.size()) > max) break;
    // The order and number of draws fix the layout for a seed. Moving a draw, or a check that
    // skips one, changes the generated worlds.
    const float x = Random::Range(min.x, max_corner.x);
    const float z = Random::Range(min.z, max_corner.z);
    const glm::vec3 pos(x, elevation, z);
    if (!WorldGenTool::IsPointInPolygon(pos, polygon)) continue;

    // Weighted pick: with weights 1 and 3, a draw of 2.5 is not below 1, becomes 1.5, and is below
    // 3, so the second entry wins.
    float r = Random::Range(0.0f, total);
    int pick = -1;
    for (size_t i = 0; i < group.spawns.size(); ++i) {
      if (r < group.spawns[i].probability) {
        pick = static_cast<int>(i);
        break;
      }
      r -= group.spawns[i].probability;
    }
    // A null template still takes its share of the weight, which thins the group out.
    if (pick < 0 || !group.spawns[static_cast<size_t>(pick)].object) continue;
    const Template& tmpl = *group.spawns[static_cast<size_t>(pick)].object;
    const Room& room = rooms[static_cast<size_t>(pick)];

    if (IsNearOther(pos, room.size)) continue;
    if (!IsFitDensity(pos, density_dist, room.size_group)) continue;
    // Objects normally keep their own size from the border, and AvoidEdge uses edge_dist instead.
    // NearEdge needs both: with size 0.5 and edge_dist 3 the border must be at least 0.5 but less
    // than 3 away.
    float edge = room.size;
    if (room.type == WorldGenObjectType::AvoidEdge) {
      edge = room.edge_dist;
    } else if (room.type == WorldGenObjectType::NearEdge && !NearPolyEdge(polygon, pos, room.edge_dist)) {
      continue;
    }
    if (NearPolyEdge(polygon, pos, edge)) continue;

    GameObject* obj = scene().Instantiate(tmpl, pos, tmpl.root.rotation, group_object);
    if (!obj) continue;
    // Without a WorldGenObject the radius is known only after spawning: extents of (1, 2, 2) give
    // 3. The checks above used the default 0.25, so the measured radius affects only later
    // candidates.
    float free_radius = room.size;
    if (!room.has) {
      const Collider* collider = obj->GetComponentInChildren<Collider>();
      free_radius = collider ? glm::length(collider->bounds().extents) : 0.25f;
    }
    Spawned(obj, &tmpl, room.size_group, free_radius);
  }
  placement_ = nullptr;
}

void BiomeZone::GenerateBiomeUID() {
  std::vector<UniqueID*> ids = gameObject().GetComponentsInChildren<UniqueID>();
  // Old ids are cleared first, and the seed is set right before generating, so that the draws made
  // while scattering have no influence on the new ids.
  UniqueID::ClearAll(ids);
  Random::InitState(seed);
  UniqueID::GenerateAll(ids);
}

}  // namespace hollowfen::worldgen
