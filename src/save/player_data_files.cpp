// PLACEHOLDER (lead): lets the programs link until the save-file helper writes the
// real file layer here. Replace this whole file.
#include "save/player_data.h"

namespace hollowfen {

PlayerData* PlayerData::Load(const std::string& name) {
  if (!Get()) SetLoaded(std::make_unique<PlayerData>(name));
  Get()->FixData();
  return Get();
}
PlayerData* PlayerData::LoadLast() { return Load("player"); }
void PlayerData::Save() {}
void PlayerData::Unload() { player_data.reset(); }
void PlayerData::Restart() {}
void PlayerData::Delete() {}
bool PlayerData::IsVersionValid() const { return version == VERSION; }

}  // namespace hollowfen
