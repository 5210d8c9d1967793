#pragma once
// Runs the real executable headless with a commands file and reads back the
// state dump it leaves: what black-box tests of the game's rules use.
//
//   ConsoleRun run("walk_to_tree");
//   auto result = run.Run("0 give wood 3\n", "--seconds 1");
//   EXPECT_EQ(result.state["player"]["inventory"][0]["id"], "wood");
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/run_exe.h"

namespace hollowfen::testing_support {

struct ConsoleResult {
  int code = -1;
  std::string out;             // standard output and error together
  nlohmann::json state;        // the --dump-state file; null when none was written
  std::filesystem::path data;  // the run's data folder
};

class ConsoleRun {
 public:
  explicit ConsoleRun(const std::string& tag) {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("hf_console_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
  }
  ~ConsoleRun() { std::filesystem::remove_all(dir_); }
  ConsoleRun(const ConsoleRun&) = delete;
  ConsoleRun& operator=(const ConsoleRun&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  // The data folder shared by every Run of this object (saves carry over).
  std::filesystem::path data() const { return dir_ / "data"; }

  // `commands` is the commands file's text; `args` adds flags (the scene, the
  // length, the seed: default Meadow, 2 s at --dt 0.02, seed 1, so the map's
  // wildlife moves the same way in every run).
  ConsoleResult Run(const std::string& commands, const std::string& args = "") {
    const std::filesystem::path file = dir_ / ("commands" + std::to_string(runs_) + ".txt");
    const std::filesystem::path dump = dir_ / ("state" + std::to_string(runs_) + ".json");
    ++runs_;
    std::ofstream(file, std::ios::binary) << commands;
    std::filesystem::create_directories(data());
    std::string all = "--headless --dt 0.02 --data-dir " + data().string() + " --commands " + file.string() +
                      " --dump-state " + dump.string();
    if (args.find("--scene") == std::string::npos) all += " --scene Meadow";
    if (args.find("--seed") == std::string::npos) all += " --seed 1";
    if (args.find("--seconds") == std::string::npos && args.find("--frames") == std::string::npos)
      all += " --seconds 2";
    ConsoleResult r;
    const ExeRun exe = RunExe(all + " " + args);
    r.code = exe.code;
    r.out = exe.out;
    r.data = data();
    std::ifstream in(dump);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      r.state = nlohmann::json::parse(text.str(), nullptr, false);
    }
    return r;
  }

 private:
  std::filesystem::path dir_;
  int runs_ = 0;
};

// The inventory's count of `id` in a state dump.
inline int CountInInventory(const nlohmann::json& state, const std::string& id) {
  int n = 0;
  for (const auto& stack : state["player"]["inventory"])
    if (stack["id"] == id) n += stack["quantity"].get<int>();
  return n;
}

// The first object of a state dump with this uid; null when there is none.
inline nlohmann::json ObjectByUid(const nlohmann::json& state, const std::string& uid) {
  for (const auto& o : state["objects"])
    if (o["uid"] == uid) return o;
  return nullptr;
}

}  // namespace hollowfen::testing_support
