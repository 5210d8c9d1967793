#pragma once
// The running scene and scene changes. A change asked for during a frame
// happens at the end of that frame: every object of the old scene is removed,
// then the new scene's objects are created. Static state stays.
#include <string>

namespace hollowfen {

class Scene;

class SceneManager {
 public:
  static Scene* Current();
  static std::string CurrentName();
  static bool Exists(const std::string& name);

  // Replaces the scene now when none is running, else at the end of the frame.
  // False when no scene of that name exists.
  static bool Load(const std::string& name);
  static void Reload();

  // One frame of the current scene, then any scene change that was asked for.
  static void Frame(float dt);
  static void Unload();
};

}  // namespace hollowfen
