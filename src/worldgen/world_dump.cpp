/*
 * Turns a generated world into a single line of JSON and writes it to a file. WorldDumpJson
 * gathers the sites, the generator's zones and its walls, passing each live zone to ZoneJson, and
 * WriteWorldDump sends the finished string to disk. The sites are read from Voronoi's static list
 * and not from the generator, so they belong to the same world as the zones only until Voronoi
 * generates again.
 */
#include "worldgen/world_dump.h"

#include <charconv>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/template.h"
#include "save/unique_id.h"
#include "worldgen/biome_data.h"
#include "worldgen/biome_zone.h"
#include "worldgen/voronoi.h"
#include "worldgen/world_generator.h"

namespace hollowfen::worldgen {

namespace {

using json = nlohmann::ordered_json;

// The shortest decimal that reads back as the same float, as a double, so the
// file says 12.5 rather than 12.49999904632568.
double Short(float v) {
  char buf[32];
  // to_chars writes no terminator, so one byte is held back for the one strtod needs.
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf) - 1, v);
  if (ec != std::errc()) return v;
  *end = '\0';
  // Parsing the short text as a double is the point: returning 0.1f directly would widen it to
  // 0.10000000149011612.
  return std::strtod(buf, nullptr);
}

json XZ(const glm::vec3& p) { return json::array({Short(p.x), Short(p.z)}); }
json XYZ(const glm::vec3& p) { return json::array({Short(p.x), Short(p.y), Short(p.z)}); }

json ZoneJson(const BiomeZone& zone) {
  json objects = json::array();
  for (size_t i = 0; i < zone.spawned_items.size(); ++i) {
    const GameObject* go = zone.spawned_items[i].get();
    // Objects gone since the scatter are left out, so an index in "objects" can differ from the
    // one in spawned_items.
    if (!go) continue;
    // The two lists run in parallel; past the end of the shorter one the object's own name stands
    // in.
    const Template* tmpl = i < zone.spawned_templates.size() ? zone.spawned_templates[i] : nullptr;
    const UniqueID* uid = go->GetComponentInChildren<UniqueID>(true);
    objects.push_back({{"template", tmpl ? tmpl->name : go->name},
                       {"pos", XYZ(go->transform().position())},
                       {"uid", uid ? uid->unique_id : std::string()}});
  }
  json polygon = json::array();
  for (const glm::vec3& p : zone.Polygon()) polygon.push_back(XZ(p));
  return {{"site", XZ(zone.transform().position())},
          {"biome", zone.data ? zone.data->id : std::string()},
          {"seed", zone.seed},
          {"polygon", std::move(polygon)},
          {"objects", std::move(objects)}};
}

}  // namespace

std::string WorldDumpJson(const WorldGenerator& generator) {
  json sites = json::array();
  for (const glm::vec3& s : Voronoi::sites) sites.push_back(XZ(s));
  json zones = json::array();
  for (const Ref<BiomeZone>& z : generator.zones)
    if (const BiomeZone* zone = z.get()) zones.push_back(ZoneJson(*zone));
  json walls = json::array();
  for (const Ref<GameObject>& w : generator.walls)
    if (const GameObject* wall = w.get())
      walls.push_back({{"center", XYZ(wall->transform().position())}, {"size", XYZ(wall->transform().lossyScale())}});
  json out = {{"seed", generator.seed},
              {"map_size", Short(generator.map_size)},
              {"sites", std::move(sites)},
              {"zones", std::move(zones)},
              {"walls", std::move(walls)}};
  return out.dump() + "\n";
}

bool WriteWorldDump(const WorldGenerator& generator, const std::filesystem::path& file, std::string* error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out << WorldDumpJson(generator);
  // Buffered data may fail only when it reaches the disk, so the stream is flushed before its
  // state decides the result.
  if (out) out.flush();
  if (out) return true;
  if (error) *error = "cannot write " + file.string();
  return false;
}

}  // namespace hollowfen::worldgen
