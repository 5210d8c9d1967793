// Black-box: every action of the shipped content reached through the real
// executable's console, as a player reaches it (a slot's menu button, an
// object's menu, a drop of a selected item on an object or another slot).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/console_run.h"

namespace {

using hollowfen::testing_support::ConsoleRun;
using hollowfen::testing_support::CountInInventory;
using nlohmann::json;

// The action asset names a line of the console's answers names: "act NAME on
// ...", "merge NAME: ...", "actions UID: NAME, NAME".
std::set<std::string> ActionsIn(const std::string& out) {
  // A set, because the same action can be answered many times in one run and only its being
  // reached matters.
  std::set<std::string> names;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("act ", 0) == 0) {
      // The name ends at the next space: in "act eat on berry" that space is at 7, and 7 - 4 gives
      // the three letters of "eat". With no further space the length is huge and substr takes the
      // rest of the line.
      names.insert(line.substr(4, line.find(' ', 4) - 4));
    } else if (line.rfind("merge ", 0) == 0) {
      // Here the name ends at the first colon instead, so the colon stays out of it.
      names.insert(line.substr(6, line.find(':') - 6));
    } else if (line.rfind("actions ", 0) == 0 && line.find(": ") != std::string::npos) {
      // Skips the colon and the space after the uid; what remains is split at commas.
      std::istringstream list(line.substr(line.find(": ") + 2));
      for (std::string name; std::getline(list, name, ',');) {
        // Each name after the first still carries the space that followed its comma.
        name.erase(0, name.find_first_not_of(' '));
        // "none" stands for an empty list; kept, it would be looked up as an asset file later.
        if (name != "none") names.insert(name);
      }
    }
  }
  return names;
}

TEST(ConsoleActions, EveryKindOfActionIsReachedInTheShippedMap) {
  ConsoleRun run("actions");
  // The order matters, and the times may not go backwards. The axe is equipped before hide and
  // wood are merged with e0. Meat is tried on the fire while it is cold, then wood is added, then
  // the meat is tried again. The waterskin is filled at the pond and drunk, which leaves it free
  // for the spring. Each later tool is equipped after an "act e0 equip" for the one before, and
  // the teleports bring the character to what the next commands use.
  const auto r = run.Run(
      "0 give berry 3\n"
      "0 give meat 2\n"
      "0 give wood 3\n"
      "0 give waterskin\n"
      "0 give hoe\n"
      "0 give fishing_rod\n"
      "0 give old_note\n"
      "0 give healer_scroll\n"
      "0 give carrot_seed 2\n"
      "0 give bedroll_rolled\n"
      "0 give hide 2\n"
      "0 give stone_axe\n"
      "0 give watering_can\n"
      "0 give snare_trap\n"
      "0.1 act berry split\n"
      "0.1 act berry eat\n"
      "0.1 act old_note read\n"
      "0.1 act healer_scroll learn_bandage\n"
      "0.1 act stone_axe equip\n"
      "0.1 merge hide e0\n"
      "0.1 merge wood e0\n"
      "0.1 act snare_trap drop\n"
      "0.15 tp 1 -1\n"
      "0.2 act carrot_seed plant\n"
      "0.2 place 1.5 -5\n"
      "2 act bedroll_rolled build\n"
      "2.1 place -2 -5\n"
      "4 spawn fence 6 -9\n"
      "4 spawn wood_wall 10 -9\n"
      "4 spawn rabbit 0.3 0.3\n"
      "4 tp -5 2\n"
      "4.1 merge meat meadow_camp_fire\n"
      "4.1 merge wood meadow_camp_fire\n"
      "4.2 merge meat meadow_camp_fire\n"
      "4.3 actions meadow_camp_chest\n"
      "4.3 actions meadow_camp_bedroll\n"
      "4.4 tp 3 7.5\n"
      "4.5 actions meadow_pond\n"
      "4.5 act waterskin fill_water\n"
      "4.6 act e0 equip\n"
      "4.6 act fishing_rod equip\n"
      "4.7 actions meadow_pond\n"
      "4.8 actions meadow_grass_01\n"
      "5 act waterskin_water drink_item\n"
      "5 tp -9 -11.6\n"
      "5.1 act waterskin fill_spring\n"
      "5.2 act e0 equip\n"
      "5.2 act hoe equip\n"
      "5.3 tp -18 -2\n"
      "5.4 actions meadow_soft_01\n"
      "5.4 act e0 dig\n"
      "7 act e0 equip\n"
      "7 act watering_can equip\n"
      "7 tp 1.5 -5.8\n"
      "7.1 actions nearest\n"
      "7.2 tp 6 -8\n"
      "7.3 actions nearest\n"
      "7.35 tp 10 -7.8\n"
      "7.38 actions nearest\n"
      "7.4 tp 0 0\n"
      "7.5 actions nearest\n",
      "--seconds 8");
  ASSERT_EQ(r.code, 0) << r.out;

  // The asset names reached, by the kind of action each asset is.
  std::set<std::string> kinds;
  // A listing counts as reaching an action, even if it is not carried out: the chest and the
  // bedroll of the camp are only asked for their menus.
  for (const std::string& name : ActionsIn(r.out)) {
    std::ifstream file(std::filesystem::path(HOLLOWFEN_DEFAULT_CONTENT) / "Actions" / (name + ".json"));
    // Ends the test with the odd name when an answer was split wrongly or names no asset, before
    // the parser meets a stream that did not open.
    ASSERT_TRUE(file) << name;
    // Several assets can share one type, so the set of kinds may be smaller than the set of names.
    kinds.insert(json::parse(file)["type"].get<std::string>());
  }
  // Harvesting waits for a crop to ripen over game hours; the shipped map's
  // own test harvests one.
  const std::set<std::string> all = {
      "ActionAttack",     "ActionCutPlant", "ActionDestroy", "ActionDigAuto", "ActionDrinkPond",
      "ActionFish",       "ActionSetTrap",  "ActionSleep",   "ActionStorage", "ActionTake",
      "ActionWaterPlant", "ActionBuild",    "ActionDig",     "ActionDrop",    "ActionEat",
      "ActionEquip",      "ActionLearn",    "ActionPlant",   "ActionRead",    "ActionSplit",
      "ActionAddFuel",    "ActionCook",     "ActionCut",     "ActionFill",    "ActionFillProvider"};
  // Compares whole sets: a kind that is no longer reached fails, and so does a new kind that turns
  // up in an answer and is not yet listed.
  EXPECT_EQ(kinds, all) << r.out;

  // What those actions left in the record.
  EXPECT_EQ(CountInInventory(r.state, "cooked_meat"), 1);
  // The plank and the strap come from the merges with e0 at 0.1, so each of those must have worked
  // exactly once.
  EXPECT_EQ(CountInInventory(r.state, "plank"), 1);
  EXPECT_EQ(CountInInventory(r.state, "leather_strap"), 1);
  // The first filling was drunk at 5, so a single full waterskin is left only if both the drinking
  // and the second filling worked.
  EXPECT_EQ(CountInInventory(r.state, "waterskin_water"), 1) << "filled at the spring";
  EXPECT_EQ(CountInInventory(r.state, "healer_scroll"), 0);
  EXPECT_EQ(CountInInventory(r.state, "bedroll_rolled"), 0) << "placed";
  EXPECT_EQ(CountInInventory(r.state, "carrot_seed"), 1) << "one sown";
  EXPECT_EQ(CountInInventory(r.state, "berry"), 2) << "split, then one eaten";
  // Refused: meat on the cold fire.
  EXPECT_NE(r.out.find("nothing to merge: meat with meadow_camp_fire"), std::string::npos);
}

TEST(ConsoleActions, BadSlotsAndActionsAreToldNotRun) {
  ConsoleRun run("actions_bad");
  // The berry gives the script one real slot, so a wrong slot, a wrong action and an action that
  // is not possible now can be told apart. All of them are answered during the run, and the exit
  // code stays 0.
  const auto r = run.Run(
      "0 give berry\n"
      "0.1 act 9 eat\n"
      "0.1 act berry fly\n"
      "0.1 act x1 eat\n"
      "0.1 merge berry nobody\n"
      "0.1 actions nobody\n"
      "0.1 act berry split\n",
      "--seconds 0.5");
  ASSERT_EQ(r.code, 0) << r.out;
  // A number is taken as a slot position, which may be empty, while "x1" is neither a position nor
  // an item held and gets an answer of its own.
  EXPECT_NE(r.out.find("slot 9 is empty"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("berry has no action \"fly\""), std::string::npos);
  EXPECT_NE(r.out.find("not a slot: \"x1\""), std::string::npos);
  EXPECT_NE(r.out.find("no object with uid \"nobody\""), std::string::npos);
  EXPECT_NE(r.out.find("cannot split berry now"), std::string::npos) << "a stack of one";
  // The lone berry is still there, so none of the refused commands used it up.
  EXPECT_EQ(CountInInventory(r.state, "berry"), 1);
}

}  // namespace
