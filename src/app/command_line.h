#pragma once
// The executable's flags. Unknown flags and bad values are reported in one line.
#include <optional>
#include <string>
#include <vector>

namespace hollowfen {

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  bool check_content = false;  // check a content folder (content_dir, or the default) and exit
  std::string scene;           // "" = the default scene
  std::optional<double> seconds;
  std::optional<long> frames;
  double dt = 1.0 / 60.0;
  std::string data_dir;
  std::string content_dir;
  std::string input_file;
  int screen_width = 1280;
  int screen_height = 720;
  bool save_at_end = false;
  bool fixed_dt = false;           // --dt given: the window runs fixed steps too
  std::optional<double> day_time;  // forced time of day at start, hours
  std::string dump_world;          // headless: write the generated world here, then exit
  std::optional<int> world_seed;   // the loaded record's world seed at start
  std::optional<int> seed;         // the shared random generator's seed; none: the system's entropy
  std::string commands_file;       // console commands to run at their times
  std::string dump_state;          // the state dump written when the run ends
  std::string record;              // write the run down for a replay
  bool touch = false;              // touch controls instead of mouse and keyboard, in both modes
  std::string show;                // a menu to open half a second in ("pause", "game-over", "load", "settings")
  // Window only.
  std::string screenshot;            // PNG of the last frame
  std::optional<long> bench_frames;  // measure this many frames, print the frame time
  bool fullscreen = false;
  bool vsync = true;
  bool gles = false;  // OpenGL ES 3.0 context (the phones' shaders)
};

struct ParseResult {
  Options options;
  std::string error;  // empty on success
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();  // the flags, then the console commands
std::string HelpTextFlags();

}  // namespace hollowfen
