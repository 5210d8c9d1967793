#pragma once
// Runs the game without a window: the same frame loop with a fixed step, so a
// run is reproducible to the bit.
#include <memory>
#include <string>

#include "app/command_file.h"
#include "app/command_line.h"
#include "app/console.h"
#include "app/console_prompt.h"
#include "app/run_recorder.h"
#include "platform/input/input_script.h"

namespace hollowfen {

inline constexpr const char* kDefaultScene = "Meadow";

// Returns the process exit code: 0 done, 1 content or file error, 2 bad input.
int RunHeadless(const Options& options);

// What the headless and the window runner share.
struct RunStart {
  int exit_code = 0;  // not 0: stop with this code, the message is printed
  std::unique_ptr<InputScript> script;
  std::unique_ptr<CommandFile> commands;
  std::unique_ptr<Console> console;
  std::unique_ptr<ConsolePrompt> prompt;  // the window's; none headless
  std::unique_ptr<RunRecorder> recorder;  // with --record

  // Seconds of game time since the start: frame times scaled by the console's
  // game speed. Commands run by this clock.
  double game_time = 0;

  // What a frame of `dt` reaching `time` on the run's own clock runs first:
  // the script's input, then the commands that are due. False once a command
  // ended the run.
  bool BeforeFrame(double time, float dt);
  // The game's frame: `dt` scaled by the game speed, cut into frames short
  // enough for the physics steps to keep up.
  void Frame(float dt);
};
// Data folder and log, content, the input script, the first scene (and the
// forced time of day). Input's screen size is the caller's.
RunStart StartRun(const Options& options);
// The number of frames of a fixed-step run.
long FrameCount(const Options& options);
// Saves, writes the state dump and the recording when asked, prints the
// summary line and unloads the scene. The exit code: 0, or 1 when a file
// could not be written.
int FinishRun(RunStart& run, const Options& options, long frames, double seconds);

}  // namespace hollowfen
