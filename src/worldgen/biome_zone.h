#pragma once
// One zone of a generated world: a polygon in x-z (a clipped Voronoi cell)
// with a biome. The zone builds its floor (a flat prism at the biome's
// elevation with a convex collider; water also gets a blocking collider and a
// drink surface), scatters the biome's object groups over the polygon, and
// gives what it spawned reproducible unique ids from its own seed.
//
// Children of the zone object: the floor, then one object per spawn group.
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {
class Mesh;
class Template;
}  // namespace hollowfen

namespace hollowfen::worldgen {

class BiomeData;
class BiomeSpawnData;

class BiomeZone : public Component {
 public:
  HF_COMPONENT_TYPE(BiomeZone)

  static constexpr int kFloorLayer = 9;
  static constexpr int kWaterLayer = 4;

  const BiomeData* data = nullptr;
  int seed = 0;
  int iterations = 1000;  // placement attempts per object group
  // Shared corner objects in border order; their positions are read each time.
  std::vector<Ref<GameObject>> points;
  Ref<GameObject> floor;
  std::vector<Ref<GameObject>> spawned_items;        // every group
  std::vector<Ref<GameObject>> spawned_items_group;  // the group being spawned
  // Keyed by the spawned objects while the zone generates; emptied with them.
  std::unordered_map<const GameObject*, float> group_size;     // size_group
  std::unordered_map<const GameObject*, float> collider_size;  // free radius
  // The template of each entry of spawned_items (the world dump names them).
  std::vector<const Template*> spawned_templates;

  // The spacing tests scan every spawned object. With this set (the default)
  // they look only at nearby grid cells and give exactly the same answers;
  // tests run both and compare.
  static bool use_index;

  // ---- Terrain ----
  void GenerateTerrain();
  void ClearTerrain();
  bool IsTerrainGenerated() const { return static_cast<bool>(floor); }
  bool AreObjectsGenerated() const;

  // ---- Objects ----
  void GenerateBiomeObjects();
  void ClearBiomeObjects();
  void SpawnBiomeGroup(const BiomeSpawnData& group, int index);
  void GenerateBiomeUID();

  // ---- Placement tests ----
  bool IsInsideZone(const glm::vec3& pos) const;
  bool IsNearOther(const glm::vec3& pos, float size) const;
  bool IsFitDensity(const glm::vec3& pos, float density_dist, float size) const;
  bool IsNearPolyEdge(const glm::vec3& pos, float size) const;

  // ---- Floor mesh ----
  void CreateFloorMesh(Mesh& mesh, float offset, float bottom) const;
  void AddMeshFace(Mesh& mesh, const glm::vec3& normal, float height, bool local) const;
  void AddMeshEdge(Mesh& mesh) const;
  glm::vec3 FindZoneCenter() const;

  // The corner positions, in border order.
  std::vector<glm::vec3> Polygon() const;

 private:
  class Placement;
  // Left inactive, so that more components can be set up before they wake.
  GameObject* CreateMeshChild(const char* name, GameObject* parent, int layer, float offset, float bottom, bool visible,
                              bool trigger);
  void MakeWater(GameObject* floor_object);
  void DestroyChildren(const GameObject* keep);
  void Spawned(GameObject* obj, const Template* tmpl, float size_group, float free_radius);

  Placement* placement_ = nullptr;  // the indexes of the group being spawned
};

}  // namespace hollowfen::worldgen
