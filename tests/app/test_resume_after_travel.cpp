// A player who crossed into the hollow and quit finds themself, on the next
// start, at the hollow's gate: the game resumes in the map of the last save.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "save/nrbf_reader.h"
#include "save/player_data.h"
#include "support/run_exe.h"

namespace hollowfen {
namespace {

namespace fs = std::filesystem;
using testing_support::RunExe;

TEST(ResumeAfterTravel, TheNextStartIsAtTheEntryOfTheMapCrossedInto) {
  const fs::path base = fs::temp_directory_path() / ("hf_resume_" + std::to_string(getpid()));
  fs::remove_all(base);
  fs::create_directories(base);
  std::ofstream(base / "east.json")
      << R"([{"t": 0.3, "key": "D", "down": true}, {"t": 4.0, "key": "D", "down": false}])";
  const std::string data = " --data-dir " + (base / "data").string();

  const auto cross =
      RunExe("--headless --seed 1 --seconds 6 --dt 0.02 --input " + (base / "east.json").string() + data);
  ASSERT_EQ(cross.code, 0) << cross.out;
  ASSERT_NE(cross.out.find("scene Hollow"), std::string::npos) << cross.out;

  const auto resume = RunExe("--headless --seconds 1 --dt 0.02 --save-at-end" + data);
  ASSERT_EQ(resume.code, 0) << resume.out;
  EXPECT_NE(resume.out.find("scene Hollow"), std::string::npos) << resume.out;
  std::ifstream in(base / "data/player.data", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::unique_ptr<PlayerData> saved = ReadPlayerData(bytes);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->current_scene, "Hollow");
  // The hollow's gate stands at (0, 0, 12); arrivals stand 4 in front of it.
  EXPECT_NEAR(saved->current_pos.x, 0.0f, 0.3f);
  EXPECT_NEAR(saved->current_pos.z, 8.0f, 0.3f);

  // Asking for a map still wins.
  const auto asked = RunExe("--headless --frames 2 --scene Meadow" + data);
  EXPECT_NE(asked.out.find("scene Meadow"), std::string::npos) << asked.out;
  fs::remove_all(base);
}

}  // namespace
}  // namespace hollowfen
