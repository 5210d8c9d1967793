// The window's frame as a player gets it: the real game drawing a shipped map
// with --bench-frames, at the low or the high setting, from a fresh data
// folder (so the render scale is the one a first start picks). Needs a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 0,1 bench/bench_window_frame
// The time reported is the game's own mean frame time of each run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kScenes[] = {"Meadow", "Island", "Hollow"};
constexpr const char* kQualities[] = {"low", "high"};
constexpr int kFrames = 240;

// The mean frame in seconds, or a negative number when the run printed none.
double RunFrames(const std::string& scene, const std::string& quality, const fs::path& data) {
  fs::create_directories(data);
  std::ofstream(data / "settings.json") << "{\"shadow_quality\": \"" << quality << "\"}\n";
  // Only our own fixed words and a folder we made go into the command.
  const std::string command = std::string("'") + HOLLOWFEN_EXE + "' --scene " + scene + " --seed 1 --bench-frames " +
                              std::to_string(kFrames) + " --data-dir '" + data.string() + "' 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return -1;
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
  pclose(out);
  const size_t at = text.find(" ms a frame");
  if (at == std::string::npos) return -1;
  const size_t from = text.rfind(' ', at - 1);
  return std::strtod(text.c_str() + (from == std::string::npos ? 0 : from + 1), nullptr) * 1e-3;
}

void BM_WindowFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  const std::string scene = kScenes[state.range(0)];
  const std::string quality = kQualities[state.range(1)];
  const fs::path data = fs::temp_directory_path() / ("hf_bench_window_" + std::to_string(::getpid()));
  for (auto _ : state) {
    fs::remove_all(data);
    const double frame = RunFrames(scene, quality, data);
    if (frame < 0) {
      state.SkipWithError("the game printed no frame time");
      break;
    }
    state.SetIterationTime(frame);
  }
  fs::remove_all(data);
  state.SetLabel(scene + " " + quality);
}
BENCHMARK(BM_WindowFrame)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
