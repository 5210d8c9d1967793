#pragma once
// The generated world as JSON, for tools and tests:
//   {"seed": int, "map_size": float, "sites": [[x, z], ...],
//    "zones": [{"site": [x, z], "biome": id, "seed": int, "polygon": [[x, z], ...],
//               "objects": [{"template": name, "pos": [x, y, z], "uid": string}, ...]}, ...],
//    "walls": [{"center": [x, y, z], "size": [x, y, z]}, ...]}
// Sites are every Voronoi site in draw order, the four far sites last. Floats
// are written with the fewest digits that read back as the same float.
#include <filesystem>
#include <string>

namespace hollowfen::worldgen {

class WorldGenerator;

std::string WorldDumpJson(const WorldGenerator& generator);
// False, with the reason in *error, when the file cannot be written.
bool WriteWorldDump(const WorldGenerator& generator, const std::filesystem::path& file, std::string* error);

}  // namespace hollowfen::worldgen
