#include "app/game_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "app/content_path.h"
#include "app/show_screen.h"
#include "app/state_dump.h"
#include "core/the_game.h"
#include "data/craft_data.h"
#include "platform/application.h"
#include "platform/asset_database.h"
#include "platform/content_error.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/log.h"
#include "platform/navigation/nav_cache.h"
#include "platform/random.h"
#include "platform/scene_manager.h"
#include "save/player_data.h"
#include "worldgen/world_dump.h"
#include "worldgen/world_generator.h"

namespace hollowfen {

namespace {

// A sped-up frame is cut into frames no longer than this: within the physics
// steps one frame may take.
constexpr float kMaxGameFrame = 0.1f;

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
  // New worlds and new record ids must differ from run to run; tests, bots and
  // replays ask for a fixed seed instead.
  // A recorded run draws its seed from the system too, but keeps it, so that
  // the replay starts from the same one.
  std::optional<int> seed = o.seed;
  if (!seed && !o.record.empty()) {
    Random::SeedFromEntropy();
    seed = Random::Range(0, std::numeric_limits<int>::max());
  }
  if (seed) Random::InitState(*seed);
  else Random::SeedFromEntropy();
  if (!o.data_dir.empty()) Files::SetDataFolder(o.data_dir);
  // A second game on the same folder would overwrite the first one's saves.
  if (std::string error; !Files::LockDataFolder(&error)) {
    std::fprintf(stderr, "hollowfen: %s\n", error.c_str());
    run.exit_code = 1;
    return run;
  }
  Log::SetFile(Files::DataFolder() / "hollowfen.log");
  NavCache::SetFolder(Files::DataFolder() / "navcache");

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
    ItemData::CheckUniqueIds();
  } catch (const ContentError& e) {
    std::fprintf(stderr, "hollowfen: %s\n", e.what());
    run.exit_code = 1;
    return run;
  }

  if (!o.commands_file.empty()) {
    try {
      run.commands = std::make_unique<CommandFile>(CommandFile::FromFile(o.commands_file));
    } catch (const CommandFileError& e) {
      std::fprintf(stderr, "hollowfen: %s\n", e.what());
      run.exit_code = 2;
      return run;
    }
  }
  run.console = std::make_unique<Console>();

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
  if (!o.record.empty()) {
    Options recorded = o;
    recorded.seed = seed;
    run.recorder = std::make_unique<RunRecorder>(o.record, recorded, *run.console);
  }
  return run;
}

bool RunStart::BeforeFrame(double time, float dt) {
  if (script) script->Feed(time);
  // The game time this frame reaches: what the commands due now are dated.
  const double target = game_time + static_cast<double>(dt * (console ? console->speed : 1.0f));
  if (recorder) recorder->Frame(time, target);
  if (prompt) prompt->Update();
  if (commands && console) commands->RunDue(target, *console);
  if (recorder) recorder->Frame(time, target);  // keys the prompt let go
  return !(console && console->quit_requested());
}

void RunStart::Frame(float dt) {
  const float scaled = dt * (console ? console->speed : 1.0f);
  game_time += scaled;
  // At speed 1 this is one frame of dt, as without a console.
  const int frames = std::max(1, static_cast<int>(std::ceil(scaled / kMaxGameFrame - 1e-6f)));
  for (int i = 0; i < frames; ++i) {
    if (i > 0) Input::BeginFrame();
    SceneManager::Frame(scaled / static_cast<float>(frames));
  }
}

int FinishRun(RunStart& run, const Options& o, long frames, double seconds) {
  int code = 0;
  if (run.commands && !run.commands->finished() && !(run.console && run.console->quit_requested())) {
    const TimedCommand& next = run.commands->commands()[run.commands->next()];
    Log::Warning(o.commands_file + ": the run ended before line " + std::to_string(next.line) +
                 "; it and the commands after it did not run");
  }
  if (o.save_at_end) {
    if (TheGame* game = TheGame::Get()) game->Save();
  }
  if (!o.dump_state.empty()) {
    std::string error;
    if (!WriteStateDump(o.dump_state, &error)) {
      std::fprintf(stderr, "hollowfen: %s\n", error.c_str());
      code = 1;
    }
  }
  if (run.recorder) {
    std::string error;
    if (!run.recorder->Write(frames, &error)) {
      std::fprintf(stderr, "hollowfen: %s\n", error.c_str());
      code = 1;
    }
    run.recorder.reset();
  }
  run.prompt.reset();
  PrintSummary(SceneManager::CurrentName(), frames, seconds);
  SceneManager::Unload();
  return code;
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
  long done = 0;
  // A menu's Quit ends the run too (it saved already).
  for (; done < frames && !Application::IsQuitRequested(); ++done) {
    Input::BeginFrame();
    if (!run.BeforeFrame(t + dt, dt)) break;
    t += dt;
    ShowScreenStep(o, t);
    run.Frame(dt);
  }
  return FinishRun(run, o, done, t);
}

}  // namespace hollowfen
