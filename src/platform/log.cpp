/*
 * Routes each line, under one mutex, to the live captures, then to the open file, then to standard
 * error. The shared state sits in a single Sink, reached through TheSink() and locked before use.
 * Captures enlist on construction and leave on destruction, so the Sink holds plain pointers and
 * owns none of them.
 */
#include "platform/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>

namespace hollowfen {

namespace {

// Navigation bakes tiles on worker threads, which may log; one lock keeps lines whole.
struct Sink {
  std::mutex mutex;
  std::ofstream file;
  bool quiet = false;
  std::vector<LogCapture*> captures;
};

// A function-local static is built on first use, thread-safely, so even another file's static
// initialisers can log.
Sink& TheSink() {
  static Sink sink;
  return sink;
}

}  // namespace

void Log::Write(Level level, std::string_view line) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  for (LogCapture* capture : sink.captures) capture->lines_.emplace_back(line);
  const std::string_view prefix = level == Level::Error ? "[error] " : level == Level::Warning ? "[warning] " : "";
  if (sink.file.is_open()) {
    sink.file << prefix << line << '\n';
    sink.file.flush();  // keep the tail of the log when the game dies
  }
  if (sink.quiet || !sink.captures.empty()) return;
  std::cerr << prefix << line << '\n';
}

void Log::Info(std::string_view line) { Write(Level::Info, line); }
void Log::Warning(std::string_view line) { Write(Level::Warning, line); }
void Log::Error(std::string_view line) { Write(Level::Error, line); }

bool Log::SetFile(const std::filesystem::path& path) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.file.close();
  // Closing a stream with no open file sets failbit; this drops it before the new open.
  sink.file.clear();
  sink.file.open(path, std::ios::out | std::ios::app);
  if (sink.file.is_open()) return true;
  const int error = errno;
  // Written directly rather than through Warning, which would lock the mutex already held here and
  // deadlock.
  std::cerr << "[warning] cannot open log file " << path.string() << ": " << std::strerror(error) << '\n';
  return false;
}

void Log::CloseFile() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.file.close();
}

void Log::SetQuiet(bool quiet) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.quiet = quiet;
}

LogCapture::LogCapture() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.captures.push_back(this);
}

LogCapture::~LogCapture() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  std::erase(sink.captures, this);
}

bool LogCapture::Contains(std::string_view substring) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const std::string& line) { return line.find(substring) != std::string::npos; });
}

}  // namespace hollowfen
