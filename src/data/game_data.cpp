/*
 * Registers the tuning fields that content may set and finds the current tuning through the
 * scene's TheData. Get returns null without a manager, and also when the manager holds no data.
 */
#include "data/game_data.h"

#include "data/the_data.h"
#include "platform/audio/audio_clip.h"

namespace hollowfen {

HF_REGISTER_ASSET(GameData, Asset, HF_FIELD(game_time_mult), HF_FIELD(day_light_dir_intensity),
                  HF_FIELD(day_light_ambient_intensity), HF_FIELD(night_light_dir_intensity),
                  HF_FIELD(night_light_ambient_intensity), HF_FIELD(rotate_shadows), HF_FIELD(music_playlist),
                  HF_FIELD(item_take_fx), HF_FIELD(item_select_fx), HF_FIELD(item_merge_fx))

GameData* GameData::Get() {
  TheData* the_data = TheData::Get();
  return the_data ? the_data->data : nullptr;
}

}  // namespace hollowfen
