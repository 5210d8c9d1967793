#include "app/game_runner.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "core/the_game.h"
#include "platform/asset_database.h"
#include "platform/content_error.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "save/player_data.h"

namespace hollowfen {

namespace {

std::filesystem::path ContentRoot(const Options& o) {
  return o.content_dir.empty() ? std::filesystem::path(HOLLOWFEN_DEFAULT_CONTENT) : std::filesystem::path(o.content_dir);
}

long FrameCount(const Options& o) {
  if (o.frames) return *o.frames;
  double seconds = o.seconds ? *o.seconds : 10.0;
  return static_cast<long>(std::nearbyint(seconds / o.dt));
}

void PrintSummary(const std::string& scene, long frames, double seconds) {
  PlayerData* r = PlayerData::Get();
  std::printf("hollowfen: scene %s, %ld frames, %.3f s, day %d, day_time %.4f\n", scene.c_str(), frames, seconds,
              r ? r->day : 0, r ? static_cast<double>(r->day_time) : 0.0);
}

}  // namespace

int RunHeadless(const Options& o) {
  if (!o.data_dir.empty()) Files::SetDataFolder(o.data_dir);
  Log::SetFile(Files::DataFolder() / "hollowfen.log");

  try {
    AssetDatabase::Load(ContentRoot(o));
  } catch (const ContentError& e) {
    std::fprintf(stderr, "hollowfen: %s\n", e.what());
    return 1;
  }

  std::unique_ptr<InputScript> script;
  if (!o.input_file.empty()) {
    try {
      script = std::make_unique<InputScript>(InputScript::FromFile(o.input_file));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "hollowfen: %s\n", e.what());
      return 2;
    }
  }
  Input::SetScreenSize(o.screen_width, o.screen_height);

  const std::string scene = o.scene.empty() ? kDefaultScene : o.scene;
  if (!SceneManager::Exists(scene)) {
    std::fprintf(stderr, "hollowfen: no scene named \"%s\"\n", scene.c_str());
    return 2;
  }
  SceneManager::Load(scene);

  const long frames = FrameCount(o);
  const float dt = static_cast<float>(o.dt);
  double t = 0;
  for (long i = 0; i < frames; ++i) {
    t += dt;
    Input::BeginFrame();
    if (script) script->Feed(t);
    SceneManager::Frame(dt);
  }
  if (o.save_at_end) {
    if (TheGame* game = TheGame::Get()) game->Save();
  }
  PrintSummary(SceneManager::CurrentName(), frames, t);
  SceneManager::Unload();
  return 0;
}

}  // namespace hollowfen
