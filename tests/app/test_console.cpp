// The console's commands against the real game on the shipped Meadow map,
// each read back through the state dump the run leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/console_run.h"
#include "support/temp_content.h"

namespace {

using hollowfen::testing_support::ConsoleResult;
using hollowfen::testing_support::ConsoleRun;
using hollowfen::testing_support::CountInInventory;
using hollowfen::testing_support::ObjectByUid;
using nlohmann::json;

// Runs the real executable on short scripts of timed commands and judges each run by its exit
// code, its printed text and the JSON state it dumps at the end. Single commands are cases in a
// table, each with a ConsoleRun of its own; longer tests cover equipping, saving and loading,
// repeatable runs, flags inside a commands file, and files refused before the run starts.
// Distance2D serves the position checks: it takes elements 0 and 2 of a dumped position and leaves
// out the height in element 1, which some cases check separately.
float Distance2D(const json& pos, float x, float z) {
  return std::hypot(pos[0].get<float>() - x, pos[2].get<float>() - z);
}

// One row of the table: commands holds one "TIME COMMAND" per line, and check is called once the
// run is known to have ended well and left a state. A fatal assertion inside check leaves that
// lambda, not the test.
struct CommandCase {
  const char* name;
  const char* commands;
  const char* args;  // extra flags
  std::function<void(const ConsoleResult&)> check;
};

// The times in a script count game time, while --seconds does not scale with speed. In the case
// with speed 2, a run of 1.5 s covers 3 s of game time, so the command at 2 is still reached.
TEST(ConsoleCommands, EachCommandReachesTheGame) {
  const CommandCase cases[] = {
      {"give", "0 give wood 3\n0 give berry\n", "",
       [](const ConsoleResult& r) {
         EXPECT_EQ(CountInInventory(r.state, "wood"), 3);
         // Without a number, give hands over one.
         EXPECT_EQ(CountInInventory(r.state, "berry"), 1);
         // Berries keep their spoilage clock, as a picked one does.
         const auto& stacks = r.state["player"]["inventory"];
         const auto berry =
             std::find_if(stacks.begin(), stacks.end(), [](const json& s) { return s["id"] == "berry"; });
         // Stops this check before the end iterator would be dereferenced below.
         ASSERT_NE(berry, stacks.end());
         EXPECT_GT((*berry)["durability"].get<float>(), 47.0f);
       }},
      {"give past the stack limit drops at the feet", "0 give wood 20\n0 give wood 5\n", "",
       [](const ConsoleResult& r) {
         EXPECT_EQ(CountInInventory(r.state, "wood"), 25);  // a second stack
       }},
      {"remove", "0 give wood 5\n0.5 remove wood 2\n1 remove stone\n", "",
       [](const ConsoleResult& r) { EXPECT_EQ(CountInInventory(r.state, "wood"), 3); }},
      {"spawn an item", "0 spawn stone 3 -3 4\n", "",
       [](const ConsoleResult& r) {
         int found = 0;
         for (const auto& o : r.state["objects"]) {
           // The map may hold other stones, so kind, id and place must all match before an object
           // counts.
           if (o["kind"] != "item" || o["id"] != "stone" || Distance2D(o["pos"], 3, -3) > 0.01f) continue;
           ++found;
           EXPECT_FALSE(o["uid"].get<std::string>().empty());
           EXPECT_NEAR(o["pos"][1].get<float>(), 0.0f, 0.05f);  // on the ground
         }
         // The 4 in the command must not turn into four objects at that point.
         EXPECT_EQ(found, 1);
       }},
      {"tp", "0 tp 5 -4\n", "",
       [](const ConsoleResult& r) {
         // A teleport lands on the spot, hence the small tolerance; the walk case allows 0.6, as a
         // walker may stop a little short.
         EXPECT_LT(Distance2D(r.state["player"]["pos"], 5, -4), 0.05f);
         EXPECT_NEAR(r.state["player"]["pos"][1].get<float>(), 0.0f, 0.05f);
       }},
      {"walk", "0 walk 4 -3\n", "--seconds 3",
       [](const ConsoleResult& r) { EXPECT_LT(Distance2D(r.state["player"]["pos"], 4, -3), 0.6f); }},
      {"use a ground item walks there and takes it", "0 use meadow_stick_01\n", "--seconds 3",
       [](const ConsoleResult& r) {
         EXPECT_EQ(CountInInventory(r.state, "stick"), 1);
         // The stick must leave the map as well as enter the inventory, or it would exist twice.
         EXPECT_TRUE(ObjectByUid(r.state, "meadow_stick_01").is_null());
       }},
      {"use nearest", "0 tp 1.5 1.5\n0.1 use nearest\n", "--seconds 2",
       [](const ConsoleResult& r) { EXPECT_EQ(CountInInventory(r.state, "stick"), 1); }},
      {"attack", "0 attack meadow_rock_01\n", "--seconds 6",
       [](const ConsoleResult& r) {
         const json rock = ObjectByUid(r.state, "meadow_rock_01");
         // The rock has to survive the 6 s, since its remaining hp is what shows that blows
         // landed.
         ASSERT_FALSE(rock.is_null());
         EXPECT_LT(rock["hp"].get<int>(), 30);
       }},
      {"attr", "0 attr hunger 50\n0 attr health 500\n0 attr Thirst 0\n", "--seconds 0.5",
       [](const ConsoleResult& r) {
         // The script writes "Thirst" with a capital while the dump's key is "thirst", so the
         // command has to accept either case.
         const auto& a = r.state["player"]["attributes"];
         // The tolerance leaves room for what hunger loses during the half second of the run.
         EXPECT_NEAR(a["hunger"].get<float>(), 50.0f, 0.1f);
         // Kept within its bar, then an empty thirst starts to cost health.
         EXPECT_LE(a["health"].get<float>(), 100.0f);
         // With the upper bound above, this pins 500 to the top of the bar and allows a small loss
         // from the empty thirst.
         EXPECT_GT(a["health"].get<float>(), 99.0f);
         EXPECT_FLOAT_EQ(a["thirst"].get<float>(), 0.0f);
       }},
      {"attr health 0: the character dies of it", "0 attr health 0\n", "--seconds 0.5",
       [](const ConsoleResult& r) { EXPECT_TRUE(r.state["player"]["dead"].get<bool>()); }},
      {"time", "0 time 12.5\n", "--seconds 0.5",
       [](const ConsoleResult& r) { EXPECT_NEAR(r.state["day_time"].get<float>(), 12.5f, 0.01f); }},
      {"speed 0 stops the world", "0 walk 4 -3\n0 speed 0\n", "--seconds 2",
       [](const ConsoleResult& r) {
         // The day clock starts at 6.0 and must not move at all. The walk is ordered before the
         // speed change at the same time, so the character has a target but gets no game time to
         // move in.
         EXPECT_FLOAT_EQ(r.state["day_time"].get<float>(), 6.0f);
         EXPECT_LT(Distance2D(r.state["player"]["pos"], 0, 0), 0.01f);
       }},
      {"speed 4 runs the clock four times as fast", "0 speed 4\n", "--seconds 2",
       [](const ConsoleResult& r) {
         // 24 game hours a real hour: 2 s at speed 4 is 8 s of game time.
         EXPECT_NEAR(r.state["day_time"].get<float>(), 6.0f + 8.0f * 24.0f / 3600.0f, 0.001f);
       }},
      {"speed changes when commands run: they keep game time", "0 speed 2\n2 give wood\n", "--seconds 1.5",
       [](const ConsoleResult& r) { EXPECT_EQ(CountInInventory(r.state, "wood"), 1); }},
      {"pause", "0 pause\n", "--seconds 1",
       [](const ConsoleResult& r) {
         EXPECT_TRUE(r.state["paused"].get<bool>());
         EXPECT_FLOAT_EQ(r.state["day_time"].get<float>(), 6.0f);
       }},
      {"resume", "0 pause\n0.5 resume\n", "--seconds 1",
       [](const ConsoleResult& r) {
         // The resume is due half a second after the pause, so the command clock has to run on
         // while the game is paused; otherwise the game would stay paused to the end.
         EXPECT_FALSE(r.state["paused"].get<bool>());
         EXPECT_GT(r.state["day_time"].get<float>(), 6.0f);
       }},
      {"scene", "0 give wood 2\n0.5 scene Island\n", "--seconds 1",
       [](const ConsoleResult& r) {
         EXPECT_EQ(r.state["scene"], "Island");
         EXPECT_EQ(CountInInventory(r.state, "wood"), 2);  // the record travels along
         EXPECT_NE(r.state["world_seed"].get<int>(), 0);
       }},
      {"newgame", "0 give wood 2\n0 time 15\n0.5 newgame\n", "--seconds 1",
       [](const ConsoleResult& r) {
         EXPECT_EQ(CountInInventory(r.state, "wood"), 0);
         // Half a second after newgame the clock has gained 0.5 * 24 / 3600, about 0.003 hours, on
         // the starting 6.0. A clock left at 15 would fail here.
         EXPECT_LT(r.state["day_time"].get<float>(), 6.1f);
         EXPECT_EQ(r.state["scene"], "Meadow");
       }},
      {"unknown names are logged and the run goes on",
       "0 give nosuch 2\n0 use nobody\n0 scene Nowhere\n0 spawn nosuch 0 0\n0 attr mood 3\n0 load never\n"
       "0 craft nosuch\n0 place 1 1\n0 tp 5000 5000\n0.5 give wood\n",
       "--seconds 1",
       [](const ConsoleResult& r) {
         // A command that fails while the game runs is only logged; it does not change the exit
         // code, unlike a commands file that cannot be parsed.
         EXPECT_EQ(r.code, 0);
         for (const char* line : {"no item \"nosuch\"", "no object with uid \"nobody\"", "Scene don't exist: Nowhere",
                                  "no definition \"nosuch\"", "no attribute \"mood\"", "no save named \"never\"",
                                  "no recipe \"nosuch\"", "nothing to place", "no ground at (5000, 5000)"})
           EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
         // This wood comes from the last line of the script, after nine refused commands, and so
         // proves that the later ones still run.
         EXPECT_EQ(CountInInventory(r.state, "wood"), 1);
       }},
      {"echo", "0 echo hello   there # not this\n", "--seconds 0.5",
       [](const ConsoleResult& r) { EXPECT_NE(r.out.find("hello   there\n"), std::string::npos) << r.out; }},
      {"quit ends the run before its end", "0.5 quit\n1 give wood\n", "--seconds 5",
       [](const ConsoleResult& r) {
         // The frame count shows that the run of 5 s was cut short at the quit, and the missing
         // wood that the command due at 1 was not carried out.
         EXPECT_NE(r.out.find("24 frames"), std::string::npos) << r.out;
         EXPECT_EQ(CountInInventory(r.state, "wood"), 0);
       }},
  };
  for (const CommandCase& c : cases) {
    // Adds the case name to each failure reported in this pass, including those from inside check.
    SCOPED_TRACE(c.name);
    ConsoleRun run("cmd");
    const ConsoleResult r = run.Run(c.commands, c.args);
    ASSERT_EQ(r.code, 0) << r.out;
    // The checks index into the state, so a run without a dump must stop here. This leaves the
    // whole test, and later cases are then not run.
    ASSERT_TRUE(r.state.is_object()) << r.out;
    c.check(r);
  }
}

// The shipped content has nothing to wear yet: a copy of it with a hat.
TEST(ConsoleCommands, EquipWearsOneFromTheInventory) {
  hollowfen::testing_support::TempContent content("equip");
  // The whole pack is copied first, so the game finds everything it needs; the hat is then one
  // more file in Items.
  std::filesystem::copy(HOLLOWFEN_DEFAULT_CONTENT, content.root(), std::filesystem::copy_options::recursive);
  content.Write("Items/console_hat.json",
                R"({"id": "console_hat", "title": "Hat", "type": "Equipment", "equip_slot": "Head",
                    "durability_type": "UsageTime", "durability": 10})");
  ConsoleRun run("equip");
  // Of the two hats, the first equip wears one and leaves one. The remove at 0.6 takes the spare,
  // so the equip at 0.7 finds none in the inventory and must be refused without touching the worn
  // hat. The wood is refused for another reason: it cannot be worn.
  const ConsoleResult r = run.Run(
      "0 give console_hat 2\n0 give wood\n0.5 equip console_hat\n0.5 equip wood\n"
      "0.6 remove console_hat\n0.7 equip console_hat\n",
      "--seconds 1 --content " + content.root().string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(CountInInventory(r.state, "console_hat"), 0);
  // Has to be fatal, as the next lines read element 0.
  ASSERT_EQ(r.state["player"]["equipment"].size(), 1u) << r.state.dump();
  const json& worn = r.state["player"]["equipment"][0];
  EXPECT_EQ(worn["id"], "console_hat");
  EXPECT_EQ(worn["quantity"], 1);
  EXPECT_NE(r.out.find("wood cannot be equipped"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("no console_hat in the inventory"), std::string::npos) << r.out;
}

TEST(ConsoleCommands, SaveThenLoadBringsBackTheSavedGame) {
  ConsoleRun run("save");
  // The state saved at 0.5 is 3 wood at (5, -4). At 1 the wood is removed and the character moved
  // to (-3, -3), so the final checks can pass only if the load at 1.5 brings both back.
  const ConsoleResult r = run.Run(
      "0 give wood 3\n0 tp 5 -4\n0.5 save\n0.5 save second\n"
      "1 remove wood 3\n1 tp -3 -3\n1.5 load player\n",
      "--seconds 2");
  ASSERT_EQ(r.code, 0) << r.out;
  // A save without a name goes to player.data, the name the load command uses later.
  EXPECT_TRUE(std::filesystem::exists(r.data / "player.data"));
  EXPECT_TRUE(std::filesystem::exists(r.data / "second.data"));
  EXPECT_EQ(CountInInventory(r.state, "wood"), 3);
  EXPECT_LT(Distance2D(r.state["player"]["pos"], 5, -4), 0.05f);
}

TEST(ConsoleCommands, SaveAndDumpNamesStayInsideTheDataFolder) {
  ConsoleRun run("names");
  // Both commands run in the game, so the refused save leaves the exit code at 0. A dump with such
  // a path is caught earlier, when the commands file is read.
  const ConsoleResult r = run.Run("0 dump mid.json\n0.5 save ../outside\n", "--seconds 1");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(std::filesystem::exists(r.data / "mid.json"));
  EXPECT_FALSE(std::filesystem::exists(run.dir() / "outside.data"));
  // The record keeps its own name after a refused one.
  EXPECT_FALSE(std::filesystem::exists(r.data / "player.data"));
}

TEST(ConsoleCommands, TheSameRunGivesTheSameDump) {
  const char* commands = "0 give berry 2\n0 spawn stone 2 2 3\n0.2 attack meadow_rock_01\n2 walk -2 4\n";
  // Two names give each run its own folder, so the second does not start from what the first left
  // behind.
  ConsoleRun a("same_a"), b("same_b");
  const ConsoleResult ra = a.Run(commands, "--seconds 4 --seed 7");
  const ConsoleResult rb = b.Run(commands, "--seconds 4 --seed 7");
  ASSERT_EQ(ra.code, 0) << ra.out;
  // The complete dumps are compared as text, so nothing that differs between runs, such as a
  // folder name or the real time, may enter the state.
  EXPECT_EQ(ra.state.dump(), rb.state.dump());
}

TEST(ConsoleCommands, ACommandsFileCarriesTheFlagsOfItsRunAndTheCommandLineWins) {
  ConsoleRun run("flags");
  const auto file = run.dir() / "run.txt";
  // Flags must stand before the first command. Three frames of 0.05 s make the 0.150 s expected
  // below.
  std::ofstream(file) << "# a replay\n--scene Island\n--frames 3\n--dt 0.05\n0 echo from the file\n";
  const std::string base = "--headless --data-dir " + run.data().string() + " --commands " + file.string();
  auto r = hollowfen::testing_support::RunExe(base);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("scene Island, 3 frames, 0.150 s"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("from the file"), std::string::npos) << r.out;
  // The --seconds given here takes the place of the file's --frames 3, while its --dt 0.05 still
  // holds: 0.1 / 0.05 gives 2 frames.
  r = hollowfen::testing_support::RunExe(base + " --scene Meadow --seconds 0.1");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("scene Meadow, 2 frames"), std::string::npos) << r.out;
}

TEST(ConsoleCommands, ABadCommandsFileStopsBeforeTheRunNamingFileAndLine) {
  struct Bad {
    const char* text;
    const char* line;
    const char* why;
  } bad[] = {
      {"0 give wood\nsoon give wood\n", ":2:", "expected a time"},
      {"1 give wood\n0.5 give wood\n", ":2:", "time order"},
      {"0 jump\n", ":1:", "unknown command \"jump\""},
      {"# header\n\n0 give wood x\n", ":3:", "N must be a whole number from 1 to 10000"},
      {"0 give\n", ":1:", "expected \"give ID [N]\""},
      {"0 tp 1\n", ":1:", "expected \"tp X Z\""},
      {"0 time 25\n", ":1:", "hours"},
      {"0 dump ../x.json\n", ":1:", "plain file name"},
      {"-1 quit\n", ":1:", "expected a time"},
      {"2\n", ":1:", "expected a command"},
      {"--data-dir /tmp\n", ":1:", "cannot be set in a commands file"},
      {"0 quit\n--seed 1\n", ":2:", "before the first command"},
      {"--input ../x.json\n", ":1:", "plain file name"},
      {"--dt fast\n", ":1:", "--dt: expected a number"},
      {"--screen 800\n", ":1:", "--screen takes 2 values"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    ConsoleRun run("bad");
    const ConsoleResult r = run.Run(b.text);
    // Code 2 marks a run that could not be set up, apart from the 1 that broken content gives.
    EXPECT_EQ(r.code, 2);
    // Exactly one line break means one message and no output from a run.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.out.find("commands0.txt" + std::string(b.line)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(b.why), std::string::npos) << r.out;
    // No dump exists, so the game was not played even up to the bad line.
    EXPECT_TRUE(r.state.is_null());
  }
  ConsoleRun run("missing");
  // Calls the executable directly, because Run takes the text of a commands file and this case
  // needs a path with no file behind it.
  const auto r = hollowfen::testing_support::RunExe("--headless --frames 1 --data-dir " + run.dir().string() +
                                                    " --commands " + (run.dir() / "none.txt").string());
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("none.txt"), std::string::npos) << r.out;
}

}  // namespace
