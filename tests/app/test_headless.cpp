// The executable, run as a player or a bot would: flags, exit codes, the clock.
#include <gtest/gtest.h>

#include "support/run_exe.h"
#include "support/test_dir.h"

#include <filesystem>
#include <regex>
#include <string>

namespace {

using hollowfen::testing_support::ExeRun;

// Runs the game's executable with a string of flags and judges it by its exit code and printed
// text alone. Exe hands the flags, and a command prefix if there is one, to RunExe; the fixture
// supplies the data folder. The tests expect code 0 for success, 2 for refused flags and 1 when no
// window can open.
ExeRun Exe(const std::string& args, const std::string& prefix = "") {
  return hollowfen::testing_support::RunExe(args, prefix);
}

class HeadlessTest : public ::testing::Test {
 protected:
  std::string DataDir() const { return "--data-dir " + dir_.path().string(); }
  hollowfen::testing_support::TestDir dir_;
};

TEST_F(HeadlessTest, OneGameHourPassesIn150Seconds) {
  ExeRun r = Exe("--headless --scene Meadow --seconds 150 --dt 0.0166667 " + DataDir());
  ASSERT_EQ(r.code, 0) << r.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(day (\d+), day_time ([0-9.]+))"))) << r.out;
  EXPECT_EQ(m[1], "1");
  // One game hour is 150 s here, so 0.01 of slack is 1.5 s of play, or about 90 frames.
  EXPECT_NEAR(std::stod(m[2]), 7.0, 0.01);
}

TEST_F(HeadlessTest, BadFlagsGiveOneLineAndCode2) {
  for (const char* args :
       {"--bogus", "--headless --dt -1", "--headless --frames x", "--headless --seconds 1 --frames 2",
        "--headless --screen 10", "--headless --scene NoSuchScene",
        // Beyond what a frame count can hold: once these ran nothing and reported success.
        "--headless --seconds 1e18", "--headless --seconds 1e300", "--headless --dt 1e-300", "--headless --dt 1e300",
        "--headless --frames 100000000000", "--headless --seed x"}) {
    ExeRun r = Exe(std::string(args) + " " + DataDir());
    EXPECT_EQ(r.code, 2) << args << ": " << r.out;
    // Counting newlines holds the output to a single message, so a usage text or a second error
    // after it would fail.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
  }
}

TEST_F(HeadlessTest, HelpListsEveryFlag) {
  ExeRun r = Exe("--help");
  EXPECT_EQ(r.code, 0);
  // A new flag is checked here only once it is added to this list.
  for (const char* flag : {"--headless", "--scene", "--seconds", "--frames", "--dt", "--data-dir", "--input",
                           "--screen", "--save-at-end", "--content", "--seed"})
    EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST_F(HeadlessTest, WithoutADisplayTheWindowModeSaysSoInOneLine) {
  // env -u drops the variables for this run alone, so a desktop with a display gives the same
  // result.
  ExeRun r = Exe("--frames 3 " + DataDir(), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
}

}  // namespace
