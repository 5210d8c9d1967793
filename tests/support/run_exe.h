#pragma once
// Runs the real executable the way a player, a bot or a tool would, and
// collects what it printed (standard output and error together).
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace hollowfen::testing_support {

struct ExeRun {
  int code = -1;  // exit code; -1 when it did not exit normally
  std::string out;
};

// `prefix` goes before the executable (e.g. "env -u DISPLAY ").
inline ExeRun RunExe(const std::string& args, const std::string& prefix = "") {
  const std::string cmd = prefix + std::string(HOLLOWFEN_EXE) + " " + args + " 2>&1";
  ExeRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The prefix of a window run on a virtual display. The display's own
// libraries (D-Bus, the GL driver) keep some memory until exit, which a
// sanitizer build would report as the game's; headless runs keep leak checks.
inline constexpr const char* kXvfb = "env ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x720x24\" ";

inline bool HaveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

// A file a run left behind (a dump, a record, settings), whole; empty when missing.
inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace hollowfen::testing_support
