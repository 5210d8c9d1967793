/*
 * Builds a world from one seed and tears it down again. GenerateRandomWorld runs the steps in a
 * fixed order: the zones come first because floors, objects and ids are made by walking the zone
 * list, and the navigation mesh comes after everything it has to take in. The steps share the
 * zone, corner and wall lists and the global Random stream, which GenerateZones seeds, so an
 * added, dropped or reordered draw changes the world that a stored seed gives.
 */
#include "worldgen/world_generator.h"

#include <climits>
#include <cmath>
#include <unordered_set>

#include "actions/s_action.h"
#include "core/the_game.h"
#include "data/group_data.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/box_collider.h"
#include "platform/random.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "save/player_data.h"
#include "worldgen/biome_data.h"
#include "worldgen/biome_zone.h"
#include "worldgen/voronoi.h"

namespace hollowfen::worldgen {

// Generates before TheGame starts, so the world stands when the player is placed.
HF_REGISTER_COMPONENT(WorldGenerator, -950, HF_FIELD(mode), HF_FIELD(seed), HF_FIELD_IN(map_size, 0, 2000),
                      HF_FIELD_IN(nb_zones, 0, 10000), HF_FIELD(biomes), HF_FIELD_IN(iterations, 0, 100000),
                      HF_FIELD(walls_mat), HF_FIELD(water_action), HF_FIELD(water_group), HF_FIELD(world),
                      HF_FIELD(zones), HF_FIELD(points), HF_FIELD(walls))

namespace {

// Seeds span every int but the largest.
int DrawSeed() { return Random::Range(INT_MIN, INT_MAX); }

}  // namespace

// Looks the generator up in the current scene when asked before Awake has set the pointer. The
// result is null without a scene or without a generator in it.
WorldGenerator* WorldGenerator::Get() {
  if (!_instance) {
    if (Scene* scene = Scene::Current()) _instance = scene->FindObjectOfType<WorldGenerator>();
  }
  return _instance;
}

void WorldGenerator::Awake() { _instance = this; }

void WorldGenerator::OnDestroy() {
  // Only the registered generator clears the pointer, so destroying an older one leaves a newer
  // one registered.
  if (_instance == this) _instance = nullptr;
}

// Everything happens in this one step, so every generated object has its id
// before its own first frame (where it reads the player record).
void WorldGenerator::Start() {
  if (mode != WorldGeneratorMode::Runtime) return;
  TheGame* game = TheGame::Get();
  if (game) game->PauseScripts();
  // The black screen of the HUD covers this once the HUD has one.
  GeneratedOrLoadWorld();
  if (game) game->UnpauseScripts();
}

void WorldGenerator::GeneratedOrLoadWorld() {
  PlayerData* record = PlayerData::Get();
  // A record that already has a world supplies its seed, which rebuilds that world; otherwise a
  // fresh seed is drawn and SaveWorld stores it at the end.
  if (record && record->IsWorldGenerated()) GenerateRandomWorld(record->world_seed);
  else GenerateRandomWorld(DrawSeed());
}

void WorldGenerator::GenerateRandomWorld() { GenerateRandomWorld(DrawSeed()); }

void WorldGenerator::GenerateRandomWorld(int world_seed) {
  // Set before the steps run, since GenerateZones seeds Random from this field and SaveWorld
  // copies it to the record.
  seed = world_seed;
  ClearWorld();
  GenerateZones();
  GenerateAllTerrain();
  GenerateWalls();
  GenerateAllBiomesObjects();
  GenerateAllUID();
  GenerateNavmesh();
  SaveWorld();
}

void WorldGenerator::SaveWorld() {
  if (PlayerData* record = PlayerData::Get()) record->world_seed = seed;
}

void WorldGenerator::ClearWorld() {
  zones.clear();
  points.clear();
  points_link.clear();
  walls.clear();
  // Taken as a copy, so the loop does not walk the live child list while children are being
  // destroyed. These are the corner objects, but any other child of the generator goes too.
  const std::vector<Transform*> children = transform().children();
  for (size_t i = children.size(); i-- > 0;) scene().DestroyImmediate(&children[i]->gameObject());
  // The root is created without the generator as its parent, so the loop above does not reach it.
  // Zones and walls hang below it.
  if (GameObject* w = world.get()) scene().DestroyImmediate(w);
  world = nullptr;
}

void WorldGenerator::GenerateZones() {
  ClearWorld();
  // Seeding here, and not in the caller, lets this step reproduce the same zones when it is run
  // alone.
  Random::InitState(seed);
  Voronoi::Generate(map_size, nb_zones);
  world = scene().CreateObject("World");

  std::vector<Ref<BiomeZone>> new_zones;
  std::vector<Ref<GameObject>> all_points;
  std::unordered_set<const GameObject*> listed;
  for (const VoronoiCell& cell : Voronoi::cells) {
    // Fewer than three corners make no polygon. The cell is skipped before any draw, so it uses up
    // nothing from the random stream.
    if (cell.borderCoordinates.size() < 3) continue;
    BiomeZone* zone = AddZone(cell.sitePos);
    const BiomeData* biome = GetRandomBiome();
    zone->data = biome;
    if (biome) zone->gameObject().name = biome->id;
    zone->iterations = iterations;
    zone->seed = DrawSeed();
    for (const glm::vec3& p : cell.borderCoordinates) {
      GameObject* corner = AddEdgePoint(&gameObject(), p);
      zone->points.push_back(corner);
      // Neighbouring cells get the same corner object back from AddEdgePoint; the set keeps it
      // from being listed twice.
      if (listed.insert(corner).second) all_points.push_back(corner);
    }
    new_zones.push_back(zone);
  }
  zones = std::move(new_zones);
  points = std::move(all_points);
  // Needs the new list in `zones`, and makes the last draw of this step.
  FixStartingZone();
}

// Draws by weight: with weights 1 and 3 the total is 4, and r = 2.5 passes the first biome, drops
// to 1.5 and falls within the second. Null entries are ignored. The result is null when the list
// has no biome or all weights are 0, and GenerateZones then leaves the zone without data.
const BiomeData* WorldGenerator::GetRandomBiome() const {
  float total = 0;
  for (const BiomeData* b : biomes)
    if (b) total += b->probability;
  float r = Random::Range(0.0f, total);
  for (const BiomeData* b : biomes) {
    if (!b) continue;
    if (r < b->probability) return b;
    r -= b->probability;
  }
  return nullptr;
}

BiomeZone* WorldGenerator::AddZone(const glm::vec3& site) {
  GameObject* go = scene().CreateObject("zone", world.get());
  go->transform().SetPosition(site);
  return go->AddComponent<BiomeZone>();
}

GameObject* WorldGenerator::AddEdgePoint(GameObject* parent, const glm::vec3& pos) {
  // The match is exact, with no tolerance: corners that differ in the last bit become two objects.
  // An entry whose object is gone is replaced below.
  auto it = points_link.find(pos);
  if (it != points_link.end()) {
    if (GameObject* existing = it->second.get()) return existing;
  }
  GameObject* go = scene().CreateObject("edge", parent);
  go->transform().SetPosition(pos);
  points_link[pos] = go;
  return go;
}

void WorldGenerator::FixStartingZone() {
  std::vector<const BiomeData*> starting;
  for (const BiomeData* b : biomes)
    if (b && b->starting_zone) starting.push_back(b);
  const BiomeData* start = nullptr;
  // Drawn even if the nearest zone turns out to have a starting biome already; no draw is made
  // when no biome is marked as starting.
  if (!starting.empty()) start = starting[static_cast<size_t>(Random::Range(0, static_cast<int>(starting.size())))];

  const GameLinks& links = TheGame::Links();
  const glm::vec3 reference = links.player_position ? links.player_position() : glm::vec3(0.0f);
  BiomeZone* nearest = nullptr;
  // Also the search limit: a zone 999 or more away from the reference is not taken.
  float best = 999.0f;
  for (const Ref<BiomeZone>& ref : zones) {
    BiomeZone* zone = ref.get();
    if (!zone) continue;
    const float d = glm::distance(zone->transform().position(), reference);
    if (d < best) {
      best = d;
      nearest = zone;
    }
  }
  if (!nearest || !start || (nearest->data && nearest->data->starting_zone)) return;
  // Only the biome and the name change; the zone keeps its seed and its corners.
  nearest->data = start;
  nearest->gameObject().name = start->id;
}

bool WorldGenerator::AreZonesGenerated() const { return !zones.empty() && static_cast<bool>(world); }

void WorldGenerator::GenerateAllTerrain() {
  if (!AreZonesGenerated()) return;
  for (const Ref<BiomeZone>& ref : zones) {
    if (BiomeZone* zone = ref.get()) {
      // Copied again because the field may have changed since GenerateZones when the steps are run
      // one by one.
      zone->iterations = iterations;
      zone->GenerateTerrain();
    }
  }
}

// Takes the walls down along with the floors, so GenerateAllTerrain alone does not bring
// everything back; GenerateWalls is needed too.
void WorldGenerator::ClearTerrain() {
  for (const Ref<BiomeZone>& ref : zones)
    if (BiomeZone* zone = ref.get()) zone->ClearTerrain();
  for (const Ref<GameObject>& w : walls)
    if (GameObject* go = w.get()) scene().DestroyImmediate(go);
  walls.clear();
}

void WorldGenerator::GenerateWalls() {
  if (!AreZonesGenerated()) return;
  for (const Ref<GameObject>& w : walls)
    if (GameObject* go = w.get()) scene().DestroyImmediate(go);
  walls.clear();
  const float m = map_size;
  // With map_size 200 this wall is centred at x = 210, covers x from 200 to 220 and runs from -220
  // to 220 on z. The extra 40 closes the corners, as the two z walls span only -200 to 200 on x.
  walls.push_back(GenerateWall(glm::vec3(m, 0.0f, 0.0f), 20.0f, 20.0f, 2.0f * m + 40.0f));
  walls.push_back(GenerateWall(glm::vec3(-m, 0.0f, 0.0f), 20.0f, 20.0f, 2.0f * m + 40.0f));
  walls.push_back(GenerateWall(glm::vec3(0.0f, 0.0f, m), 2.0f * m, 20.0f, 20.0f));
  walls.push_back(GenerateWall(glm::vec3(0.0f, 0.0f, -m), 2.0f * m, 20.0f, 20.0f));
}

// A static box just outside the map edge: pushed outward by half its size.
GameObject* WorldGenerator::GenerateWall(const glm::vec3& edge_pos, float sizeX, float sizeY, float sizeZ) {
  GameObject* wall = scene().CreateObject("wall", world.get());
  const float length = std::sqrt(edge_pos.x * edge_pos.x + edge_pos.y * edge_pos.y + edge_pos.z * edge_pos.z);
  const glm::vec3 dir = length > 0.00001f ? edge_pos / length : glm::vec3(0.0f);
  wall->transform().SetPosition(edge_pos + glm::vec3(dir.x * sizeX / 2.0f, 0.0f, dir.z * sizeZ / 2.0f));
  wall->transform().SetLocalScale(glm::vec3(sizeX, sizeY, sizeZ));
  auto* filter = wall->AddComponent<MeshFilter>();
  filter->primitive = PrimitiveType::Box;
  wall->AddComponent<MeshRenderer>()->materials = {walls_mat};
  wall->AddComponent<BoxCollider>();
  return wall;
}

void WorldGenerator::ClearAllBiomes() {
  for (const Ref<BiomeZone>& ref : zones)
    if (BiomeZone* zone = ref.get()) zone->ClearBiomeObjects();
}

void WorldGenerator::GenerateAllBiomesObjects() {
  // Removes earlier objects first, so running this step again does not scatter a second set over
  // them.
  ClearAllBiomes();
  for (const Ref<BiomeZone>& ref : zones) {
    if (BiomeZone* zone = ref.get()) {
      zone->iterations = iterations;
      zone->GenerateBiomeObjects();
    }
  }
}

void WorldGenerator::GenerateAllUID() {
  for (const Ref<BiomeZone>& ref : zones)
    if (BiomeZone* zone = ref.get()) zone->GenerateBiomeUID();
}

// The scene's navigation mesh, baked from its static, non-trigger colliders.
void WorldGenerator::GenerateNavmesh() { scene().Service<NavMesh>().BakeFromScene(); }

}  // namespace hollowfen::worldgen
