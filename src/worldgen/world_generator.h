#pragma once
// Builds a whole world from one seed: the Voronoi zones with biomes drawn by
// weight, a starting biome where the player stands, every zone's floor, four
// walls round the map, the scattered objects with their reproducible ids, and
// the navigation mesh. The world is never saved: only the seed goes into the
// player record, and a load regenerates the same world from it, so records
// that name generated objects by id find them again.
//
// Random draws, in order: the sites and cell colours, then per kept cell one
// biome and one zone seed, then one starting biome; each zone's groups and ids
// reseed from the zone seed.
#include <array>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/enum_info.h"
#include "platform/ref.h"
#include "platform/render/material.h"

namespace hollowfen {
class GroupData;
class SAction;
}  // namespace hollowfen

namespace hollowfen::worldgen {

class BiomeData;
class BiomeZone;

enum class WorldGeneratorMode { Editor = 0, Runtime = 10 };
HF_ENUM_NAMES(WorldGeneratorMode, {"Editor", WorldGeneratorMode::Editor}, {"Runtime", WorldGeneratorMode::Runtime})

class WorldGenerator : public Component {
 public:
  HF_COMPONENT_TYPE(WorldGenerator)

  // Runtime: (re)generate at scene start. Editor: the world is already in the scene.
  WorldGeneratorMode mode = WorldGeneratorMode::Editor;
  int seed = 0;
  float map_size = 200;  // the map spans -map_size to map_size on x and z
  float nb_zones = 100;
  std::vector<const BiomeData*> biomes;
  int iterations = 1000;  // placement attempts per object group
  Material walls_mat;
  // The action and group of every water zone's drink surface.
  const SAction* water_action = nullptr;
  const GroupData* water_group = nullptr;

  Ref<GameObject> world;                // root "World" of the zones and walls
  std::vector<Ref<BiomeZone>> zones;    // in cell order
  std::vector<Ref<GameObject>> points;  // every distinct corner object
  std::vector<Ref<GameObject>> walls;

  // Corner objects by exact position, so that neighbouring zones share them.
  struct ExactLess {
    bool operator()(const glm::vec3& a, const glm::vec3& b) const {
      if (a.x != b.x) return a.x < b.x;
      if (a.y != b.y) return a.y < b.y;
      return a.z < b.z;
    }
  };
  std::map<glm::vec3, Ref<GameObject>, ExactLess> points_link;

  static WorldGenerator* Get();

  void GeneratedOrLoadWorld();
  void GenerateRandomWorld();  // a new random seed
  void GenerateRandomWorld(int world_seed);
  void SaveWorld();

  // ---- Steps, usable one by one ----
  void ClearWorld();
  void GenerateZones();
  void FixStartingZone();
  void GenerateAllTerrain();
  void ClearTerrain();
  void GenerateWalls();
  void GenerateAllBiomesObjects();
  void ClearAllBiomes();
  void GenerateAllUID();
  void GenerateNavmesh();

  bool AreZonesGenerated() const;
  GameObject* GenerateWall(const glm::vec3& edge_pos, float sizeX, float sizeY, float sizeZ);
  const BiomeData* GetRandomBiome() const;
  BiomeZone* AddZone(const glm::vec3& site);
  GameObject* AddEdgePoint(GameObject* parent, const glm::vec3& pos);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static inline WorldGenerator* _instance = nullptr;
};

}  // namespace hollowfen::worldgen
