// Creatures through the real executable: console commands in, the state dump
// (and, for the pet, mono's reading of the save) out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/console_run.h"

namespace hollowfen {
namespace {

using testing_support::ConsoleRun;
using Json = nlohmann::json;

float Distance(const Json& a, const Json& b) {
  return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

// The creatures of one definition in a dump.
std::vector<Json> Creatures(const Json& state, const std::string& id) {
  std::vector<Json> out;
  for (const Json& o : state["objects"])
    if (o["kind"] == "creature" && o.value("id", "") == id) out.push_back(o);
  return out;
}

TEST(CreaturesBlackBox, WolfNextToThePlayerBites) {
  ConsoleRun run("wolf");
  const auto r = run.Run("0.2 spawn wolf 1.5 1.5\n", "--seconds 8 --seed 5");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_EQ(Creatures(r.state, "wolf").size(), 1u) << r.out;
  EXPECT_LT(r.state["player"]["attributes"]["health"].get<float>(), 100.0f);
}

TEST(CreaturesBlackBox, RabbitRunsFromThePlayerWalkingAtIt) {
  ConsoleRun run("rabbit");
  const auto r = run.Run("0.2 spawn rabbit 0 4\n0.4 walk 0 12\n", "--seconds 5 --seed 5");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto rabbits = Creatures(r.state, "rabbit");
  ASSERT_EQ(rabbits.size(), 1u) << r.out;
  EXPECT_GT(Distance(rabbits[0]["pos"], r.state["player"]["pos"]), 5.0f);
}

// A minute of play twice with the same seed and the same commands: every
// creature stands in the same place to the bit.
TEST(CreaturesBlackBox, SameSeedAndScriptGiveTheSameCreaturesAfterAMinute) {
  const std::string script = "0.2 spawn wolf 6 6\n0.2 spawn rabbit -4 5\n1 walk 5 -8\n20 walk -10 2\n";
  ConsoleRun a("same_a"), b("same_b");
  const auto ra = a.Run(script, "--seconds 60 --seed 42");
  const auto rb = b.Run(script, "--seconds 60 --seed 42");
  ASSERT_EQ(ra.code, 0) << ra.out;
  ASSERT_EQ(rb.code, 0) << rb.out;
  int creatures = 0;
  ASSERT_EQ(ra.state["objects"].size(), rb.state["objects"].size());
  for (size_t i = 0; i < ra.state["objects"].size(); ++i) {
    const Json& oa = ra.state["objects"][i];
    const Json& ob = rb.state["objects"][i];
    if (oa["kind"] != "creature") continue;
    ++creatures;
    EXPECT_EQ(oa["uid"], ob["uid"]);
    EXPECT_EQ(oa["pos"], ob["pos"]) << oa["name"];
  }
  EXPECT_GE(creatures, 5);  // the two spawned and the map's own
}

// The dog is made as a craft makes it; it is saved with the game, mono reads
// its record, and after loading it is back beside the player and follows.
TEST(CreaturesBlackBox, PetFollowsAcrossSaveAndReload) {
  ConsoleRun run("pet");
  // Away from the mounds near the start, which the dog would dig first.
  const auto first = run.Run("0.1 tp 18 -5\n0.2 spawn dog 20 -5\n0.5 walk 22 -8\n6 save\n", "--seconds 6.5 --seed 5");
  ASSERT_EQ(first.code, 0) << first.out;
  const auto dogs = Creatures(first.state, "dog");
  ASSERT_EQ(dogs.size(), 1u) << first.out;
  const std::string uid = dogs[0]["uid"];
  EXPECT_LT(Distance(dogs[0]["pos"], first.state["player"]["pos"]), 4.0f);

  // Mono's own formatter reads the trained-creature record.
  const std::filesystem::path peer = run.dir() / "peer.exe";
  const std::string source = std::string(HOLLOWFEN_FIXTURES) + "/../save/peer/SavePeer.cs";
  ASSERT_EQ(std::system(("mcs -nologo -out:" + peer.string() + " " + source + " > /dev/null").c_str()), 0);
  const std::string dump = Output("mono " + peer.string() + " dump " + (run.data() / "player.data").string());
  const size_t at = dump.find("uid=\"" + uid + "\" character_id=\"dog\" scene=\"Meadow\"");
  EXPECT_NE(at, std::string::npos) << dump;

  const auto second = run.Run("0.5 walk 16 -2\n", "--seconds 7 --seed 6");
  ASSERT_EQ(second.code, 0) << second.out;
  const auto back = Creatures(second.state, "dog");
  ASSERT_EQ(back.size(), 1u) << second.out;
  EXPECT_EQ(back[0]["uid"], uid);
  EXPECT_LT(Distance(back[0]["pos"], second.state["player"]["pos"]), 4.0f);
}

}  // namespace
}  // namespace hollowfen
