// The console in the real window under a virtual display, and a recorded
// window run played back headless.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/console_run.h"
#include "support/run_exe.h"

namespace {

using hollowfen::testing_support::ConsoleRun;
using hollowfen::testing_support::CountInInventory;
using hollowfen::testing_support::HaveXvfb;
using hollowfen::testing_support::kXvfb;
using hollowfen::testing_support::ReadFile;
using hollowfen::testing_support::RunExe;
using nlohmann::json;

class ConsoleWindowTest : public ::testing::Test {
 protected:
  // GTEST_SKIP in SetUp also keeps the test body from running, so neither test starts the
  // executable when there is no virtual display.
  void SetUp() override {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  }
  // A window run of `seconds` with `script` as its input; returns the state dump.
  json Window(const std::string& script, const std::string& seconds, const std::string& extra = "") {
    // The temporary stream closes at the end of its statement, so the script is completely on disk
    // before the executable starts and reads it.
    const auto input = run_.dir() / "input.json";
    std::ofstream(input) << script;
    const auto dump = run_.dir() / "window.json";
    const auto r = RunExe("--scene Meadow --seed 1 --seconds " + seconds + " --dt 0.02 --data-dir " +
                              (run_.dir() / "wdata").string() + " --input " + input.string() + " --dump-state " +
                              dump.string() + " " + extra,
                          kXvfb);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void. The run's output is kept in out_ for the callers' own failure messages.
    EXPECT_EQ(r.code, 0) << r.out;
    out_ = r.out;
    // With exceptions off, a missing or broken dump parses to a discarded value instead of
    // throwing, so each test checks is_object() before it reads any field.
    return json::parse(ReadFile(dump), nullptr, false);
  }
  ConsoleRun run_{"window"};
  std::string out_;
};

TEST_F(ConsoleWindowTest, BackquoteOpensAPromptThatTakesTheKeysAndRunsTheLine) {
  // Open, type "give wood 3" (W held meanwhile goes to the prompt, not the
  // player), Return, close; open again, Up brings the line back, Return, Esc.
  const json state = Window(R"([
    {"t": 0.3, "key": "`", "down": true}, {"t": 0.32, "key": "`", "down": false},
    {"t": 0.4, "key": "W", "down": true},
    {"t": 0.4, "text": "give wood 3"},
    {"t": 0.6, "key": "Return", "down": true}, {"t": 0.62, "key": "Return", "down": false},
    {"t": 0.9, "key": "W", "down": false},
    {"t": 1.0, "key": "`", "down": true}, {"t": 1.02, "key": "`", "down": false},
    {"t": 1.1, "key": "`", "down": true}, {"t": 1.12, "key": "`", "down": false},
    {"t": 1.2, "key": "Up", "down": true}, {"t": 1.22, "key": "Up", "down": false},
    {"t": 1.3, "key": "Return", "down": true}, {"t": 1.32, "key": "Return", "down": false},
    {"t": 1.4, "key": "Escape", "down": true}, {"t": 1.42, "key": "Escape", "down": false},
    {"t": 1.5, "key": "W", "down": true}, {"t": 1.9, "key": "W", "down": false}
  ])",
                            "2");
  ASSERT_TRUE(state.is_object()) << out_;
  // Three from the typed line and three from the same line recalled with Up: 3 + 3 = 6. A recall
  // that failed would leave 3.
  EXPECT_EQ(CountInInventory(state, "wood"), 6) << out_;
  // Only the W held after the prompt closed moved the player (0.4 s at 4 units/s).
  const auto& pos = state["player"]["pos"];
  // Distance from the origin on the ground plane, height left out; it equals the distance walked
  // only as long as the player starts at the origin.
  const float moved = std::hypot(pos[0].get<float>(), pos[2].get<float>());
  // W is down from 1.5 to 1.9, so about 0.4 * 4 = 1.6 units. Had the earlier hold from 0.4 to 0.9
  // also moved the player, 2 more units would break the upper bound.
  EXPECT_GT(moved, 0.8f);
  EXPECT_LT(moved, 2.0f);
}

// W goes down before the prompt opens and comes up while it is open, and one line is a misspelt
// command, so the recording has to reproduce those cases as well as plain walking, typing and
// clicking.
TEST_F(ConsoleWindowTest, ARecordedWindowRunReplaysHeadlessToTheSameState) {
  const auto record = run_.dir() / "replay.txt";
  const json window = Window(R"([
    {"t": 0.2, "key": "W", "down": true},
    {"t": 0.6, "key": "`", "down": true}, {"t": 0.62, "key": "`", "down": false},
    {"t": 0.7, "text": "give berry 2"},
    {"t": 0.8, "key": "Return", "down": true}, {"t": 0.82, "key": "Return", "down": false},
    {"t": 0.85, "text": "gvie wood"},
    {"t": 0.85, "key": "Return", "down": true}, {"t": 0.87, "key": "Return", "down": false},
    {"t": 0.9, "key": "W", "down": false},
    {"t": 0.9, "text": "spawn stone 2 2 3"},
    {"t": 0.9, "key": "Return", "down": true}, {"t": 0.92, "key": "Return", "down": false},
    {"t": 1.0, "key": "Escape", "down": true}, {"t": 1.02, "key": "Escape", "down": false},
    {"t": 1.1, "pointer": [900, 300]},
    {"t": 1.2, "button": 0, "down": true}, {"t": 1.25, "button": 0, "down": false},
    {"t": 1.5, "key": "D", "down": true}, {"t": 2.2, "key": "D", "down": false}
  ])",
                             "3", "--record " + record.string());
  ASSERT_TRUE(window.is_object()) << out_;
  // Shows that the typed command took effect in the window, so the comparison below cannot pass on
  // two runs that both ignored it.
  ASSERT_EQ(CountInInventory(window, "berry"), 2) << out_;

  const auto dump = run_.dir() / "replayed.json";
  // No scene, seed, step or duration is passed here, so the record file has to supply what the
  // match depends on. The separate data folder keeps the window run's files out of the replay.
  const auto r = RunExe("--headless --data-dir " + (run_.dir() / "hdata").string() + " --commands " + record.string() +
                        " --dump-state " + dump.string());
  ASSERT_EQ(r.code, 0) << r.out << ReadFile(record);
  // Compares the dumps as text, so even a last-digit difference in a number or another order of
  // objects fails. The name window.json must stay the one Window() writes.
  EXPECT_EQ(ReadFile(dump), ReadFile(run_.dir() / "window.json")) << ReadFile(record);
}

}  // namespace
