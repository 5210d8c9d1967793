#include "app/window_runner.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_runner.h"
#include "app/leave_game.h"
#include "app/show_screen.h"
#include "backend/sdl/gl_renderer.h"
#include "backend/sdl/gl_ui_renderer.h"
#include "backend/sdl/png_writer.h"
#include "backend/sdl/sdl_input.h"
#include "backend/sdl/sdl_mixer_audio.h"
#include "backend/sdl/sdl_window.h"
#include "core/the_game.h"
#include "platform/application.h"
#include "platform/asset_database.h"
#include "platform/audio/audio_backend.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/render/render_scale.h"
#include "platform/render/shadow_quality.h"
#include "platform/scene_manager.h"

namespace hollowfen {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMaxFrameTime = 0.1;  // a stall must not throw the world forward
constexpr long kBenchWarmUp = 30;      // frames before measuring: shaders, first uploads
constexpr double kScreenshotSeconds = 2.0;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// When the run ends: a frame count, an amount of game time, or never (the
// player closes the window).
struct RunLength {
  long frames = -1;
  double seconds = -1;

  bool Done(long frame, double t) const {
    return (frames >= 0 && frame >= frames) || (seconds >= 0 && t >= seconds - 1e-9);
  }
};

RunLength LengthOf(const Options& o) {
  RunLength len;
  if (o.bench_frames) {
    len.frames = kBenchWarmUp + *o.bench_frames;
  } else if (o.fixed_dt && (o.frames || o.seconds)) {
    len.frames = FrameCount(o);  // the same frames as the headless run
  } else if (o.frames) {
    len.frames = *o.frames;
  } else if (o.seconds) {
    len.seconds = *o.seconds;
  } else if (!o.screenshot.empty()) {
    len.seconds = kScreenshotSeconds;
  }
  return len;
}

struct BenchTimes {
  Clock::time_point start;
  double rules = 0, draw = 0, swap = 0;
  long frames = 0;
};

void PrintBench(const BenchTimes& b, double total, const SdlWindow& window, const RenderStats& stats) {
  const glm::ivec2 px = window.drawableSize();
  const double n = static_cast<double>(std::max(1L, b.frames));
  const double mean = total / n;
  std::printf(
      "hollowfen: bench %ld frames at %dx%d on %s: %.2f ms a frame (%.0f fps); rules %.2f ms, draw %.2f ms, "
      "present %.2f ms; %zu renderers, %zu instances (%zu coarse), %zu draw calls\n",
      b.frames, px.x, px.y, window.rendererName().c_str(), mean * 1e3, 1.0 / mean, b.rules / n * 1e3, b.draw / n * 1e3,
      b.swap / n * 1e3, stats.renderers, stats.instances, stats.coarse, stats.draws);
}

// Seconds since the kernel started this process (before the loader and
// main), or a negative number when /proc cannot say.
double ProcessAge() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return -1;
  std::istringstream fields(stat.substr(name_end + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {}  // field 22: start time in ticks since boot
  timespec now{};
  const long ticks = ::sysconf(_SC_CLK_TCK);
  if (field.empty() || ticks <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  const double started = std::strtod(field.c_str(), nullptr) / static_cast<double>(ticks);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started;
}

// Where the time to the first frame went, for the log: a player's wait at
// every start, and the figure to keep small on weak machines.
struct StartupTimes {
  Clock::time_point begin = Clock::now();
  double window = 0, shaders = 0, devices = 0, scene = 0, rules = 0, draw = 0, present = 0;
  double before = 0;  // the process's age when the window runner began

  void Report() const {
    const double total = before + window + shaders + devices + scene + rules + draw + present;
    char line[320];
    std::snprintf(line, sizeof line,
                  "first frame %.3f s after the start: loading %.3f, window %.3f, shaders %.3f, input and sound "
                  "%.3f, content and scene %.3f, first frame's rules %.3f, drawing %.3f, present %.3f",
                  total, before, window, shaders, devices, scene, rules, draw, present);
    Log::Info(line);
  }
};

double Lap(Clock::time_point& since) {
  const Clock::time_point now = Clock::now();
  const double s = Seconds(now - since);
  since = now;
  return s;
}

bool WriteScreenshot(const std::string& path, const GlRenderer& renderer, const glm::ivec2& size) {
  std::string error;
  if (PngWriter::Write(path, size.x, size.y, renderer.ReadPixels(size), &error)) return true;
  std::fprintf(stderr, "hollowfen: screenshot: %s\n", error.c_str());
  return false;
}

// One run of the game in a window, from opening it to the summary line.
class WindowGame {
 public:
  explicit WindowGame(const Options& o) : o_(o), length_(LengthOf(o)) {}
  ~WindowGame() { AudioBackend::Install(nullptr); }

  int Run() {
    startup_.before = std::max(0.0, ProcessAge());
    lap_ = startup_.begin;
    if (const int code = Open(); code != 0) return code;
    start_options_ = WithStartScreen(o_);
    run_ = StartRun(start_options_);
    ApplyStoredWindowSettings();
    if (run_.exit_code != 0) return run_.exit_code;
    run_.prompt = std::make_unique<ConsolePrompt>(*run_.console);
    // The data folder is known only now: the setting lives there.
    const ShadowQuality shadows = LoadShadowQuality(window_->rendererName(), window_->drawableSize());
    renderer_->SetRenderScale(LoadRenderScale(shadows, window_->rendererName(), window_->drawableSize()));
    renderer_->SetShadowQuality(shadows);
    ui_ = std::make_unique<GlUiRenderer>(renderer_->meshes(), window_->gles(), AssetDatabase::Root());
    if (!ui_->ready()) Log::Warning("No canvas: " + ui_->error());
    startup_.scene = Lap(lap_);
    Loop();
    if (left_) SaveBeforeLeaving();
    if (o_.bench_frames) PrintBench(bench_, Seconds(Clock::now() - bench_.start), *window_, renderer_->stats());
    const int finish_code = FinishRun(run_, o_, frame_, t_);
    return exit_code_ != 0 ? exit_code_ : finish_code;
  }

 private:
  int Open() {
    WindowConfig config;
    config.width = o_.screen_width;
    config.height = o_.screen_height;
    config.fullscreen = o_.fullscreen;
    config.vsync = o_.vsync && !o_.bench_frames;
    config.gles = o_.gles;
    std::string error;
    window_ = SdlWindow::Open(config, &error);
    if (!window_) {
      std::fprintf(stderr, "hollowfen: cannot open a window: %s; use --headless to run without one\n", error.c_str());
      return 1;
    }
    startup_.window = Lap(lap_);
    renderer_ = GlRenderer::Create(window_->gles(), &error);
    if (!renderer_) {
      std::fprintf(stderr, "hollowfen: cannot draw on %s: %s\n", window_->rendererName().c_str(), error.c_str());
      return 1;
    }
    startup_.shaders = Lap(lap_);
    input_ = std::make_unique<SdlInput>(*window_);
    audio_ = std::make_unique<SdlAudioOpener>();
    startup_.devices = Lap(lap_);
    return 0;
  }

  void Loop() {
    Clock::time_point last = Clock::now();
    while (!length_.Done(frame_, t_)) {
      const Clock::time_point begin = Clock::now();
      if (frame_ == kBenchWarmUp) bench_.start = begin;
      const double real = Seconds(begin - last);
      last = begin;
      const bool fixed = o_.fixed_dt || o_.bench_frames;
      if (!Step(static_cast<float>(fixed ? o_.dt : std::clamp(real, 1e-4, kMaxFrameTime)))) return;
      const Clock::time_point ruled = Clock::now();
      Draw();
      const Clock::time_point drawn = Clock::now();
      window_->Swap();
      if (frame_ == 1) {
        startup_.rules = Seconds(ruled - begin);
        startup_.draw = Seconds(drawn - ruled);
        startup_.present = Seconds(Clock::now() - drawn);
        startup_.Report();
      }
      if (frame_ > kBenchWarmUp) {
        bench_.rules += Seconds(ruled - begin);
        bench_.draw += Seconds(drawn - ruled);
        bench_.swap += Seconds(Clock::now() - drawn);
        ++bench_.frames;
      }
    }
  }

  // The frame's rules; false once the player closed the window.
  bool Step(float dt) {
    t_ += dt;
    Input::BeginFrame();
    left_ = !input_->Pump() || Application::IsQuitRequested();
    if (left_) return false;
    if (Application::TakeWentToBackground()) SaveBeforeLeaving();
    if (const int full = Application::TakeFullscreenRequest(); full >= 0) window_->SetFullscreen(full == 1);
    if (!run_.BeforeFrame(t_, dt)) return false;
    ShowScreenStep(o_, t_);
    audio_->Poll();
    run_.Frame(dt);
    input_->ApplyCursor();
    return true;
  }

  void Draw() {
    const glm::ivec2 drawable = window_->drawableSize();
    const glm::ivec2 points = window_->size();
    const float pixels_per_point = static_cast<float>(drawable.x) / static_cast<float>(std::max(1, points.x));
    // A choice made in this frame's menus already draws this frame.
    if (const auto shadows = ShadowQualityChoice::Take()) renderer_->SetShadowQuality(*shadows);
    if (const auto scale = RenderScaleChoice::Take()) renderer_->SetRenderScale(*scale);
    renderer_->Render(SceneManager::Current(), drawable, pixels_per_point);
    ui_->Render(points, drawable);
    ++frame_;
    // Read before the swap: the back buffer holds the frame just drawn.
    if (!o_.screenshot.empty() && length_.Done(frame_, t_) && !WriteScreenshot(o_.screenshot, *renderer_, drawable))
      exit_code_ = 1;
  }

  const Options& o_;
  Options start_options_;  // o_ with the start screen when no scene is named
  const RunLength length_;
  // Declared in the order they must come up; they go down in reverse.
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<SdlInput> input_;
  std::unique_ptr<SdlAudioOpener> audio_;
  std::unique_ptr<GlUiRenderer> ui_;
  RunStart run_;  // the input script, the commands and the console
  BenchTimes bench_;
  StartupTimes startup_;
  Clock::time_point lap_;
  long frame_ = 0;
  double t_ = 0;
  int exit_code_ = 0;
  bool left_ = false;  // the player closed the window or quit from a menu
};

}  // namespace

int RunWindow(const Options& options) { return WindowGame(options).Run(); }

}  // namespace hollowfen
