// Persistent ids: the generator's alphabet and lengths, GenerateAll's duplicate
// rule, reproducibility after reseeding, registration and the value keys.
#include <gtest/gtest.h>

#include "platform/random.h"
#include "platform/scene.h"
#include "save/player_data.h"
#include "save/unique_id.h"

using namespace hollowfen;

namespace {

const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

TEST(UniqueIDTest, GeneratedIdsUseTheAlphabetAndEveryLengthBelowMax) {
  Random::InitState(7);
  std::set<size_t> lengths;
  for (int i = 0; i < 2000; ++i) {
    std::string id = UniqueID::GenerateUniqueID(11, 17);
    lengths.insert(id.size());
    ASSERT_EQ(id.find_first_not_of(kAlphabet), std::string::npos) << id;
  }
  EXPECT_EQ(lengths, (std::set<size_t>{11, 12, 13, 14, 15, 16}));
}

class UniqueIDSceneTest : public ::testing::Test {
 protected:
  UniqueID* Make(const std::string& prefix, const std::string& id) {
    auto* u = scene.CreateObject("o")->AddComponent<UniqueID>();
    u->uid_prefix = prefix;
    u->unique_id = id;
    return u;
  }
  void TearDown() override { PlayerData::Unload(); }
  Scene scene{"ids"};
};

TEST_F(UniqueIDSceneTest, GenerateAllKeepsTheFirstOfDuplicatesAndFillsTheRest) {
  UniqueID* a = Make("", "x");
  UniqueID* b = Make("tree_", "x");
  UniqueID* c = Make("rock_", "");
  UniqueID::GenerateAll({a, b, c});
  EXPECT_EQ(a->unique_id, "x");
  EXPECT_TRUE(b->unique_id.starts_with("tree_"));
  EXPECT_TRUE(c->unique_id.starts_with("rock_"));
  EXPECT_NE(b->unique_id, c->unique_id);
  EXPECT_GE(b->unique_id.size(), 5u + 11u);
}

// An id generated for one object never takes one the record already keys
// (here the stock of a bush from an earlier session) or a live object has.
TEST_F(UniqueIDSceneTest, GenerateUIDSkipsIdsTheRecordOrTheSceneUses) {
  Random::InitState(11);
  const std::string first = "bush_" + UniqueID::GenerateUniqueID(11, 17);
  const std::string second = "bush_" + UniqueID::GenerateUniqueID(11, 17);
  PlayerData::NewGame()->SetUniqueID(first + "_amount", 2);
  UniqueID* live = Make("", second);
  live->Awake();  // registers it, as creation does
  UniqueID* u = Make("bush_", "");
  Random::InitState(11);
  u->GenerateUID();
  EXPECT_NE(u->unique_id, first);
  EXPECT_NE(u->unique_id, second);
  EXPECT_TRUE(u->unique_id.starts_with("bush_"));
}

TEST_F(UniqueIDSceneTest, SameSeedSameIds) {
  std::vector<UniqueID*> objs{Make("z_", ""), Make("", ""), Make("z_", "")};
  auto run = [&](int seed) {
    UniqueID::ClearAll(objs);
    Random::InitState(seed);
    UniqueID::GenerateAll(objs);
    std::vector<std::string> ids;
    for (auto* u : objs) ids.push_back(u->unique_id);
    return ids;
  };
  auto first = run(1234);
  EXPECT_EQ(run(1234), first);
  EXPECT_NE(run(1235), first);
}

TEST_F(UniqueIDSceneTest, RegistrationFollowsCreationAndRemoval) {
  // Ids are read at creation: set them through a template-like path by adding
  // the component to an inactive object and waking it after.
  GameObject* go = scene.CreateObject("authored");
  go->SetActive(false);
  auto* u = go->AddComponent<UniqueID>();
  u->unique_id = "tree_1";
  go->SetActive(true);
  EXPECT_TRUE(UniqueID::HasID("tree_1"));
  EXPECT_EQ(UniqueID::GetByID("tree_1"), go);
  scene.DestroyImmediate(go);
  EXPECT_FALSE(UniqueID::HasID("tree_1"));
  EXPECT_EQ(UniqueID::GetByID("tree_1"), nullptr);
}

TEST_F(UniqueIDSceneTest, ValuesAndSuffixedKeys) {
  PlayerData::NewGame();
  UniqueID* with = Make("", "rock_7");
  UniqueID* without = Make("", "");
  with->SetValue(5);
  with->SetValue(3);
  EXPECT_EQ(with->GetValue(), 3);
  EXPECT_EQ(with->GetSubUID("_hp"), "rock_7_hp");
  EXPECT_EQ(without->GetSubUID("_hp"), "");
  PlayerData::Get()->SetUniqueID(without->GetSubUID("_hp"), 9);  // an object without id keeps nothing
  EXPECT_FALSE(PlayerData::Get()->HasUniqueID(""));
  without->SetValue(1);
  EXPECT_FALSE(without->HasValue());
}

}  // namespace
