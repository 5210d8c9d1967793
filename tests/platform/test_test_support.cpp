// The test support every fixture leans on: each test's own folders, and the
// engine's state as the game starts, around every test.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/random.h"
#include "platform/time.h"
#include "support/engine_state.h"
#include "support/test_dir.h"
#include "world/item.h"

namespace hollowfen {
namespace {

namespace fs = std::filesystem;
using testing_support::TestDir;

class TestDirTest : public ::testing::TestWithParam<int> {};

// Parameterised names hold a '/': the folder must still be one folder, cleared
// when made and gone with the object.
TEST_P(TestDirTest, OneFreshFolderPerTestRemovedAfter) {
  fs::path kept;
  {
    const TestDir dir;
    kept = dir.path();
    EXPECT_EQ(dir.path().filename().string().find('/'), std::string::npos);
    EXPECT_NE(dir.path().filename().string().find("TestDirTest.OneFreshFolderPerTestRemovedAfter_"), std::string::npos)
        << dir.path();
    EXPECT_TRUE(fs::is_empty(dir.path()));
    std::ofstream(dir / "left.txt") << "from a crashed run";
    const TestDir same;  // one tag twice in one test: a folder of its own
    EXPECT_NE(same.path(), dir.path());
  }
  EXPECT_FALSE(fs::exists(kept));
  fs::create_directories(kept);
  std::ofstream(kept / "left.txt") << "from a crashed run";
  const TestDir again;
  EXPECT_EQ(again.path(), kept);
  EXPECT_TRUE(fs::is_empty(again.path()));
}

INSTANTIATE_TEST_SUITE_P(Cases, TestDirTest, ::testing::Values(0, 1));

// Every test starts in a data folder of its own, never the player's real one,
// and one reset puts the engine back as the game starts.
TEST(EngineStateTest, EachTestStartsAsTheGameDoes) {
  EXPECT_EQ(Files::DataFolder(), testing_support::DataFolderOfTest());
  EXPECT_NE(Files::DataFolder().string().find("EngineStateTest.EachTestStartsAsTheGameDoes"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(Files::DataFolder()));
  Random::InitState(0);
  const Random::State fresh = Random::GetState();

  Time::BeginFrame(0.5f);
  Input::KeyEvent("W", true);
  Random::InitState(99);
  const TestDir elsewhere;
  Files::SetDataFolder(elsewhere.path());
  testing_support::ResetEngineState();
  EXPECT_EQ(Time::time(), 0.0);
  EXPECT_FALSE(Input::GetKey("W"));
  EXPECT_EQ(Random::GetState().state, fresh.state);
  EXPECT_EQ(Files::DataFolder(), testing_support::DataFolderOfTest());
}

// With nothing alive, a registry that still lists something points at a
// removed object: the check after a test names it.
TEST(EngineStateTest, TheCheckNamesARegistryLeftBehind) {
  static int removed;
  EXPECT_NONFATAL_FAILURE(
      {
        Item::item_list.push_back(reinterpret_cast<Item*>(&removed));
        testing_support::ResetEngineState(true);
      },
      "Item::item_list still points at an object removed with the last scene");
  EXPECT_TRUE(Item::item_list.empty());
}

}  // namespace
}  // namespace hollowfen
