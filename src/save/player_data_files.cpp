// The record operations on save files, on top of SaveSystem.
#include <utility>

#include "platform/log.h"
#include "save/player_data.h"
#include "save/save_system.h"

namespace hollowfen {

PlayerData* PlayerData::Load(const std::string& name) {
  if (!player_data) {
    SaveSystem::Load(name);
    player_data = SaveSystem::TakeSaved();
    if (!player_data) player_data = std::make_unique<PlayerData>(name);
  }
  if (player_data->version == "0.01") {
    // Such a save starts over. The file layer keeps the old record, as it
    // keeps any record it read, so the repair must not destroy it.
    const std::string filename = player_data->filename;
    SaveSystem::Release(std::move(player_data));
    player_data = std::make_unique<PlayerData>(filename);
  }
  player_data->FixData();
  PlayerData* record = Get();  // FixData may have replaced it
  if (!SaveSystem::IsPlainName(record->filename)) {
    // Saving under such a name would fail every time, for good.
    const std::string fallback = SaveSystem::IsPlainName(name) ? name : "player";
    Log::Warning("Save \"" + fallback + "\": field \"filename\" is not a plain name; it becomes \"" + fallback + "\"");
    record->filename = fallback;
  }
  return record;
}

PlayerData* PlayerData::LoadLast() {
  std::string last = SaveSystem::GetLastSave();
  if (!last.empty() && !SaveSystem::IsPlainName(last)) {
    // Every save would fail under that name, for good.
    Log::Warning("Setting \"last_save\" is not a plain save name; the game uses \"player\"");
    last.clear();
  }
  return Load(last.empty() ? "player" : last);
}

void PlayerData::Save() {
  last_save = DateTime::Now();
  version = VERSION;
  SaveSystem::Save(filename, Get());
}

void PlayerData::Unload() {
  SaveSystem::Release(std::move(player_data));
  SaveSystem::Unload();
}

void PlayerData::Restart() {
  const std::string name = filename;  // `this` may be the record let go below
  SaveSystem::Release(std::move(player_data));
  player_data = std::make_unique<PlayerData>(name);
  player_data->FixData();
}

void PlayerData::Delete() {
  const std::string name = filename;
  SaveSystem::Delete(name);
  SaveSystem::Release(std::move(player_data));
  player_data = std::make_unique<PlayerData>(name);
}

bool PlayerData::IsVersionValid() const { return version == VERSION; }

}  // namespace hollowfen
