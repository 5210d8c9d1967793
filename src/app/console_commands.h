#pragma once
// The console's command table: each command's arguments and what it runs.
#include <functional>
#include <string>
#include <vector>

namespace hollowfen {

class Console;

enum class ArgKind {
  Word,      // an id, a name, a uid
  Count,     // a whole number from 1
  Number,    // any finite number
  Hours,     // 0 up to 24
  Speed,     // a finite number from 0
  FileName,  // a plain file name, written in the data folder
  Text,      // the rest of the line
};

struct CommandArg {
  std::string name;
  ArgKind kind = ArgKind::Word;
  bool optional = false;
};

struct CommandContext {
  Console& console;
  const std::vector<std::string>& args;

  bool Has(size_t i) const { return i < args.size(); }
  const std::string& Word(size_t i) const { return args[i]; }
  int Count(size_t i, int fallback) const;
  float Number(size_t i) const;
  void Say(const std::string& line) const;
};

struct CommandDef {
  std::string name;
  std::vector<CommandArg> args;
  std::string help;
  std::function<void(const CommandContext&)> run;
};

const std::vector<CommandDef>& Commands();
const CommandDef* FindCommand(const std::string& name);
std::string CommandNames();  // "give, remove, ..."

// What `dump` may be given: letters, digits, '_', '-' and '.', not starting
// with '.', 1 to 64 of them. The file goes into the data folder, so a commands
// file from elsewhere cannot write over anything outside it.
bool IsPlainFileName(const std::string& name);
inline constexpr const char* kPlainFileNameRule =
    "a plain file name (letters, digits, '_', '-', '.'; not starting with '.'; up to 64)";

}  // namespace hollowfen
