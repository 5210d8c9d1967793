#pragma once
// A commands file (--commands FILE): one console command a line, each after
// the game time it runs at,
//   # comments start with '#'
//   0     give wood 3
//   1.5   walk 4 -2
// AT is seconds of game time since the run started (the sum of frame times,
// times the `speed` when it was changed; exact with --dt); lines come in time
// order. A command runs just before the first frame that reaches its time, in
// file order.
//
// Before the first command, lines that start with "--" set flags of the run,
// as a recorded replay does ("--seed 7", "--scene Meadow", "--dt 0.02",
// "--input replay.txt.input.json"): the command line wins over them. Only the
// flags that shape a run may be set there; --input names a file next to the
// commands file.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace hollowfen {

class Console;

// "FILE:LINE: why".
struct CommandFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TimedCommand {
  double at = 0;
  std::string command;
  int line = 0;  // in the file, from 1
};

class CommandFile {
 public:
  CommandFile() = default;
  // Throws CommandFileError for a file that cannot be read or a bad line.
  static CommandFile FromFile(const std::filesystem::path& path);
  static CommandFile FromString(const std::string& text, const std::string& source);

  // Runs, in order, every command not yet run whose time is at or before
  // `time`; stops early once one of them ends the run.
  void RunDue(double time, Console& console);

  bool finished() const { return next_ >= commands_.size(); }
  size_t next() const { return next_; }  // the first command not run yet
  const std::vector<TimedCommand>& commands() const { return commands_; }
  // The flag lines, each a flag and its values, --input already made a path.
  const std::vector<std::vector<std::string>>& flags() const { return flags_; }

  // The file's flags that the command line `args` does not give, for
  // parsing before it.
  std::vector<std::string> FlagsMissingFrom(const std::vector<std::string>& args) const;

 private:
  std::vector<TimedCommand> commands_;
  std::vector<std::vector<std::string>> flags_;
  size_t next_ = 0;
};

}  // namespace hollowfen
