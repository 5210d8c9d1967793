// The real executable, headless: a dead player's game is never saved, even
// when the run is asked to save at its end; a live one is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_exe.h"

namespace {

using hollowfen::testing_support::RunExe;

// Runs the executable headless and checks when player.data is written: for a live player, but not
// after a death. The tests read the exit code, the printed text and the file left in the data
// folder. Each test has its own folder, named by process id and test name, so tests running side
// by side do not share a save.
class LeavingTheGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("hf_leave_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Starts with a space so that it can be joined straight onto the last flag.
  std::string DataDir() const { return " --data-dir " + dir_.string(); }
  std::filesystem::path dir_;
};

TEST_F(LeavingTheGameTest, SaveAtEndKeepsTheLastLiveSaveAfterADeath) {
  const auto file = dir_ / "player.data";
  auto r = RunExe("--headless --scene Meadow --seconds 1 --save-at-end" + DataDir());
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(std::filesystem::exists(file));
  const auto written = std::filesystem::last_write_time(file);

  // Uses the same folder, so the live save is there to be overwritten; declining to save still
  // exits with 0.
  r = RunExe("--headless --scene Meadow --seconds 3 --show game-over --save-at-end" + DataDir());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Not saving: the player is dead"), std::string::npos) << r.out;
  EXPECT_EQ(std::filesystem::last_write_time(file), written);
}

// Esc, then "Save and quit" in the pause menu: the run ends there, saved.
TEST_F(LeavingTheGameTest, SaveAndQuitFromThePauseMenuEndsTheRunSaved) {
  const auto script = dir_ / "quit.json";
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before the game starts.
  std::ofstream(script) << R"([{"t": 0.5, "key": "Escape", "down": true}, {"t": 0.6, "key": "Escape", "down": false},
    {"t": 1.0, "pointer": [640, 535]}, {"t": 1.05, "button": 0, "down": true},
    {"t": 1.15, "button": 0, "down": false}])";
  const auto r = RunExe("--headless --scene Meadow --seconds 5 --input " + script.string() + DataDir());
  ASSERT_EQ(r.code, 0) << r.out;
  // 69 frames of 1/60 s make 1.150 s, the moment the button is released, far short of the 5 s
  // asked for. Without --save-at-end, the save checked below comes from the menu.
  EXPECT_NE(r.out.find("69 frames, 1.150 s"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "player.data"));
}

TEST_F(LeavingTheGameTest, ShowNamesWhatItOpens) {
  const auto r = RunExe("--headless --show inventory" + DataDir());
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("--show: expected pause, game-over, load, settings, craft or actions"), std::string::npos)
      << r.out;
}

}  // namespace
