#include "app/command_line.h"

#include <charconv>
#include <cmath>

#include "app/console.h"

namespace hollowfen {

namespace {

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

class Reader {
 public:
  explicit Reader(const std::vector<std::string>& args) : args_(args) {}
  bool done() const { return i_ >= args_.size(); }
  const std::string& next() { return args_[i_++]; }
  bool value(const std::string& flag, std::string& out, std::string& error) {
    if (done()) {
      error = flag + " needs a value";
      return false;
    }
    out = next();
    return true;
  }

 private:
  const std::vector<std::string>& args_;
  size_t i_ = 0;
};

bool PositiveFinite(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  Reader in(args);
  std::string v;
  auto fail = [&](std::string message) {
    r.error = std::move(message);
    return r;
  };
  while (!in.done()) {
    const std::string flag = in.next();
    if (flag == "--help" || flag == "-h") {
      o.help = true;
    } else if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--save-at-end") {
      o.save_at_end = true;
    } else if (flag == "--touch" || flag == "--fullscreen" || flag == "--no-vsync" || flag == "--gles") {
      if (flag == "--touch") o.touch = true;
      else if (flag == "--fullscreen") o.fullscreen = true;
      else if (flag == "--no-vsync") o.vsync = false;
      else o.gles = true;
    } else if (flag == "--scene" || flag == "--data-dir" || flag == "--input" || flag == "--content" ||
               flag == "--screenshot" || flag == "--dump-world" || flag == "--commands" || flag == "--dump-state" ||
               flag == "--record") {
      if (!in.value(flag, v, r.error)) return r;
      if (v.empty()) return fail(flag + " needs a non-empty value");
      if (flag == "--scene") o.scene = v;
      else if (flag == "--dump-world") o.dump_world = v;
      else if (flag == "--data-dir") o.data_dir = v;
      else if (flag == "--input") o.input_file = v;
      else if (flag == "--screenshot") o.screenshot = v;
      else if (flag == "--commands") o.commands_file = v;
      else if (flag == "--dump-state") o.dump_state = v;
      else if (flag == "--record") o.record = v;
      else o.content_dir = v;
    } else if (flag == "--day-time") {
      if (!in.value(flag, v, r.error)) return r;
      double h = 0;
      if (!ParseNumber(v, h) || !std::isfinite(h) || h < 0 || h >= 24)
        return fail("--day-time: expected hours from 0 up to (not including) 24, got \"" + v + "\"");
      o.day_time = h;
    } else if (flag == "--world-seed" || flag == "--seed") {
      if (!in.value(flag, v, r.error)) return r;
      int seed = 0;
      if (!ParseNumber(v, seed)) return fail(flag + ": expected a whole number, got \"" + v + "\"");
      if (flag == "--seed") o.seed = seed;
      else o.world_seed = seed;
    } else if (flag == "--bench-frames") {
      if (!in.value(flag, v, r.error)) return r;
      long n = 0;
      if (!ParseNumber(v, n) || n <= 0) return fail("--bench-frames: expected a whole number > 0, got \"" + v + "\"");
      o.bench_frames = n;
    } else if (flag == "--seconds" || flag == "--dt") {
      if (!in.value(flag, v, r.error)) return r;
      double d = 0;
      if (!ParseNumber(v, d) || !PositiveFinite(d)) return fail(flag + ": expected a positive number, got \"" + v + "\"");
      if (flag == "--seconds") {
        o.seconds = d;
      } else {
        o.dt = d;
        o.fixed_dt = true;
      }
    } else if (flag == "--frames") {
      if (!in.value(flag, v, r.error)) return r;
      long n = 0;
      if (!ParseNumber(v, n) || n < 0) return fail("--frames: expected a whole number >= 0, got \"" + v + "\"");
      o.frames = n;
    } else if (flag == "--screen") {
      std::string w, h;
      if (!in.value(flag, w, r.error) || !in.value(flag, h, r.error)) return r;
      if (!ParseNumber(w, o.screen_width) || !ParseNumber(h, o.screen_height) || o.screen_width <= 0 ||
          o.screen_height <= 0)
        return fail("--screen: expected two positive whole numbers (width height), got \"" + w + " " + h + "\"");
    } else {
      return fail("unknown flag \"" + flag + "\" (see --help)");
    }
  }
  if (o.seconds && o.frames) return fail("--seconds and --frames cannot be used together");
  if (o.headless && !o.screenshot.empty()) return fail("--screenshot needs the window (drop --headless)");
  if (o.headless && o.bench_frames) return fail("--bench-frames needs the window (drop --headless)");
  if (!o.headless && !o.dump_world.empty()) return fail("--dump-world needs --headless");
  return r;
}

std::string HelpText() {
  std::string commands = "\nConsole commands (--commands, and the ` key in the window):\n";
  for (const std::string& line : Console::Usage()) commands += "  " + line + "\n";
  return HelpTextFlags() + commands;
}

std::string HelpTextFlags() {
  return R"(Usage: hollowfen [flags]

Plays the default content in a window. Flags:
  --headless            run without a window (same rules, fixed time step)
  --scene NAME          scene to start in (default: the default scene)
  --seconds S           run for S seconds of game frames, then exit
  --frames N            run N frames, then exit
  --dt D                seconds per frame (default 0.0166667; the window
                        measures real frame time unless --dt is given)
  --data-dir DIR        folder for save files, settings and the log
  --content DIR         content folder (default: the shipped content)
  --input FILE          play a script of timed input events (JSON)
  --screen W H          screen size in pixels for input and cameras, and the
                        window's first size (default 1280 720)
  --save-at-end         save the game before exiting
  --touch               touch controls instead of mouse and keyboard (both
                        modes; mouse and keyboard otherwise)
  --day-time H          start at this time of day (hours, 0 to 24)
  --world-seed N        generate the island from seed N (as if the loaded
                        game had it; 0: draw a new one)
  --dump-world FILE     headless: write the generated world as JSON after the
                        first frame, then exit
  --seed N              seed the game's random generator with N (default 0)
  --commands FILE       run console commands at their times: one a line,
                        "AT COMMAND ARGS" (AT in seconds since the start)
  --dump-state FILE     write the game's state as JSON when the run ends
  --record FILE         write down this run for a replay: the commands and
                        the run's flags to FILE, the input to
                        FILE.input.json (play back: --commands FILE)
Window only:
  --screenshot FILE     write the last frame as a PNG, then exit (runs 2 s
                        unless --seconds or --frames says otherwise)
  --bench-frames N      draw N frames without vsync and print the frame time
  --fullscreen          start in fullscreen (F11 toggles)
  --no-vsync            do not wait for the display between frames
  --gles                use an OpenGL ES 3.0 context, as phones do
  --help                show this text
)";
}

}  // namespace hollowfen
