// One input script with a fixed --dt ends in the same place in a window (under
// a virtual display) as headless: the controls are mouse and keyboard in both
// unless --touch asks for touch controls, again in both.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <glm/glm.hpp>

#include "platform/files.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "support/run_exe.h"

namespace {

// Walks with W, then holds the left button on a point of the ground: with a
// mouse the player follows the held pointer, with touch controls a still
// press does nothing, so the two configurations end apart.
constexpr const char* kScript = R"([
  {"t": 0.3, "key": "W", "down": true},
  {"t": 1.0, "key": "W", "down": false},
  {"t": 1.1, "pointer": [960, 300]},
  {"t": 1.2, "button": 0, "down": true},
  {"t": 2.6, "button": 0, "down": false}
])";

class ControlModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("hf_modes_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "script.json") << kScript;
  }
  void TearDown() override {
    hollowfen::PlayerData::Unload();
    hollowfen::SaveSystem::Reset();
    hollowfen::Files::ResetDataFolder();
    std::filesystem::remove_all(dir_);
  }

  // The saved player position after four seconds of the script.
  glm::vec3 Run(const std::string& name, const std::string& flags, const std::string& prefix = "") {
    const std::filesystem::path data = dir_ / name;
    std::filesystem::create_directories(data);
    // One seed for every run: the map's wildlife then moves the same way in each.
    const std::string args = flags + " --scene Meadow --seed 1 --dt 0.02 --seconds 4 --save-at-end --input " +
                             (dir_ / "script.json").string() + " --data-dir " + data.string();
    const auto run = hollowfen::testing_support::RunExe(args, prefix);
    EXPECT_EQ(run.code, 0) << run.out;
    hollowfen::PlayerData::Unload();
    hollowfen::SaveSystem::Reset();
    hollowfen::Files::SetDataFolder(data);
    const hollowfen::PlayerData* record = hollowfen::PlayerData::Load("player");
    EXPECT_NE(record, nullptr) << run.out;
    return record ? record->current_pos.ToVector3() : glm::vec3(-1000.0f);
  }

  std::filesystem::path dir_;
};

std::string Show(const glm::vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

TEST_F(ControlModesTest, WindowAndHeadlessEndInTheSamePlaceInEitherConfiguration) {
  if (!hollowfen::testing_support::HaveXvfb()) GTEST_SKIP() << "no xvfb-run for the window";
  const std::string display = hollowfen::testing_support::kXvfb;
  const glm::vec3 headless = Run("headless", "--headless");
  const glm::vec3 window = Run("window", "", display);
  const glm::vec3 headless_touch = Run("headless_touch", "--headless --touch");
  const glm::vec3 window_touch = Run("window_touch", "--touch", display);

  EXPECT_LT(glm::distance(headless, window), 0.01f) << Show(headless) << " vs " << Show(window);
  EXPECT_LT(glm::distance(headless_touch, window_touch), 0.01f) << Show(headless_touch) << " vs " << Show(window_touch);
  // The held pointer walks the player only with a mouse.
  EXPECT_GT(glm::distance(headless, headless_touch), 1.0f) << Show(headless) << " vs " << Show(headless_touch);
}

}  // namespace
