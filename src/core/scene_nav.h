#pragma once
// Moves the player between maps. Going through an exit saves the game first,
// so a later load resumes at that exit's entry of the next map.
#include <string>

namespace hollowfen {

class SceneNav {
 public:
  // With a record loaded and a name given: the record names the destination
  // scene and entry, the game is saved, and the scene changes.
  static void GoToLevel(const std::string& level_name, int entry_index);
  static void GoTo(const std::string& scene);
  static void RestartLevel();
  static std::string GetCurrentScene();
  static bool DoSceneExist(const std::string& scene);
};

}  // namespace hollowfen
