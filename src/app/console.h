#pragma once
// The command console: one command a line ("give wood 3", "tp 4 -2"), for
// testers, bots and content authors. Every command goes through the game's
// own operations (the player character, the game manager, the record, ground
// items...), never around the rules. A commands file (--commands) and the
// in-window console both end here.
//
// A command that names something that is not there (an unknown command, item,
// object or scene) writes one line to the log saying so; the run goes on.
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace hollowfen {

struct CommandWords {
  std::string name;
  std::vector<std::string> args;
};

// Splits a line on blanks. "echo" keeps the rest of its line as one argument.
CommandWords SplitCommand(const std::string& line);

class Console {
 public:
  static constexpr size_t kOutputLines = 8;

  // Whether a line is a command the console knows, with the right arguments:
  // "" when it is, else why not ("unknown command \"jump\"", "give: N must be
  // a whole number from 1, got \"x\""). Names that only the running game can
  // check (items, objects, scenes) are not checked here.
  static std::string Check(const std::string& line);
  // The command list with their arguments, one line each.
  static std::vector<std::string> Usage();

  // Runs one line now. Each line of its answer goes to the log and to
  // output().
  void Execute(const std::string& line);

  bool quit_requested() const { return quit_; }
  // How fast game time runs against the frame clock (the `speed` command);
  // the runner scales each frame by it.
  float speed = 1;
  // The last kOutputLines lines written, oldest first.
  const std::deque<std::string>& output() const { return output_; }

  // Called with each well-formed line about to run (a recorder writes them
  // down).
  std::function<void(const std::string& line)> on_execute;

  // Writes one line of output.
  void Say(const std::string& line);

 private:
  bool quit_ = false;
  std::deque<std::string> output_;
};

}  // namespace hollowfen
