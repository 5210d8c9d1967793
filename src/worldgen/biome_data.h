#pragma once
// The biome definitions of a generated world: what a zone's floor looks like,
// how high it lies, whether it is water, and which object groups are scattered
// over it. Content: content/Biomes/*.json with "type" BiomeData or
// BiomeSpawnData.
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/reflection.h"
#include "platform/render/material.h"

namespace hollowfen {
class Template;
}

namespace hollowfen::worldgen {

// One template of a spawn group and its weight within the group.
struct BiomeSpawn {
  HF_STRUCT_TYPE(BiomeSpawn)
  const Template* object = nullptr;
  float probability = 1;
};

// A group of objects scattered together: `density` and `variance` set how many
// and how far apart (see BiomeZone::SpawnBiomeGroup).
class BiomeSpawnData : public Asset {
 public:
  HF_ASSET_TYPE(BiomeSpawnData)
  float density = 50;
  float variance = 50;
  std::vector<BiomeSpawn> spawns;
};

class BiomeData : public Asset {
 public:
  HF_ASSET_TYPE(BiomeData)
  std::string id;
  float probability = 0;       // weight when the generator picks biomes
  bool starting_zone = false;  // may be the zone where the player starts
  Material floor_material;
  float elevation = 0;  // top of the floor; objects stand on it
  bool is_water = false;
  std::vector<const BiomeSpawnData*> spawns;
};

}  // namespace hollowfen::worldgen
