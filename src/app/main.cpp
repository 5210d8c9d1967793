/*
 * Chooses what the program does from its arguments: a content check, a headless run or a window
 * run, whose result becomes the exit code. Parse errors end it with 2 before help and version are
 * looked at; those two print their text and return 0 without starting a run.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_file.h"
#include "app/command_line.h"
#include "app/content_check.h"
#include "app/game_runner.h"
#include "app/window_runner.h"
#include "backend/sdl/raster_threads.h"

int main(int argc, char** argv) {
  using namespace hollowfen;
  // Before anything starts a thread or opens the GL driver.
  SetRasterThreads();
  std::vector<std::string> args(argv + 1, argv + argc);
  ParseResult parsed = ParseCommandLine(args);
  // A commands file may carry the flags of the run it replays.
  if (parsed.error.empty() && !parsed.options.help && !parsed.options.commands_file.empty()) {
    try {
      // Flags from the file go ahead of the typed ones and the joined list is parsed afresh, so
      // the second result replaces the first.
      std::vector<std::string> all = CommandFile::FromFile(parsed.options.commands_file).FlagsMissingFrom(args);
      all.insert(all.end(), args.begin(), args.end());
      parsed = ParseCommandLine(all);
    } catch (const CommandFileError& e) {
      parsed.error = e.what();
    }
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "hollowfen: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::puts(VersionText().c_str());
    return 0;
  }
  if (parsed.options.check_content) return RunContentCheck(parsed.options);
  if (parsed.options.headless) return RunHeadless(parsed.options);
  return RunWindow(parsed.options);
}
