/*
 * Checks, runs and lists console commands against the command table. In Execute, Check first
 * refuses a bad line with a reason, then the on_execute hook gets the line, then the command's own
 * function runs with the words SplitCommand made. Check and Execute split the line with the same
 * function, so what was checked is what runs. Answers go through Say to the log and to a short
 * list of recent lines.
 */
#include "app/console.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "app/console_commands.h"
#include "platform/log.h"

namespace hollowfen {

namespace {

// Enough for any test; a typo of a few zeros must not stall the game.
constexpr int kMaxCount = 10000;

// '\r' counts as blank, so a line from a file with Windows line ends does not keep it stuck to its
// last word.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

template <typename T> bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// Why `value` does not fit `arg`, or "".
std::string CheckArg(const CommandArg& arg, const std::string& value) {
  const auto why = [&](const std::string& expected) {
    return arg.name + " must be " + expected + ", got \"" + value + "\"";
  };
  switch (arg.kind) {
    case ArgKind::Word:
    case ArgKind::Text: return "";
    case ArgKind::Count: {
      int n = 0;
      return ParseNumber(value, n) && n >= 1 && n <= kMaxCount
                 ? ""
                 : why("a whole number from 1 to " + std::to_string(kMaxCount));
    }
    case ArgKind::Number: {
      float f = 0;
      return ParseNumber(value, f) && std::isfinite(f) ? "" : why("a number");
    }
    case ArgKind::Hours: {
      float f = 0;
      // "nan" fails both comparisons, so no isfinite is needed here; Number has no limits and does
      // need it.
      return ParseNumber(value, f) && f >= 0 && f < 24 ? "" : why("hours from 0 up to (not including) 24");
    }
    case ArgKind::Speed: {
      float f = 0;
      return ParseNumber(value, f) && f >= 0 && f <= 100 ? "" : why("a number from 0 to 100");
    }
    case ArgKind::FileName: return IsPlainFileName(value) ? "" : why(kPlainFileNameRule);
  }
  return "";
}

std::string UsageOf(const CommandDef& def) {
  std::string usage = def.name;
  for (const CommandArg& a : def.args) usage += " " + (a.optional ? "[" + a.name + "]" : a.name);
  return usage;
}

}  // namespace

CommandWords SplitCommand(const std::string& line) {
  CommandWords words;
  size_t i = 0;
  const auto skip = [&] {
    while (i < line.size() && IsBlank(line[i])) ++i;
  };
  const auto word = [&] {
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    return line.substr(start, i - start);
  };
  skip();
  words.name = word();
  const CommandDef* def = FindCommand(words.name);
  const bool rest_is_text = def && !def->args.empty() && def->args.back().kind == ArgKind::Text;
  for (skip(); i < line.size(); skip()) {
    // True when the next word would fill the last argument and that one is Text. With a Word and a
    // Text argument, "a b  c " gives "a" and "b  c": inner blanks stay, those at the end go.
    if (rest_is_text && words.args.size() + 1 == def->args.size()) {
      size_t end = line.size();
      while (end > i && IsBlank(line[end - 1])) --end;
      words.args.push_back(line.substr(i, end - i));
      break;
    }
    words.args.push_back(word());
  }
  return words;
}

std::string Console::Check(const std::string& line) {
  const CommandWords words = SplitCommand(line);
  if (words.name.empty()) return "no command";
  const CommandDef* def = FindCommand(words.name);
  if (!def) return "unknown command \"" + words.name + "\" (known: " + CommandNames() + ")";
  size_t required = 0;
  for (const CommandArg& a : def->args)
    if (!a.optional) ++required;
  // Values go to arguments by position, so optional ones have to come last. One required and one
  // optional accept one or two words. The upper limit also keeps def->args[i] below in bounds.
  if (words.args.size() < required || words.args.size() > def->args.size())
    return words.name + ": expected \"" + UsageOf(*def) + "\"";
  for (size_t i = 0; i < words.args.size(); ++i)
    if (std::string why = CheckArg(def->args[i], words.args[i]); !why.empty()) return words.name + ": " + why;
  return "";
}

std::vector<std::string> Console::Usage() {
  std::vector<std::string> lines;
  for (const CommandDef& def : Commands()) {
    std::string usage = UsageOf(def);
    // Pads to 20 characters, or to two blanks past a longer usage: 7 characters grow to 20, 25 to
    // 27.
    usage.resize(std::max<size_t>(usage.size() + 2, 20), ' ');
    lines.push_back(usage + def.help);
  }
  return lines;
}

void Console::Execute(const std::string& line) {
  if (std::string why = Check(line); !why.empty()) {
    Say(why);
    return;
  }
  // Only well-formed lines: a recording must read back as a commands file.
  if (on_execute) on_execute(line);
  const CommandWords words = SplitCommand(line);
  const CommandDef* def = FindCommand(words.name);
  CommandContext context{*this, words.args};
  def->run(context);
  if (def->name == "quit") quit_ = true;
}

void Console::Say(const std::string& line) {
  Log::Info(line);
  // With kOutputLines at 8, the ninth line pushes out the first.
  output_.push_back(line);
  while (output_.size() > kOutputLines) output_.pop_front();
}

}  // namespace hollowfen
