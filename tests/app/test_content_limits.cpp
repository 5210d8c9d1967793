// The shipped content with one bad value, run as a player would start it:
// numbers out of range, nesting beyond any content, sizes that would exhaust
// memory and a duplicate item id each stop the game with one line naming the
// file and the field, and exit code 1. None of them crashes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/run_exe.h"

namespace {

namespace fs = std::filesystem;
using hollowfen::testing_support::RunExe;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// `text` with its first `from` replaced; the test fails when there is none.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class ContentLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("hf_limits_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A fresh copy of the shipped content, changed by `edit`, run headless.
  hollowfen::testing_support::ExeRun RunWith(const std::string& name, const std::function<void(const fs::path&)>& edit,
                                             const std::string& scene = "Meadow") {
    const fs::path content = dir_ / name / "content";
    fs::create_directories(dir_ / name);
    fs::copy(HOLLOWFEN_DEFAULT_CONTENT, content, fs::copy_options::recursive);
    edit(content);
    return RunExe("--headless --seed 1 --frames 3 --scene " + scene + " --content " + content.string() +
                  " --data-dir " + (dir_ / name / "data").string());
  }

  fs::path dir_;
};

void Edit(const fs::path& file, const std::string& from, const std::string& to) {
  Write(file, Replaced(Read(file), from, to));
}

TEST_F(ContentLimitsTest, BadContentStopsTheGameWithOneLineNamingFileAndField) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> edit;
    const char* file;
    const char* field;
    const char* scene;
  } cases[] = {
      {"number beyond any double",
       [](const fs::path& c) { Edit(c / "Items/wood.json", "\"inventory_max\": 20", "\"inventory_max\": 1e400"); },
       "Items/wood.json", "\"inventory_max\"", "Meadow"},
      {"number beyond a float",
       [](const fs::path& c) { Edit(c / "Attributes/health.json", "\"max_value\": 100", "\"max_value\": 1e39"); },
       "Attributes/health.json", "\"max_value\"", "Meadow"},
      {"a hundred thousand nested arrays",
       [](const fs::path& c) {
         Edit(c / "Items/wood.json", "\"inventory_max\": 20",
              "\"inventory_max\": " + std::string(100000, '[') + std::string(100000, ']'));
       },
       "Items/wood.json", "\"inventory_max\"", "Meadow"},
      {"templates nested three thousand deep",
       [](const fs::path& c) {
         for (int i = 0; i < 3000; ++i)
           Write(c / "Templates" / ("Deep" + std::to_string(i) + ".json"),
                 "{\"template\": \"Deep" + std::to_string(i + 1) + "\"}");
         Write(c / "Templates/Deep3000.json", "{\"name\": \"Bottom\"}");
       },
       "Templates/Deep", "\"template\"", "Meadow"},
      {"an object tree deeper than any model",
       [](const fs::path& c) {
         // Each of the 40 templates adds two levels: 80 in all.
         for (int i = 0; i < 40; ++i)
           Write(c / "Templates" / ("Tall" + std::to_string(i) + ".json"),
                 "{\"name\": \"T\", \"children\": [{\"template\": \"Tall" + std::to_string(i + 1) + "\"}]}");
         Write(c / "Templates/Tall40.json", "{\"name\": \"Top\"}");
       },
       "Templates/Tall", "\"children\"", "Meadow"},
      {"two billion zones",
       [](const fs::path& c) { Edit(c / "Scenes/Island.json", "\"nb_zones\": 100", "\"nb_zones\": 2000000000"); },
       "Scenes/Island.json", "\"nb_zones\"", "Island"},
      {"two billion mesh segments",
       [](const fs::path& c) { Edit(c / "Templates/Tree.json", "\"segments\": 7", "\"segments\": 2000000000"); },
       "Templates/Tree.json", "\"segments\"", "Meadow"},
      {"a canvas a thousandth of a pixel wide",
       [](const fs::path& c) {
         Edit(c / "Templates/HUD.json", "\"reference_resolution\": [1280, 720]",
              "\"reference_resolution\": [0.001, 720]");
       },
       "Templates/HUD.json", "\"reference_resolution\"", "Meadow"},
      {"a font of a hundred thousand points",
       [](const fs::path& c) { Edit(c / "Templates/HUD.json", "\"font_size\": 14", "\"font_size\": 100000"); },
       "Templates/HUD.json", "\"font_size\"", "Meadow"},
      {"two items with one id",
       [](const fs::path& c) { fs::copy_file(c / "Items/wood.json", c / "Items/wood_copy.json"); },
       "Items/wood_copy.json", "\"id\"", "Meadow"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunWith("case" + std::to_string(n++), c.edit, c.scene);
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    EXPECT_NE(run.out.find(c.file), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("field " + std::string(c.field)), std::string::npos) << run.out;
  }
}

// The same copy unchanged plays: the checks refuse nothing the game ships.
TEST_F(ContentLimitsTest, TheShippedContentPassesEveryLimit) {
  for (const char* scene : {"Meadow", "Island"}) {
    const auto run = RunWith(
        scene, [](const fs::path&) {}, scene);
    EXPECT_EQ(run.code, 0) << scene << ": " << run.out;
  }
}

// An input script is no content of the game, but the same rules hold for it:
// one line and the code of a bad command line.
TEST_F(ContentLimitsTest, AnInputScriptOutOfRangeOrTooDeepIsRefused) {
  for (const std::string& script : {std::string("[{\"t\": 1e400, \"key\": \"W\", \"down\": true}]"),
                                    std::string(100000, '[') + std::string(100000, ']')}) {
    const fs::path file = dir_ / "script.json";
    Write(file, script);
    const auto run =
        RunExe("--headless --seed 1 --frames 3 --input " + file.string() + " --data-dir " + (dir_ / "data").string());
    EXPECT_EQ(run.code, 2) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    EXPECT_NE(run.out.find("script.json"), std::string::npos) << run.out;
  }
}

}  // namespace
