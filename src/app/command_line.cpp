/*
 * Turns the argument list into an Options record, or into one line saying what is wrong with it,
 * and builds the help text. ParseCommandLine walks the arguments from left to right through a
 * Reader, which holds the position; a flag that needs values pulls them from the same Reader
 * before the loop goes on. Rules that involve two flags wait until the loop is over, so the order
 * of the flags does not matter to them. After an error the options are half filled, so look at the
 * error first.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/console.h"

namespace hollowfen {

namespace {

// The whole text has to be the number: from_chars stops at the first character it cannot use, and
// p == end refuses a rest. "12" gives 12; "12x", " 12", "+12" and "" fail, as does a value too
// large for T. With "12x" out is already written, so use it only after true.
template <typename T> bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// Keeps a reference, so the vector has to outlive it. next() does not check for the end: ask
// done() or next_is_value() first, as value() does.
class Reader {
 public:
  explicit Reader(const std::vector<std::string>& args) : args_(args) {}
  bool done() const { return i_ >= args_.size(); }
  // For a value that may be left out: in "--check-content --version" the second word starts with
  // "--", so it stays for the main loop to read as a flag.
  bool next_is_value() const { return !done() && args_[i_].rfind("--", 0) != 0; }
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

// Bounds that keep every run's frame count a number the loop can hold: a day
// of game frames at 10,000 a second is far beyond any bot, test or replay.
constexpr double kMinDt = 1e-4;
constexpr double kMaxDt = 10.0;
constexpr double kMaxSeconds = 1e7;
// A day at 10,000 frames a second is 86,400 x 10,000 = 864,000,000 frames, just under this. The
// limit also fits a long of 32 bits, which some platforms have.
constexpr long kMaxFrames = 1'000'000'000;
constexpr int kMaxScreenSide = 16384;

bool InRange(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

std::string Shown(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

// An empty list gives the defaults of Options and no error. A value given twice keeps the later
// one: "--frames 5 --frames 9" leaves frames at 9.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  Reader in(args);
  std::string v;
  // Sets the message and returns a copy of r, so `return fail(...)` ends the parse at the first
  // bad flag; later ones are not gathered.
  auto fail = [&](std::string message) {
    r.error = std::move(message);
    return r;
  };
  while (!in.done()) {
    const std::string flag = in.next();
    if (flag == "--help" || flag == "-h") {
      o.help = true;
    } else if (flag == "--version") {
      o.version = true;
    } else if (flag == "--check-content") {
      o.check_content = true;
      if (in.next_is_value()) o.content_dir = in.next();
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
               flag == "--record" || flag == "--show") {
      if (!in.value(flag, v, r.error)) return r;
      // An empty string in Options stands for a flag that was not given, as the checks after the
      // loop read it, so an empty value would be lost without a word.
      if (v.empty()) return fail(flag + " needs a non-empty value");
      // The last else of this chain stands for --content: a flag added to the condition above
      // needs its own branch before it, or its value lands in content_dir.
      if (flag == "--scene") o.scene = v;
      else if (flag == "--show") {
        if (v != "pause" && v != "game-over" && v != "load" && v != "settings" && v != "craft" && v != "actions")
          return fail("--show: expected pause, game-over, load, settings, craft or actions, got \"" + v + "\"");
        o.show = v;
      } else if (flag == "--dump-world") o.dump_world = v;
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
      // from_chars reads "nan" as a number, and each comparison with nan is false, so without
      // isfinite it would get past both range tests. 23.5 is accepted, 24 is not: that is hour 0
      // again.
      if (!ParseNumber(v, h) || !std::isfinite(h) || h < 0 || h >= 24)
        return fail("--day-time: expected hours from 0 up to (not including) 24, got \"" + v + "\"");
      o.day_time = h;
    } else if (flag == "--world-seed" || flag == "--seed") {
      if (!in.value(flag, v, r.error)) return r;
      int seed = 0;
      if (!ParseNumber(v, seed)) return fail(flag + ": expected a 32-bit whole number, got \"" + v + "\"");
      if (flag == "--seed") o.seed = seed;
      else o.world_seed = seed;
    } else if (flag == "--bench-frames") {
      if (!in.value(flag, v, r.error)) return r;
      long n = 0;
      if (!ParseNumber(v, n) || n <= 0 || n > kMaxFrames)
        return fail("--bench-frames: expected a whole number from 1 to " + std::to_string(kMaxFrames) + ", got \"" + v +
                    "\"");
      o.bench_frames = n;
    } else if (flag == "--seconds" || flag == "--dt") {
      if (!in.value(flag, v, r.error)) return r;
      double d = 0;
      const bool seconds = flag == "--seconds";
      // InRange lets both ends in, so for --seconds the separate d <= 0 test takes out the 0: 0
      // fails, 0.5 passes. For --dt the lower limit itself is allowed.
      const double lo = seconds ? 0.0 : kMinDt;
      const double hi = seconds ? kMaxSeconds : kMaxDt;
      if (!ParseNumber(v, d) || !InRange(d, lo, hi) || (seconds && d <= 0))
        return fail(flag + ": expected a number " + (seconds ? "above 0" : "from " + Shown(lo)) + " up to " +
                    Shown(hi) + ", got \"" + v + "\"");
      if (seconds) {
        o.seconds = d;
      } else {
        o.dt = d;
        // Kept apart from dt, which has a default, so its value alone cannot tell whether the flag
        // was given.
        o.fixed_dt = true;
      }
    } else if (flag == "--frames") {
      if (!in.value(flag, v, r.error)) return r;
      long n = 0;
      if (!ParseNumber(v, n) || n < 0 || n > kMaxFrames)
        return fail("--frames: expected a whole number from 0 to " + std::to_string(kMaxFrames) + ", got \"" + v +
                    "\"");
      o.frames = n;
    } else if (flag == "--screen") {
      std::string w, h;
      if (!in.value(flag, w, r.error) || !in.value(flag, h, r.error)) return r;
      if (!ParseNumber(w, o.screen_width) || !ParseNumber(h, o.screen_height) || o.screen_width <= 0 ||
          o.screen_height <= 0 || o.screen_width > kMaxScreenSide || o.screen_height > kMaxScreenSide)
        return fail("--screen: expected two whole numbers from 1 to " + std::to_string(kMaxScreenSide) +
                    " (width height), got \"" + w + " " + h + "\"");
    } else {
      return fail("unknown flag \"" + flag + "\" (see --help)");
    }
  }
  // The optionals are tested for being set, not for their value, so "--seconds 5 --frames 0" is
  // refused too.
  if (o.seconds && o.frames) return fail("--seconds and --frames cannot be used together");
  if (o.headless && !o.screenshot.empty()) return fail("--screenshot needs the window (drop --headless)");
  if (o.headless && o.bench_frames) return fail("--bench-frames needs the window (drop --headless)");
  if (!o.headless && !o.dump_world.empty()) return fail("--dump-world needs --headless");
  return r;
}

// The command lines come from Console::Usage(), which goes through the command table, so a new
// console command shows up here by itself.
std::string HelpText() {
  std::string commands = "\nConsole commands (--commands, and the ` key in the window):\n";
  for (const std::string& line : Console::Usage()) commands += "  " + line + "\n";
  return HelpTextFlags() + commands;
}

// Kept by hand beside the parser: a flag added to ParseCommandLine, or a changed default, has to
// be written here too. The raw string ends at the first closing parenthesis directly followed by a
// double quote, so the text cannot contain that pair.
std::string HelpTextFlags() {
  return R"(Usage: hollowfen [flags]

Plays the default content in a window. Flags:
  --headless            run without a window (same rules, fixed time step)
  --scene NAME          scene to start in (default: the start screen in a
                        window, the first map headless)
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
  --seed N              seed the game's random draws with N, for a
                        reproducible run (default: fresh from the system)
  --world-seed N        generate the island from seed N (as if the loaded
                        game had it; 0: draw a new one)
  --show MENU           half a second in, open a menu as the player would:
                        pause (Esc), game-over (the player dies), craft (the
                        crafting bar on its first category), actions (the
                        first map's bedroll's menu, the player beside it), or
                        the start screen's load or settings
  --dump-world FILE     headless: write the generated world as JSON after the
                        first frame, then exit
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
Other:
  --check-content [DIR] load every file of a content folder (the game's own
                        when DIR is left out) without a window, print each
                        problem as one line; exit 0 when clean, 1 otherwise
  --version             print the version
  --help                show this text
)";
}

}  // namespace hollowfen
