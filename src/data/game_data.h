#pragma once
// The global tuning, one asset (content/game.json).
#include <vector>

#include "platform/asset.h"
#include "platform/reflection.h"

namespace hollowfen {

class AudioClip;

class GameData : public Asset {
 public:
  HF_ASSET_TYPE(GameData)
  float game_time_mult = 24;
  float day_light_dir_intensity = 1;
  float day_light_ambient_intensity = 1;
  float night_light_dir_intensity = 0.2f;
  float night_light_ambient_intensity = 0.5f;
  bool rotate_shadows = true;
  std::vector<const AudioClip*> music_playlist;
  const Template* item_take_fx = nullptr;
  const Template* item_select_fx = nullptr;
  const Template* item_merge_fx = nullptr;

  // The data of the scene's TheData.
  static GameData* Get();
};

}  // namespace hollowfen
