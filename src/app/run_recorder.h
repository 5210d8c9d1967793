#pragma once
// Writes a run down so that it can be played again (--record FILE): every
// input event as the rules got it, into an input script (FILE.input.json),
// and every console command with the game time it ran at, after the flags
// that shape the run (scene, seed, steps, screen, controls, length), into a
// commands file (FILE). `hollowfen --headless --commands FILE` plays it back;
// with the same content and fixed steps it ends in the same state.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/input/input_script.h"

namespace hollowfen {

class Console;
struct Options;

class RunRecorder {
 public:
  // Starts listening to Input and to the console.
  RunRecorder(const std::filesystem::path& file, const Options& options, Console& console);
  ~RunRecorder();
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  // Stamps the input heard since the last call with `time` (the frame time
  // it reaches) and dates the commands that run from now on `game_time`.
  void Frame(double time, double game_time);
  // Writes both files; false (and why) when they cannot be written.
  bool Write(long frames, std::string* error);

  static std::filesystem::path InputFileOf(const std::filesystem::path& file);

 private:
  std::filesystem::path file_;
  std::vector<std::string> flags_;  // one flag line each
  std::vector<InputEvent> pending_;
  std::vector<InputEvent> events_;
  std::vector<std::string> commands_;  // "AT COMMAND"
  double command_time_ = 0;
  bool fixed_dt_ = false;
  Console& console_;
};

}  // namespace hollowfen
