/*
 * Registers the fields of the lighting and scene settings structs for reflection; nav_cell_size,
 * nav_cell_height and nav_tile_size also carry numeric bounds, such as 0.05 to 10 for
 * nav_cell_size, while the other fields have none.
 */
#include "platform/scene_desc.h"

namespace hollowfen {

HF_REGISTER_STRUCT(LightingDesc, HF_FIELD(ambient_intensity), HF_FIELD(ambient_color), HF_FIELD(light_intensity),
                   HF_FIELD(light_color), HF_FIELD(light_rotation), HF_FIELD(shadow_strength), HF_FIELD(fog_color),
                   HF_FIELD(fog_density), HF_FIELD(sky_color))

HF_REGISTER_STRUCT(SceneSettings, HF_FIELD(agent_radius), HF_FIELD(agent_height), HF_FIELD(agent_climb),
                   HF_FIELD(agent_slope), HF_FIELD_IN(nav_cell_size, 0.05, 10), HF_FIELD_IN(nav_cell_height, 0.01, 10),
                   HF_FIELD_IN(nav_tile_size, 8, 1024), HF_FIELD(gravity))

}  // namespace hollowfen
