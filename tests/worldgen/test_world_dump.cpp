// The executable's world dump of the default island, run as a tool would:
// the same seed gives the same file, another seed another world, and the
// default scene's world is a real one.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/run_exe.h"
#include "support/test_dir.h"

namespace fs = std::filesystem;

namespace {

using hollowfen::testing_support::ExeRun;

ExeRun Exe(const std::string& args) { return hollowfen::testing_support::RunExe(args); }

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class WorldDumpTest : public ::testing::Test {
 protected:
  // Each run gets a fresh data folder, so no saved game is loaded.
  std::string Dump(const std::string& extra, const std::string& name) {
    const fs::path data = dir_ / ("data_" + name);
    const fs::path file = dir_ / (name + ".json");
    ExeRun r =
        Exe("--headless --scene Island --dump-world " + file.string() + " --data-dir " + data.string() + " " + extra);
    EXPECT_EQ(r.code, 0) << r.out;
    return Read(file);
  }
  hollowfen::testing_support::TestDir dir_;
};

TEST_F(WorldDumpTest, SameSeedSameDumpOtherSeedOtherDump) {
  const std::string a = Dump("--world-seed 1234", "a");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(Dump("--world-seed 1234", "b"), a);
  EXPECT_NE(Dump("--world-seed 1235", "c"), a);
  EXPECT_EQ(nlohmann::json::parse(a)["seed"], 1234);
  // Without a world seed a new game draws one: the same with the same --seed,
  // another in every ordinary run.
  EXPECT_EQ(Dump("--seed 5", "d"), Dump("--seed 5", "e"));
  EXPECT_NE(Dump("", "f"), Dump("", "g"));
}

TEST_F(WorldDumpTest, TheDefaultIslandIsARealWorld) {
  auto j = nlohmann::json::parse(Dump("--world-seed 77", "island"));
  EXPECT_EQ(j["map_size"], 200.0);
  ASSERT_EQ(j["sites"].size(), 104u);
  EXPECT_EQ(j["sites"][100], nlohmann::json::parse("[0, 600]"));
  EXPECT_EQ(j["zones"].size(), 100u);

  std::set<std::string> biomes;
  size_t objects = 0;
  double nearest = 1e9;
  std::string start_biome;
  for (auto& z : j["zones"]) {
    biomes.insert(z["biome"].get<std::string>());
    EXPECT_GE(z["polygon"].size(), 3u);
    const double d = std::hypot(z["site"][0].get<double>(), z["site"][1].get<double>());
    if (d < nearest) {
      nearest = d;
      start_biome = z["biome"];
    }
    for (auto& o : z["objects"]) {
      ++objects;
      const std::string tmpl = o["template"];
      EXPECT_TRUE(fs::exists(fs::path(HOLLOWFEN_DEFAULT_CONTENT) / "Templates" / (tmpl + ".json"))) << tmpl;
      // Everything but the grass has an id for the player record to name it by.
      EXPECT_EQ(o["uid"].get<std::string>().empty(), tmpl == "grass_tuft") << tmpl;
    }
  }
  EXPECT_EQ(biomes, (std::set<std::string>{"beach", "forest", "meadow", "rocky_hills", "water"}));
  EXPECT_GT(objects, 1000u);
  EXPECT_EQ(start_biome, "meadow");  // the player starts at the origin
  ASSERT_EQ(j["walls"].size(), 4u);
  EXPECT_EQ(j["walls"][2], nlohmann::json::parse(R"({"center": [0, 0, 210], "size": [400, 20, 20]})"));
}

TEST_F(WorldDumpTest, BadUseGivesOneLine) {
  struct Case {
    std::string args;
    int code;
  };
  const Case cases[] = {
      {"--scene Island --dump-world x.json", 2},  // needs --headless
      {"--headless --scene Island --world-seed many", 2},
      {"--headless --scene Meadow --dump-world " + (dir_ / "m.json").string(), 1},  // no generator there
      {"--headless --scene Island --dump-world " + (dir_ / "no/such/dir/w.json").string(), 1},
  };
  for (const Case& c : cases) {
    ExeRun r = Exe(c.args + " --data-dir " + (dir_ / "data").string());
    EXPECT_EQ(r.code, c.code) << c.args << ": " << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.args << ": " << r.out;
  }
}

}  // namespace
