// Kept bakes: a second bake of the same world comes from disk and is the
// same mesh; a damaged or foreign file is ignored and baked again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/log.h"
#include "platform/nav_test_world.h"
#include "platform/navigation/nav_cache.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/scene.h"
#include "support/temp_content.h"

using namespace hollowfen;
using namespace hollowfen::navtest;

namespace {

namespace fs = std::filesystem;

// Bakes one small world into several NavMesh objects and tells a fresh bake from a loaded one by
// fromCache() and by the files in the cache folder. That folder is static state of NavCache, so
// the fixture sets it before each of its tests and clears it afterwards. Meshes are compared by
// triangulation and polygon count, not by file contents.
NavBakeInput SmallWorld() {
  NavBakeInput world;
  AddFloor(world, {-10, -10}, {10, 10});
  AddBox(world, {0, 1, 0}, {1, 2, 12});
  return world;
}

std::vector<fs::path> CacheFiles(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
  return out;
}

void ExpectSameMesh(const NavMesh& a, const NavMesh& b) {
  const NavTriangulation ta = a.CalculateTriangulation(), tb = b.CalculateTriangulation();
  EXPECT_TRUE(ta.vertices == tb.vertices);
  EXPECT_TRUE(ta.indices == tb.indices);
  EXPECT_TRUE(ta.areas == tb.areas);
  EXPECT_EQ(a.polygonCount(), b.polygonCount());
}

class NavCacheTest : public ::testing::Test {
 protected:
  // Members are built before SetUp runs, so data.root() is ready here; the cache lies beside the
  // content root, not in it.
  void SetUp() override { NavCache::SetFolder(data.root().parent_path() / "navcache"); }
  void TearDown() override { NavCache::SetFolder({}); }

  testing_support::TempContent data{"navcache"};
  Scene scene{"nav"};
};

TEST_F(NavCacheTest, SecondBakeOfTheSameWorldComesFromDisk) {
  const NavBakeInput world = SmallWorld();
  NavMesh first(scene), second(scene);
  ASSERT_TRUE(first.Bake(world, scene.settings, 1));
  EXPECT_FALSE(first.fromCache());
  ASSERT_EQ(CacheFiles(NavCache::folder()).size(), 1u);
  ASSERT_TRUE(second.Bake(world, scene.settings, 1));
  EXPECT_TRUE(second.fromCache());
  ExpectSameMesh(first, second);

  // Other settings are another bake.
  SceneSettings wider = scene.settings;
  // Only the radius differs, so a hit here would mean the settings are left out when a kept bake
  // is looked up.
  wider.agent_radius = 1.0f;
  NavMesh third(scene);
  ASSERT_TRUE(third.Bake(world, wider, 1));
  EXPECT_FALSE(third.fromCache());
  EXPECT_EQ(CacheFiles(NavCache::folder()).size(), 2u);
}

TEST_F(NavCacheTest, DamagedFileIsIgnoredAndReplaced) {
  const NavBakeInput world = SmallWorld();
  NavMesh fresh(scene);
  ASSERT_TRUE(fresh.Bake(world, scene.settings, 1));
  const fs::path file = CacheFiles(NavCache::folder()).at(0);
  const auto size = fs::file_size(file);
  // Order matters: the truncating pass cuts the file that the first pass had to write anew.
  for (const bool truncate : {false, true}) {
    if (truncate) {
      fs::resize_file(file, size / 2);
    } else {
      // Opening with in and out together keeps the contents; out alone would empty the file.
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(static_cast<std::streamoff>(size / 2));
      f.put('\x5a');
    }
    // A new capture for each pass, so the message must come from this bake.
    LogCapture log;
    NavMesh again(scene);
    ASSERT_TRUE(again.Bake(world, scene.settings, 1));
    EXPECT_FALSE(again.fromCache());
    EXPECT_TRUE(log.Contains("damaged")) << (truncate ? "truncated" : "flipped");
    ExpectSameMesh(fresh, again);
    EXPECT_EQ(fs::file_size(file), size);  // written anew
  }
}

TEST(NavCacheOff, NoFolderKeepsNothing) {
  // No fixture here, so the test clears the folder itself.
  NavCache::SetFolder({});
  Scene scene("nav");
  NavMesh nav(scene);
  ASSERT_TRUE(nav.Bake(SmallWorld(), scene.settings, 1));
  EXPECT_FALSE(nav.fromCache());
}

}  // namespace
