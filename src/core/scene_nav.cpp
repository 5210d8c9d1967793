/*
 * Forwards scene changes and scene queries to SceneManager; only GoToLevel also writes the player
 * record.
 */
#include "core/scene_nav.h"

#include "platform/scene_manager.h"
#include "save/player_data.h"

namespace hollowfen {

void SceneNav::GoToLevel(const std::string& level_name, int entry_index) {
  PlayerData* record = PlayerData::Get();
  if (!record || level_name.empty()) return;
  record->current_scene = level_name;
  // TheGame::PlacePlayer reads this after the load: above 0 selects an exit zone, 0 leaves the
  // player unmoved.
  record->current_entry_index = entry_index;
  record->Save();
  GoTo(level_name);
}

void SceneNav::GoTo(const std::string& scene) { SceneManager::Load(scene); }

void SceneNav::RestartLevel() { SceneManager::Reload(); }

std::string SceneNav::GetCurrentScene() { return SceneManager::CurrentName(); }

bool SceneNav::DoSceneExist(const std::string& scene) { return SceneManager::Exists(scene); }

}  // namespace hollowfen
