/*
 * Registers the fields of the biome assets and their spawn entries with reflection, which knows
 * them only through these lists.
 */
#include "worldgen/biome_data.h"

#include "platform/template.h"

namespace hollowfen::worldgen {

HF_REGISTER_STRUCT(BiomeSpawn, HF_FIELD(object), HF_FIELD(probability))
HF_REGISTER_ASSET(BiomeSpawnData, Asset, HF_FIELD(density), HF_FIELD(variance), HF_FIELD(spawns))
HF_REGISTER_ASSET(BiomeData, Asset, HF_FIELD(id), HF_FIELD(probability), HF_FIELD(starting_zone),
                  HF_FIELD(floor_material), HF_FIELD(elevation), HF_FIELD(is_water), HF_FIELD(spawns))

}  // namespace hollowfen::worldgen
