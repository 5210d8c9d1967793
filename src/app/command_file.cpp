/*
 * Reads a text file of startup flags and timed console commands, and plays the commands back as
 * time passes. FromFile loads the text and FromString checks it line by line, throwing at the
 * first bad one with its number. The caller then merges in the flags its own arguments lack and
 * calls RunDue repeatedly with the current time. RunDue walks the commands with a single index,
 * which works because parsing insists on time order.
 */
#include "app/command_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/command_line.h"
#include "app/console.h"
#include "app/console_commands.h"

namespace hollowfen {

namespace {

// Times match within 0.1 ms, as the frame clock sums float steps.
constexpr double kTimeSlack = 1e-4;

// 64 shifted left by 20 is 67,108,864 bytes; the error message shifts back to print 64.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// The carriage return counts as blank because the file is read in binary mode, so Trim also cleans
// CRLF line ends.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Flags a commands file may set, with how many values each takes.
constexpr std::pair<const char*, int> kFileFlags[] = {
    {"--scene", 1}, {"--seed", 1},   {"--world-seed", 1}, {"--dt", 1},       {"--screen", 2},
    {"--touch", 0}, {"--frames", 1}, {"--seconds", 1},    {"--day-time", 1}, {"--input", 1},
};

// Flags that stand for one another: the command line giving one leaves the
// file's other out.
bool SameSetting(const std::string& a, const std::string& b) {
  const auto length = [](const std::string& f) { return f == "--seconds" || f == "--frames"; };
  return a == b || (length(a) && length(b));
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

CommandFile CommandFile::FromFile(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // A size that cannot be read is no error here; the open below decides.
  if (!ec && size > kMaxFileBytes)
    throw CommandFileError(path.string() + ": the commands file is larger than " + std::to_string(kMaxFileBytes >> 20) +
                           " MiB");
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
    // Since this throws, each check below can rely on those before it, such as words[1] existing
    // once the value count has passed.
    const auto fail = [&](const std::string& why) {
      throw CommandFileError(source + ":" + std::to_string(number) + ": " + why);
    };
    // A UTF-8 byte order mark would otherwise stick to the first word and spoil the flag or time.
    if (number == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
    if (raw.find('\0') != std::string::npos) fail("not a text line");
    // Without a '#', find gives npos and substr keeps the whole line. The cut applies anywhere, so
    // a command cannot contain that character.
    const std::string line = Trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;

    if (line.rfind("--", 0) == 0) {
      if (!file.commands_.empty()) fail("flag lines come before the first command");
      std::vector<std::string> words = Words(line);
      const auto* known = std::find_if(std::begin(kFileFlags), std::end(kFileFlags),
                                       [&](const auto& f) { return words[0] == f.first; });
      if (known == std::end(kFileFlags)) fail("the flag " + words[0] + " cannot be set in a commands file");
      if (static_cast<int>(words.size()) != known->second + 1)
        fail(words[0] + " takes " + std::to_string(known->second) + " value" + (known->second > 1 ? "s" : ""));
      // The command line's own parser judges the values, so a bad one is reported with this file's
      // line number.
      if (ParseResult check = ParseCommandLine(words); !check.error.empty()) fail(check.error);
      if (words[0] == "--input") {
        // Only a file beside this one: a file from elsewhere must not make
        // the game read anything else.
        if (!IsPlainFileName(words[1])) fail("--input must be " + std::string(kPlainFileNameRule));
        words[1] = (std::filesystem::path(source).parent_path() / words[1]).string();
      }
      file.flags_.push_back(std::move(words));
      continue;
    }

    size_t split = 0;
    while (split < line.size() && !IsBlank(line[split])) ++split;
    const std::string at_text = line.substr(0, split);
    double at = 0;
    // from_chars stops at the first character it cannot use: "1.5s" yields 1.5 with the "s" left
    // over, which the end pointer test refuses.
    auto [p, ec] = std::from_chars(at_text.data(), at_text.data() + at_text.size(), at);
    if (ec != std::errc() || p != at_text.data() + at_text.size() || !std::isfinite(at) || at < 0)
      fail("expected a time in seconds (0 or more) before the command, got \"" + at_text + "\"");
    // Equal times pass, and such commands run in file order.
    if (at < previous) fail("lines must be in time order: " + at_text + " comes after " + previous_text);
    const std::string command = Trim(line.substr(split));
    if (command.empty()) fail("expected a command after the time " + at_text);
    // Checking at load time reports a bad command before any has run.
    if (std::string why = Console::Check(command); !why.empty()) fail(why);
    previous = at;
    previous_text = at_text;
    file.commands_.push_back(TimedCommand{at, command, number});
  }
  return file;
}

std::vector<std::string> CommandFile::FlagsMissingFrom(const std::vector<std::string>& args) const {
  std::vector<std::string> out;
  for (const std::vector<std::string>& flag : flags_) {
    const bool given =
        std::any_of(args.begin(), args.end(), [&](const std::string& a) { return SameSetting(a, flag[0]); });
    // Each entry is the flag name followed by its values, so the result can be joined to an
    // argument list.
    if (!given) out.insert(out.end(), flag.begin(), flag.end());
  }
  return out;
}

void CommandFile::RunDue(double time, Console& console) {
  // At time 0.99995 a command set for 1.0 is already due, as 1.0 is below 1.00005. The index moves
  // on before Execute runs, and a quit request holds back the remaining commands even if they are
  // due.
  while (next_ < commands_.size() && commands_[next_].at <= time + kTimeSlack && !console.quit_requested())
    console.Execute(commands_[next_++].command);
}

}  // namespace hollowfen
