#include "app/game_runner.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/content_path.h"
#include "core/the_game.h"
#include "platform/asset_database.h"
#include "platform/content_error.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "save/player_data.h"
#include "worldgen/world_dump.h"
#include "worldgen/world_generator.h"

namespace hollowfen {

namespace {

void PrintSummary(const std::string& scene, long frames, double seconds) {
  PlayerData* r = PlayerData::Get();
  std::printf("hollowfen: scene %s, %ld frames, %.3f s, day %d, day_time %.4f\n", scene.c_str(), frames, seconds,
              r ? r->day : 0, r ? static_cast<double>(r->day_time) : 0.0);
}

}  // namespace

long FrameCount(const Options& o) {
  if (o.frames) return *o.frames;
  double seconds = o.seconds ? *o.seconds : 10.0;
  return static_cast<long>(std::nearbyint(seconds / o.dt));
}

RunStart StartRun(const Options& o) {
  RunStart run;
  // Before the scene loads: the HUD and the controls read it as they come up.
  TheGame::SetMobile(o.touch);
  if (!o.data_dir.empty()) Files::SetDataFolder(o.data_dir);
  Log::SetFile(Files::DataFolder() / "hollowfen.log");

  const std::filesystem::path content = FindContent(o.content_dir);
  if (content.empty()) {
    std::fprintf(stderr,
                 "hollowfen: no content folder found beside the game or under its install prefix; "
                 "give one with --content DIR\n");
    run.exit_code = 1;
    return run;
  }
  try {
    AssetDatabase::Load(content);
  } catch (const ContentError& e) {
    std::fprintf(stderr, "hollowfen: %s\n", e.what());
    run.exit_code = 1;
    return run;
  }

  if (!o.input_file.empty()) {
    try {
      run.script = std::make_unique<InputScript>(InputScript::FromFile(o.input_file));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "hollowfen: %s\n", e.what());
      run.exit_code = 2;
      return run;
    }
  }

  // Without --scene the game resumes in the map of the last save (the one it
  // was saved in, or the one its player was crossing into).
  std::string scene = o.scene;
  if (scene.empty()) {
    const PlayerData* record = PlayerData::LoadLast();
    scene = record && SceneManager::Exists(record->current_scene) ? record->current_scene : kDefaultScene;
  }
  if (!SceneManager::Exists(scene)) {
    std::fprintf(stderr, "hollowfen: no scene named \"%s\"\n", scene.c_str());
    run.exit_code = 2;
    return run;
  }
  SceneManager::Load(scene);
  if (PlayerData* record = PlayerData::Get(); record && o.day_time) record->day_time = static_cast<float>(*o.day_time);
  if (PlayerData* record = PlayerData::Get(); record && o.world_seed) record->world_seed = *o.world_seed;
  return run;
}

void FinishRun(const Options& o, long frames, double seconds) {
  if (o.save_at_end) {
    if (TheGame* game = TheGame::Get()) game->Save();
  }
  PrintSummary(SceneManager::CurrentName(), frames, seconds);
  SceneManager::Unload();
}

namespace {

// A runtime world generator builds its world in the first frame.
int DumpWorld(const Options& o) {
  SceneManager::Frame(static_cast<float>(o.dt));
  const worldgen::WorldGenerator* generator = worldgen::WorldGenerator::Get();
  std::string error = "scene \"" + SceneManager::CurrentName() + "\" has no world generator";
  const bool ok = generator && worldgen::WriteWorldDump(*generator, o.dump_world, &error);
  if (!ok) std::fprintf(stderr, "hollowfen: %s\n", error.c_str());
  SceneManager::Unload();
  return ok ? 0 : 1;
}

}  // namespace

int RunHeadless(const Options& o) {
  Input::SetScreenSize(o.screen_width, o.screen_height);
  RunStart run = StartRun(o);
  if (run.exit_code != 0) return run.exit_code;
  if (!o.dump_world.empty()) return DumpWorld(o);

  const long frames = FrameCount(o);
  const float dt = static_cast<float>(o.dt);
  double t = 0;
  for (long i = 0; i < frames; ++i) {
    t += dt;
    Input::BeginFrame();
    if (run.script) run.script->Feed(t);
    SceneManager::Frame(dt);
  }
  FinishRun(o, frames, t);
  return 0;
}

}  // namespace hollowfen
