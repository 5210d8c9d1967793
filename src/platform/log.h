#pragma once
// Text lines for the player's log. Each line goes to standard error (Warning and
// Error with a level prefix) and, when a file is set, is appended to it with the
// same prefix. The text itself is never altered: the game's error lines
// ("Error Loading Data ...") are matched verbatim by tests and by people.
//
// LogCapture records lines for tests. While any capture is alive, lines are not
// echoed to standard error (they still reach the log file), and every live
// capture records every line: nested captures all see the lines logged while
// they are alive, so an outer capture never misses what an inner one saw.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hollowfen {

class Log {
 public:
  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);

  // Appends to `path` (created if missing) until CloseFile or the next SetFile.
  // Returns false, and logs why to standard error, when the file cannot be opened.
  static bool SetFile(const std::filesystem::path& path);
  static void CloseFile();

  // Silences standard error only; the file and captures still get every line.
  static void SetQuiet(bool quiet);

 private:
  enum class Level { Info, Warning, Error };
  static void Write(Level level, std::string_view line);
};

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The exact text of each line, without level prefix, in order.
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view substring) const;

 private:
  friend class Log;
  std::vector<std::string> lines_;
};

}  // namespace hollowfen
