// The zone's terrain: the floor prism, water, and the polygon tests.
#include "worldgen/biome_zone.h"

#include <cmath>
#include <memory>

#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "world/selectable.h"
#include "worldgen/biome_data.h"
#include "worldgen/world_gen_tool.h"
#include "worldgen/world_generator.h"

namespace hollowfen::worldgen {

HF_REGISTER_COMPONENT(BiomeZone, 0, HF_FIELD(data), HF_FIELD(seed), HF_FIELD_IN(iterations, 0, 100000),
                      HF_FIELD(points), HF_FIELD(floor))

bool BiomeZone::use_index = true;

namespace {

// A vector of almost no length gives zero instead of a division by nearly nothing.
glm::vec3 Normalized(const glm::vec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.00001f ? v / length : glm::vec3(0.0f);
}

}  // namespace

// Corners whose object is gone are skipped, so the result can be shorter than `points`.
std::vector<glm::vec3> BiomeZone::Polygon() const {
  std::vector<glm::vec3> polygon;
  polygon.reserve(points.size());
  for (const Ref<GameObject>& p : points)
    if (GameObject* go = p.get()) polygon.push_back(go->transform().position());
  return polygon;
}

// The floor is one child, so a second one means that a spawn group exists. The water objects hang
// below the floor and do not count.
bool BiomeZone::AreObjectsGenerated() const { return transform().childCount() > 1; }

void BiomeZone::DestroyChildren(const GameObject* keep) {
  // A copy, so that destroying children cannot disturb the loop.
  const std::vector<Transform*> children = transform().children();
  for (size_t i = children.size(); i-- > 0;) {
    GameObject* child = &children[i]->gameObject();
    if (child != keep) scene().DestroyImmediate(child);
  }
}

void BiomeZone::ClearTerrain() {
  DestroyChildren(nullptr);
  floor = nullptr;
}

void BiomeZone::GenerateTerrain() {
  // Once groups exist the terrain is left alone, as ClearTerrain would destroy them too. A zone
  // with only a floor is rebuilt.
  if (AreObjectsGenerated()) return;
  ClearTerrain();
  if (!data) return;
  gameObject().name = data->id;

  // The top lies at the biome's elevation and the bottom at a fixed local height of -10. The
  // object is activated only after its material and layer are final.
  GameObject* floor_object = CreateMeshChild("floor", &gameObject(), kFloorLayer, 0.0f, -10.0f, true, false);
  floor_object->GetComponent<MeshRenderer>()->materials = {data->floor_material};
  if (data->is_water) floor_object->layer = kWaterLayer;
  floor_object->SetActive(true);
  floor = floor_object;
  if (data->is_water) MakeWater(floor_object);
}

// Both volumes are invisible copies of the floor shape. At elevation 0 the solid one spans -10 to
// 5, and the trigger spans -1 to 1.
void BiomeZone::MakeWater(GameObject* floor_object) {
  // Keeps walkers out of the water.
  CreateMeshChild("water-collider", floor_object, kWaterLayer, 5.0f, -10.0f, false, false)->SetActive(true);
  // The surface the player drinks from: a selectable the player walks up to.
  GameObject* drink = CreateMeshChild("water-drink", floor_object, kWaterLayer, 1.0f, -1.0f, false, true);
  auto* select = drink->AddComponent<Selectable>();
  select->surface = true;
  if (const WorldGenerator* generator = WorldGenerator::Get()) {
    if (generator->water_action) select->actions = {generator->water_action};
    if (generator->water_group) select->groups = {generator->water_group};
  }
  // Woken last, when its surface flag, actions and groups are already in place.
  drink->SetActive(true);
}

// A static child at its parent's place with a floor-shaped mesh and a convex collider.
GameObject* BiomeZone::CreateMeshChild(const char* name, GameObject* parent, int layer, float offset, float bottom,
                                       bool visible, bool trigger) {
  GameObject* go = scene().CreateObject(name, parent);
  // Switched off before any component is added, so none wakes half configured; the caller must
  // activate the object.
  go->SetActive(false);
  go->layer = layer;
  go->transform().SetLocalPosition(glm::vec3(0.0f));
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  CreateFloorMesh(*mesh, offset, bottom);
  go->AddComponent<MeshFilter>()->SetMesh(mesh);
  go->AddComponent<MeshRenderer>()->SetEnabled(visible);
  auto* collider = go->AddComponent<MeshCollider>();
  collider->convex = true;
  collider->is_trigger = trigger;
  collider->SetMesh(mesh);
  return go;
}

// Expects an empty mesh and this order of calls: AddMeshEdge finds the top face in the first half
// of the vertices and the bottom face in the second.
void BiomeZone::CreateFloorMesh(Mesh& mesh, float offset, float bottom) const {
  const float elevation = data ? data->elevation : 0.0f;
  AddMeshFace(mesh, glm::vec3(0.0f, 1.0f, 0.0f), elevation + offset, true);
  AddMeshFace(mesh, glm::vec3(0.0f, -1.0f, 0.0f), bottom, true);
  AddMeshEdge(mesh);
  mesh.RecalculateBounds();
}

// The mean of the corners in world space, not the centre of the area; a zone without corners gives
// the origin.
glm::vec3 BiomeZone::FindZoneCenter() const {
  const std::vector<glm::vec3> polygon = Polygon();
  glm::vec3 sum(0.0f);
  for (const glm::vec3& p : polygon) sum += p;
  return polygon.empty() ? sum : sum / static_cast<float>(polygon.size());
}

// A fan around the zone centre, facing up or down.
void BiomeZone::AddMeshFace(Mesh& mesh, const glm::vec3& normal, float height, bool local) const {
  const std::vector<glm::vec3> polygon = Polygon();
  // Only x and z are made relative to the zone. The height is used as given, so in a local mesh it
  // counts from the zone's own height.
  const glm::vec3 origin = local ? transform().position() : glm::vec3(0.0f);
  const glm::vec3 center = FindZoneCenter();
  const auto base = static_cast<uint32_t>(mesh.vertices.size());
  mesh.vertices.emplace_back(center.x - origin.x, height, center.z - origin.z);
  for (const glm::vec3& p : polygon) mesh.vertices.emplace_back(p.x - origin.x, height, p.z - origin.z);
  // Resizing fills only the vertices just added, so the normals of an earlier face stay as they
  // are.
  mesh.normals.resize(mesh.vertices.size(), normal);
  const auto n = static_cast<uint32_t>(polygon.size());
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t a = base + 1 + i;
    // The modulo closes the fan: with four corners and base 0 the last upward triangle is 0, 4, 1.
    // The downward face swaps the two corners to reverse its winding.
    const uint32_t b = base + 1 + (i + 1) % n;
    if (normal.y > 0.0f) mesh.triangles.insert(mesh.triangles.end(), {base, a, b});
    else mesh.triangles.insert(mesh.triangles.end(), {base, b, a});
  }
}

// The side walls between the top face and the bottom face, with hard edges:
// four vertices per side sharing the side's outward normal.
void BiomeZone::AddMeshEdge(Mesh& mesh) const {
  // An empty polygon leaves just the two face centres, which have no sides to build.
  if (mesh.vertices.size() < 4) return;
  // Each face holds a centre and n corners. Four corners make 10 vertices, so n is 10 / 2 - 1 = 4;
  // the top corners are 1 to 4, the bottom centre is 5 and the bottom corners start at n + 2 = 6.
  const size_t n = mesh.vertices.size() / 2 - 1;
  const glm::vec3 center = mesh.vertices[0];
  auto horizontal_dir = [&](const glm::vec3& p) { return Normalized(glm::vec3(p.x - center.x, 0.0f, p.z - center.z)); };
  for (size_t i = 0; i < n; ++i) {
    const size_t next = (i + 1) % n;
    // These are copies, not references, because the insert below can move the vertex storage.
    const glm::vec3 top_i = mesh.vertices[1 + i];
    const glm::vec3 bottom_i = mesh.vertices[n + 2 + i];
    const glm::vec3 top_next = mesh.vertices[1 + next];
    const glm::vec3 bottom_next = mesh.vertices[n + 2 + next];
    // The direction halfway between those from the centre to the side's two corners. It is square
    // to the side when both corners are equally far from the centre.
    const glm::vec3 normal = Normalized(horizontal_dir(top_i) + horizontal_dir(top_next));
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), {top_i, bottom_i, top_next, bottom_next});
    mesh.normals.resize(mesh.vertices.size(), normal);
    mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
  }
}

bool BiomeZone::IsInsideZone(const glm::vec3& pos) const { return WorldGenTool::IsPointInPolygon(pos, Polygon()); }

bool BiomeZone::IsNearPolyEdge(const glm::vec3& pos, float size) const {
  // A size below 0.01 turns the edge test off. Otherwise the modulo below includes the border from
  // the last corner back to the first.
  if (size < 0.01f) return false;
  const std::vector<glm::vec3> polygon = Polygon();
  for (size_t i = 0; i < polygon.size(); ++i)
    if (WorldGenTool::GetEdgeDist(pos, polygon[i], polygon[(i + 1) % polygon.size()]) < size) return true;
  return false;
}

}  // namespace hollowfen::worldgen
