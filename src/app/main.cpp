#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_runner.h"
#include "app/window_runner.h"

int main(int argc, char** argv) {
  using namespace hollowfen;
  std::vector<std::string> args(argv + 1, argv + argc);
  ParseResult parsed = ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "hollowfen: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.headless) return RunHeadless(parsed.options);
  return RunWindow(parsed.options);
}
