#pragma once
// The small world-generation content of tests/fixtures/worldgen, loaded once
// per test program, and a zone built on a given polygon.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/asset_database.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "worldgen/biome_data.h"
#include "worldgen/biome_zone.h"

namespace worldgen_test {

inline void LoadContent() {
  static bool loaded = false;
  if (loaded && hollowfen::AssetDatabase::FindTemplate("stone")) return;
  hollowfen::AssetDatabase::Load(HOLLOWFEN_FIXTURES "/worldgen");
  loaded = true;
}

inline const hollowfen::Template* Tmpl(const std::string& name) {
  LoadContent();
  return hollowfen::AssetDatabase::FindTemplate(name);
}

// A 40 by 25 rectangle (area 1000) around the origin, clockwise seen from above
// as the Voronoi borders are.
inline std::vector<glm::vec3> Rectangle(float half_x = 20, float half_z = 12.5f) {
  return {{-half_x, 0, half_z}, {half_x, 0, half_z}, {half_x, 0, -half_z}, {-half_x, 0, -half_z}};
}

inline hollowfen::worldgen::BiomeZone* MakeZone(hollowfen::Scene& scene, const std::vector<glm::vec3>& corners,
                                                const hollowfen::worldgen::BiomeData* data, int seed,
                                                glm::vec3 site = glm::vec3(0.0f)) {
  hollowfen::GameObject* corner_root = scene.CreateObject("corners");
  hollowfen::GameObject* go = scene.CreateObject("zone");
  go->transform().SetPosition(site);
  auto* zone = go->AddComponent<hollowfen::worldgen::BiomeZone>();
  zone->data = data;
  zone->seed = seed;
  for (const glm::vec3& c : corners) {
    hollowfen::GameObject* e = scene.CreateObject("edge", corner_root);
    e->transform().SetPosition(c);
    zone->points.push_back(e);
  }
  return zone;
}

// Distance from p to the nearest side line (infinite) of the polygon, in x-z.
inline float NearestSideLine(const glm::vec3& p, const std::vector<glm::vec3>& poly) {
  float best = 1e30f;
  for (size_t i = 0; i < poly.size(); ++i) {
    glm::vec2 a(poly[i].x, poly[i].z), b(poly[(i + 1) % poly.size()].x, poly[(i + 1) % poly.size()].z);
    glm::vec2 d = glm::normalize(b - a), q(p.x - a.x, p.z - a.y);
    best = std::min(best, std::abs(d.x * q.y - d.y * q.x));
  }
  return best;
}

}  // namespace worldgen_test
