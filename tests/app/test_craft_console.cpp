// Crafting through the console on the shipped Meadow map, read back from the
// state dump: a recipe is paid exactly, a build confirms where it was placed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "support/console_run.h"

namespace {

using hollowfen::testing_support::ConsoleRun;
using hollowfen::testing_support::CountInInventory;
using nlohmann::json;

// Objects the run made: the map's own camp is left out.
int CountObjects(const json& state, const std::string& kind, const std::string& id) {
  int n = 0;
  for (const auto& o : state["objects"]) n += o["kind"] == kind && o["id"] == id && o["uid"] != "meadow_camp_fire";
  return n;
}

TEST(CraftConsole, ARecipeTakesItsIngredientsGivesBackContainersAndAddsTheResult) {
  ConsoleRun run("craft_paid");
  // Berry tea: a waterskin of water and two berries, made near a fire.
  const auto r = run.Run(
      "0 give waterskin_water 1\n0 give berry 3\n0 give stick 2\n0 give stone 1\n"
      "0.1 craft berry_tea\n"  // no fire near: nothing happens
      "0.2 spawn campfire 1 1\n"
      "0.3 craft berry_tea\n"
      "0.4 craft stone_axe\n"
      "0.5 craft stone_axe\n");  // the second has nothing left to pay with
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(CountInInventory(r.state, "berry_tea"), 1);
  EXPECT_EQ(CountInInventory(r.state, "waterskin_water"), 0);
  EXPECT_EQ(CountInInventory(r.state, "waterskin"), 1);
  EXPECT_EQ(CountInInventory(r.state, "berry"), 1);
  EXPECT_EQ(CountInInventory(r.state, "stone_axe"), 1);
  EXPECT_EQ(CountInInventory(r.state, "stick"), 1);
  EXPECT_EQ(CountInInventory(r.state, "stone"), 0);
  EXPECT_EQ(CountObjects(r.state, "construction", "campfire"), 1);
}

TEST(CraftConsole, ABuildIsPaidWhenItCompletesAndComesBackAfterLoading) {
  ConsoleRun run("craft_build");
  const auto built = run.Run(
      "0 give wood 2\n0 give stick 1\n"
      "0.1 craft campfire\n"
      "0.2 place 2 -2\n"
      "4 save\n",
      "--seconds 5");
  ASSERT_EQ(built.code, 0) << built.out;
  EXPECT_EQ(CountInInventory(built.state, "wood"), 0);
  EXPECT_EQ(CountInInventory(built.state, "stick"), 0);
  EXPECT_FALSE(built.state["player"]["build_mode"].get<bool>());
  std::string uid;
  for (const auto& o : built.state["objects"])
    if (o["kind"] == "construction" && o["id"] == "campfire" && o["uid"] != "meadow_camp_fire") {
      EXPECT_LT(std::hypot(o["pos"][0].get<float>() - 2, o["pos"][2].get<float>() + 2), 0.01f);
      uid = o["uid"].get<std::string>();
    }
  ASSERT_FALSE(uid.empty());

  const auto loaded = run.Run("", "--seconds 0.5");
  ASSERT_EQ(loaded.code, 0) << loaded.out;
  int found = 0;
  for (const auto& o : loaded.state["objects"]) found += o["uid"] == uid;
  EXPECT_EQ(found, 1);
}

}  // namespace
