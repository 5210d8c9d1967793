// The layering of src/, read from the include lines themselves:
//   platform/  includes only itself;
//   backend/   includes itself and platform/, never a game folder;
//   a game folder's header includes its own folder, lower folders and
//   platform/ only, in the order below (app/ on top); so does a .cpp, save
//   where the rule it implements reaches up (the list kReachesUp below): a
//   lower folder that calls a higher one at run time does it through a link
//   that the higher one fills;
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

// A .cpp that may include headers of higher folders, and why.
struct ReachUp {
  std::string file;  // under src/
  std::vector<std::string> includes;
  const char* reason;
};

// Kept on purpose: the rule itself needs the higher folder. A run-time call
// from a lower folder to a higher one goes through a link the higher one fills.
const std::vector<ReachUp> kReachesUp = {
    {"core/the_game.cpp",
     {"creatures/character.h", "player/player_character.h", "player/the_camera.h", "world/construction.h",
      "world/content_warning.h", "world/item.h", "world/plant.h"},
     "scene start re-creates the saved items, constructions, plants and creatures and places the player"},
    {"core/the_game_durability.cpp",
     {"world/construction.h", "world/item.h"},
     "the clock wears down the saved items and constructions of the scene"},
    {"core/exit_zone.cpp", {"player/player_character.h"}, "only the player's own body takes an exit"},
    {"data/item_data.cpp",
     {"actions/m_action.h", "world/selectable.h"},
     "an item's merge action is picked from its content's action list by its kind"},
    {"data/craft_data.cpp", {"save/player_data.h"}, "what may be crafted depends on the player's record"},
    {"world/selectable.cpp", {"actions/s_action.h"}, "an object's action list is read from content as action assets"},
};

bool MayReachUp(const std::vector<ReachUp>& allowed, const std::string& file, const std::string& include) {
  return std::any_of(allowed.begin(), allowed.end(), [&](const ReachUp& r) {
    return r.file == file && std::find(r.includes.begin(), r.includes.end(), include) != r.includes.end();
  });
}

// Every rule broken under `src`, one line each: file, line, include, rule.
// An entry of `allowed` that nothing uses any more is a fault too, so the list
// shrinks as the calls move to links.
std::vector<std::string> LayeringFaults(const fs::path& src, const std::vector<ReachUp>& allowed) {
  std::vector<std::string> faults;
  std::vector<std::pair<std::string, std::string>> used;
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
      } else if (Rank(from) >= 0 && Rank(to) > Rank(from)) {
        if (MayReachUp(allowed, rel.generic_string(), target)) {
          used.emplace_back(rel.generic_string(), target);
        } else {
          faults.push_back(where + "a .cpp of " + from +
                           "/ calls a higher folder; reach it through a link that the higher folder fills");
        }
      }
    }
  }
  for (const ReachUp& r : allowed) {
    for (const std::string& include : r.includes) {
      if (std::find(used.begin(), used.end(), std::make_pair(r.file, include)) == used.end()) {
        faults.push_back("src/" + r.file + " no longer includes \"" + include + "\": take it off the list");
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
  const std::vector<std::string> faults = LayeringFaults(src, kReachesUp);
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
      {"world/item.cpp", "player/player_character.h", "a .cpp of world/ calls a higher folder"},
      {"core/the_game.cpp", "world/item.h", ""},  // on the list below
      {"core/the_game.cpp", "ui/black_panel.h", "a .cpp of core/ calls a higher folder"},
      {"ui/bar.cpp", "player/hud_links.h", ""},
      {"core/loop.cpp", "backend/sdl/sdl_window.h", "only app/ includes backend/"},
      {"app/window_runner.cpp", "backend/sdl/sdl_window.h", ""},
      {"magic/spell.h", "platform/object.h", "src/magic/ is a folder the layering does not know"},
  };
  for (const Case& c : cases) {
    // The list names only what this one file includes, so no entry is left unused.
    std::vector<ReachUp> small_list;
    if (std::string(c.file) == "core/the_game.cpp" && std::string(c.include) == "world/item.h") {
      small_list.push_back({c.file, {c.include}, "scene start"});
    }
    SCOPED_TRACE(std::string(c.file) + " -> " + c.include);
    const testing_support::TestDir src;
    fs::create_directories((src / c.file).parent_path());
    std::ofstream(src / c.file) << "#pragma once\n#include <vector>\n#include \"" << c.include << "\"\n";
    const std::vector<std::string> faults = LayeringFaults(src.path(), small_list);
    if (std::string(c.fault).empty()) {
      EXPECT_TRUE(faults.empty()) << Joined(faults);
    } else {
      ASSERT_EQ(faults.size(), 1u) << Joined(faults);
      EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
  }
}

TEST(LayeringTest, AnEntryNothingUsesIsCaught) {
  const testing_support::TestDir src;
  fs::create_directories(src / "core");
  std::ofstream(src / "core/the_game.cpp") << "#include \"core/the_game.h\"\n";
  const std::vector<std::string> faults =
      LayeringFaults(src.path(), {{"core/the_game.cpp", {"world/item.h"}, "scene start"}});
  ASSERT_EQ(faults.size(), 1u) << Joined(faults);
  EXPECT_NE(faults[0].find("no longer includes \"world/item.h\""), std::string::npos) << faults[0];
}

}  // namespace
}  // namespace hollowfen
