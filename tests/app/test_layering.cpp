// The layering of src/, read from the include lines themselves:
//   platform/  includes only itself;
//   backend/   includes itself and platform/, never a game folder;
//   a game folder's header includes its own folder, lower folders and
//   platform/ only, in the order below (app/ on top); a .cpp may reach up;
//   only app/ includes backend/, which is linked into the executable alone.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_dir.h"

namespace hollowfen {
namespace {

namespace fs = std::filesystem;

// Lowest first.
const std::vector<std::string> kGameOrder = {"data",    "save", "core",     "world", "creatures", "player",
                                             "actions", "ui",   "worldgen", "fx",    "app"};

int Rank(const std::string& folder) {
  auto it = std::find(kGameOrder.begin(), kGameOrder.end(), folder);
  return it == kGameOrder.end() ? -1 : static_cast<int>(it - kGameOrder.begin());
}

bool IsHeader(const fs::path& p) { return p.extension() == ".h" || p.extension() == ".hpp"; }

// Every rule broken under `src`, one line each: file, line, include, rule.
std::vector<std::string> LayeringFaults(const fs::path& src) {
  std::vector<std::string> faults;
  const std::regex include_line(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = entry.path().lexically_relative(src);
    const std::string ext = rel.extension().string();
    if (ext != ".h" && ext != ".hpp" && ext != ".cpp") continue;
    const std::string from = rel.begin()->string();
    if (from == rel.string()) continue;  // a file straight in src/
    if (from != "platform" && from != "backend" && Rank(from) < 0) {
      faults.push_back("src/" + from + "/ is a folder the layering does not know: give it its place in the order");
      continue;
    }
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include_line)) continue;
      const std::string target = m[1];
      const auto slash = target.find('/');
      // A bare name is a header of the same folder, or of a library.
      const std::string to = slash == std::string::npos ? from : target.substr(0, slash);
      if (to != "platform" && to != "backend" && Rank(to) < 0) continue;  // a library's own folder
      const std::string where = "src/" + rel.string() + ":" + std::to_string(number) + " includes \"" + target + "\": ";
      if (from == "platform" && to != "platform") {
        faults.push_back(where + "platform/ includes only itself");
      } else if (from == "backend" && to != "backend" && to != "platform") {
        faults.push_back(where + "backend/ includes only itself and platform/");
      } else if (to == "backend" && from != "backend" && from != "app") {
        faults.push_back(where + "only app/ includes backend/");
      } else if (Rank(from) >= 0 && Rank(to) > Rank(from) && IsHeader(rel)) {
        faults.push_back(where + "a header of " + from +
                         "/ includes a higher folder; reach it through an interface or a callback list");
      }
    }
  }
  std::sort(faults.begin(), faults.end());
  return faults;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST(LayeringTest, TheGameKeepsItsLayers) {
  const fs::path src = fs::path(HOLLOWFEN_FIXTURES).parent_path().parent_path() / "src";
  ASSERT_TRUE(fs::is_directory(src / "platform")) << src;
  const std::vector<std::string> faults = LayeringFaults(src);
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// The check itself, on a small tree: each rule is caught, and what the rules
// allow passes.
TEST(LayeringTest, EachRuleIsCaught) {
  struct Case {
    const char* file;
    const char* include;
    const char* fault;  // "" when allowed
  };
  const Case cases[] = {
      {"platform/scene.h", "world/item.h", "platform/ includes only itself"},
      {"platform/physics/body.cpp", "core/the_game.h", "platform/ includes only itself"},
      {"platform/scene.cpp", "platform/object.h", ""},
      {"platform/scene.cpp", "glm/glm.hpp", ""},
      {"backend/sdl/window.cpp", "app/command_line.h", "backend/ includes only itself and platform/"},
      {"backend/sdl/window.cpp", "core/the_game.h", "backend/ includes only itself and platform/"},
      {"backend/sdl/window.cpp", "platform/input/input.h", ""},
      {"world/item.h", "player/player_character.h", "a header of world/ includes a higher folder"},
      {"data/item_data.h", "fx/spark.h", "a header of data/ includes a higher folder"},
      {"ui/bar.h", "app/game_runner.h", "a header of ui/ includes a higher folder"},
      {"player/walk.h", "world/item.h", ""},
      {"world/item.cpp", "player/player_character.h", ""},  // a .cpp may reach up
      {"core/loop.cpp", "backend/sdl/sdl_window.h", "only app/ includes backend/"},
      {"app/window_runner.cpp", "backend/sdl/sdl_window.h", ""},
      {"magic/spell.h", "platform/object.h", "src/magic/ is a folder the layering does not know"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " -> " + c.include);
    const testing_support::TestDir src;
    fs::create_directories((src / c.file).parent_path());
    std::ofstream(src / c.file) << "#pragma once\n#include <vector>\n#include \"" << c.include << "\"\n";
    const std::vector<std::string> faults = LayeringFaults(src.path());
    if (std::string(c.fault).empty()) {
      EXPECT_TRUE(faults.empty()) << Joined(faults);
    } else {
      ASSERT_EQ(faults.size(), 1u) << Joined(faults);
      EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
  }
}

}  // namespace
}  // namespace hollowfen
