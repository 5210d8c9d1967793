// The executable with the default scene, played as a bot would: holding W for
// two seconds walks the player about 8 units (move_speed 4) further than
// standing still, as the save file it leaves tells.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <glm/glm.hpp>

#include "platform/files.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "support/run_exe.h"
#include "support/test_dir.h"

namespace {

class PlayerWalkTest : public ::testing::Test {
 protected:
  // Runs four headless seconds with `script` (none when empty) and returns
  // the player position of the save it leaves.
  glm::vec3 RunAndReadSave(const std::string& name, const std::string& script) {
    const std::filesystem::path data = dir_ / name;
    std::filesystem::create_directories(data);
    std::string args = "--headless --seed 1 --seconds 4 --save-at-end --data-dir " + data.string();
    if (!script.empty()) {
      const std::filesystem::path file = dir_ / (name + ".json");
      std::ofstream(file) << script;
      args += " --input " + file.string();
    }
    const auto run = hollowfen::testing_support::RunExe(args);
    EXPECT_EQ(run.code, 0) << run.out;
    const std::string& out = run.out;

    hollowfen::PlayerData::Unload();
    hollowfen::SaveSystem::Reset();
    hollowfen::Files::SetDataFolder(data);
    EXPECT_TRUE(std::filesystem::exists(data / "player.data")) << out;
    const hollowfen::PlayerData* record = hollowfen::PlayerData::Load("player");
    return record ? record->current_pos.ToVector3() : glm::vec3(-1000.0f);
  }

  hollowfen::testing_support::TestDir dir_;
};

TEST_F(PlayerWalkTest, HoldingWForTwoSecondsWalksAboutEightUnits) {
  const glm::vec3 still = RunAndReadSave("still", "");
  const glm::vec3 walked = RunAndReadSave("walk", R"([
    {"t": 0.5, "key": "W", "down": true},
    {"t": 2.5, "key": "W", "down": false}
  ])");
  EXPECT_NEAR(glm::distance(still, walked), 8.0f, 0.3f)
      << "still (" << still.x << ", " << still.y << ", " << still.z << "), walked (" << walked.x << ", " << walked.y
      << ", " << walked.z << ")";
  EXPECT_NEAR(walked.y, still.y, 0.05f);  // on the same ground
}

}  // namespace

TEST_F(PlayerWalkTest, ALoadedGamePutsThePlayerWhereItWasSaved) {
  const glm::vec3 walked = RunAndReadSave("resume", R"([
    {"t": 0.5, "key": "D", "down": true},
    {"t": 1.5, "key": "D", "down": false}
  ])");
  const glm::vec3 resumed = RunAndReadSave("resume", "");  // same data folder: loads that save
  EXPECT_GT(glm::length(walked), 2.0f);
  EXPECT_NEAR(glm::distance(walked, resumed), 0.0f, 0.05f)
      << "saved (" << walked.x << ", " << walked.z << "), resumed (" << resumed.x << ", " << resumed.z << ")";
}
