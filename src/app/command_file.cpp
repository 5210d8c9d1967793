#include "app/command_file.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/console.h"

namespace hollowfen {

namespace {

// Times match within 0.1 ms, as the frame clock sums float steps.
constexpr double kTimeSlack = 1e-4;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

CommandFile CommandFile::FromFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CommandFileError(path.string() + ": cannot read the commands file");
  std::ostringstream text;
  text << in.rdbuf();
  return FromString(text.str(), path.string());
}

CommandFile CommandFile::FromString(const std::string& text, const std::string& source) {
  CommandFile file;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  double previous = 0;
  std::string previous_text = "0";
  while (std::getline(lines, raw)) {
    ++number;
    const auto fail = [&](const std::string& why) {
      throw CommandFileError(source + ":" + std::to_string(number) + ": " + why);
    };
    if (number == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
    if (raw.find('\0') != std::string::npos) fail("not a text line");
    const std::string line = Trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;

    size_t split = 0;
    while (split < line.size() && !IsBlank(line[split])) ++split;
    const std::string at_text = line.substr(0, split);
    double at = 0;
    auto [p, ec] = std::from_chars(at_text.data(), at_text.data() + at_text.size(), at);
    if (ec != std::errc() || p != at_text.data() + at_text.size() || !std::isfinite(at) || at < 0)
      fail("expected a time in seconds (0 or more) before the command, got \"" + at_text + "\"");
    if (at < previous) fail("lines must be in time order: " + at_text + " comes after " + previous_text);
    const std::string command = Trim(line.substr(split));
    if (command.empty()) fail("expected a command after the time " + at_text);
    if (std::string why = Console::Check(command); !why.empty()) fail(why);
    previous = at;
    previous_text = at_text;
    file.commands_.push_back(TimedCommand{at, command, number});
  }
  return file;
}

void CommandFile::RunDue(double time, Console& console) {
  while (next_ < commands_.size() && commands_[next_].at <= time + kTimeSlack && !console.quit_requested())
    console.Execute(commands_[next_++].command);
}

}  // namespace hollowfen
