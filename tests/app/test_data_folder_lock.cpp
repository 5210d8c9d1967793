// Two real games started on one data folder: the second says so and leaves,
// so it can neither overwrite nor tear the first one's saves.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_exe.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using hollowfen::testing_support::RunExe;

// Whether process `pid` holds a whole-file lock (the kernel's own table).
bool HoldsFlock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  std::string line;
  const std::string id = " " + std::to_string(pid) + " ";
  while (std::getline(locks, line))
    if (line.find("FLOCK") != std::string::npos && line.find(id) != std::string::npos) return true;
  return false;
}

class DataFolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("hf_lock_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (first_ > 0) {
      ::kill(first_, SIGKILL);
      ::waitpid(first_, nullptr, 0);
    }
    fs::remove_all(dir_);
  }

  // The first game: a long headless run in the background.
  void StartFirst() {
    std::vector<std::string> args = {HOLLOWFEN_EXE, "--headless", "--seed", "1",          "--seconds",
                                     "1000000",     "--dt",       "1",      "--data-dir", dir_.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(::posix_spawn(&first_, HOLLOWFEN_EXE, nullptr, nullptr, argv.data(), environ), 0);
    // Its lock shows in the kernel's table once it has claimed the folder.
    for (int i = 0; i < 600 && !HoldsFlock(first_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(HoldsFlock(first_)) << "the first game never claimed its data folder";
  }

  fs::path dir_;
  pid_t first_ = -1;
};

TEST_F(DataFolderLockTest, ASecondGameOnTheSameFolderSaysSoAndExits1) {
  StartFirst();
  const auto second = RunExe("--headless --seed 1 --frames 5 --save-at-end --data-dir " + dir_.string());
  EXPECT_EQ(second.code, 1) << second.out;
  EXPECT_EQ(std::count(second.out.begin(), second.out.end(), '\n'), 1) << second.out;
  EXPECT_NE(second.out.find("already running"), std::string::npos) << second.out;
  EXPECT_FALSE(fs::exists(dir_ / "player.data"));  // it saved nothing

  // Another folder is another game.
  const auto elsewhere = RunExe("--headless --seed 1 --frames 5 --data-dir " + (dir_ / "other").string());
  EXPECT_EQ(elsewhere.code, 0) << elsewhere.out;

  // Once the first game has gone, the folder is free again.
  ::kill(first_, SIGKILL);
  ::waitpid(first_, nullptr, 0);
  first_ = -1;
  const auto after = RunExe("--headless --seed 1 --frames 5 --save-at-end --data-dir " + dir_.string());
  EXPECT_EQ(after.code, 0) << after.out;
  EXPECT_TRUE(fs::exists(dir_ / "player.data"));
}

}  // namespace
