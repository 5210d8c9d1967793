// The creature body on real Bullet and Recast: walking, avoidance, paths,
// following, the attack cycle, and the creature's life in the player record.
#include <gtest/gtest.h>

#include "creatures/creature_scene.h"
#include "platform/log.h"
#include "platform/mathf.h"

namespace hollowfen::test {
namespace {

class CharacterTest : public CreatureScene {};

TEST_F(CharacterTest, WalksToAPointAndStops) {
  Character* c = MakeCreature({0, 0, 0});
  Frames(2);
  c->MoveTo({4, 0, 3});
  ASSERT_TRUE(StepUntil([&] { return !c->is_moving; }, 10));
  EXPECT_LT(Flat(Pos(c), {4, 0, 3}), 0.15f);
  EXPECT_NEAR(Pos(c).y, 0.0f, 0.05f);  // stayed on the floor
  EXPECT_FALSE(c->IsMoving());
}

// A wall straight across the way: the front rays bend the walk round it.
// Without avoidance the same walk stays stuck behind the wall.
TEST_F(CharacterTest, AvoidsAWallOnTheWay) {
  for (const bool avoid : {true, false}) {
    SCOPED_TRACE(avoid ? "avoiding" : "not avoiding");
    TearDown();
    SetUp();
    Wall({0, 0.75f, 0}, {3, 1.5f, 0.4f});
    Character* c =
        MakeCreature({0.2f, 0, -4}, [&](GameObject& g) { g.GetComponent<Character>()->avoid_obstacles = avoid; });
    Frames(2);
    c->MoveTo({0, 0, 4});
    const bool arrived = StepUntil([&] { return Flat(Pos(c), {0, 0, 4}) < 0.3f; }, 20);
    EXPECT_EQ(arrived, avoid);
    if (!avoid) {
      EXPECT_LT(Pos(c).z, 0.0f);
    }
  }
}

// A long wall with one way round: the creature follows the corners of its
// path; the straight walk (no mesh, no avoidance) never gets past.
TEST_F(CharacterTest, FollowsANavigationPathAroundAnObstacle) {
  Wall({-3, 0.75f, 0}, {14, 1.5f, 0.4f});
  BakeNavMesh();
  Character* c = MakeCreature({-3, 0, -4}, [](GameObject& g) {
    auto* ch = g.GetComponent<Character>();
    ch->use_navmesh = true;
    ch->avoid_obstacles = false;
  });
  Frames(2);
  c->MoveTo({-3, 0, 4});
  EXPECT_TRUE(c->follow_path);
  ASSERT_GE(c->nav_paths.size(), 3u);  // start, round the wall's end, the goal
  float max_x = -100;
  ASSERT_TRUE(StepUntil(
      [&] {
        max_x = std::max(max_x, Pos(c).x);
        return Flat(Pos(c), {-3, 0, 4}) < 0.3f;
      },
      30));
  EXPECT_GT(max_x, 4.0f);  // it went round the end of the wall
}

// The first corner of a path is where the creature stands. Asked for again
// every frame (a pet re-ordered while it speeds up), the path must still take
// it past that corner.
TEST_F(CharacterTest, PathAskedForEveryFrameStillGetsTheCreatureGoing) {
  BakeNavMesh();
  Character* c = MakeCreature({0, 0, 0}, [](GameObject& g) { g.GetComponent<Character>()->use_navmesh = true; });
  Frames(2);
  for (int i = 0; i < 50; ++i) {
    c->MoveTo({0, 0, 8});
    Frames(1);
  }
  EXPECT_TRUE(c->follow_path);
  EXPECT_GT(Pos(c).z, 1.0f);
}

TEST_F(CharacterTest, FollowedTargetHoldsItWithinFollowDistance) {
  GameObject* leader = Box("Leader", {2, 0.5f, 0}, {0.2f, 0.2f, 0.2f});
  Character* c = MakeCreature({0, 0, 0});
  Frames(2);
  c->Follow(leader);
  Frames(25);
  EXPECT_LT(Flat(Pos(c), {0, 0, 0}), 0.05f);
  EXPECT_FALSE(c->IsMoving());

  leader->transform().SetPosition({3.5f, 0.5f, 0});
  Frames(10);
  EXPECT_TRUE(c->IsMoving());
  Seconds(2);
  EXPECT_FALSE(c->IsMoving());
  EXPECT_LT(glm::distance(Pos(c), leader->transform().position()), 3.0f);
  EXPECT_GT(Flat(Pos(c), {0, 0, 0}), 0.3f);
}

TEST_F(CharacterTest, FallsWithoutGround) {
  Character* c = MakeCreature({100, 5, 100});
  Frames(30);
  EXPECT_FALSE(c->IsGrounded());
  EXPECT_LT(Pos(c).y, 0.0f);
}

// Armor 3 takes 3 off each hit of 10; the first hit comes once the cooldown
// from creation has passed and the wind-up is over, the next one a whole
// attack and cooldown later.
TEST_F(CharacterTest, AttackHurtsThePlayerThroughArmor) {
  MakePlayer({0, 0, 0});
  player_->base_armor = 3;
  Character* c = MakeCreature({0, 0, 1.2f});
  int attacks = 0;
  c->onAttack.AddListener([&] { ++attacks; });
  Frames(2);
  c->Attack(player_);
  const auto health = [&] { return record_->GetAttributeValue(AttributeType::Health); };
  Seconds(3.3f);
  EXPECT_EQ(attacks, 1);
  EXPECT_FLOAT_EQ(health(), 100.0f);  // still winding up
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(health(), 93.0f);
  Seconds(3.0f);
  EXPECT_FLOAT_EQ(health(), 93.0f);  // cooling down
  Seconds(1.5f);
  EXPECT_EQ(attacks, 2);
  EXPECT_FLOAT_EQ(health(), 86.0f);
}

TEST_F(CharacterTest, TargetOutOfReachAtTheWindupIsMissed) {
  MakePlayer({0, 0, 0});
  Character* c = MakeCreature({0, 0, 1.2f});
  c->attack_cooldown = 0;
  c->onAttack.AddListener([&] { player_->transform().SetPosition({0, 0, -6}); });
  Frames(2);
  c->Attack(player_);
  Seconds(0.8f);
  EXPECT_TRUE(c->attack_hit);
  EXPECT_FLOAT_EQ(record_->GetAttributeValue(AttributeType::Health), 100.0f);
}

TEST_F(CharacterTest, AttackedDestructibleTakesHitsUntilItDies) {
  GameObject* stump = Build("Stump", {0, 0, 1.4f}, [](GameObject& g) {
    g.AddComponent<BoxCollider>()->size = {0.5f, 1, 0.5f};
    g.AddComponent<Selectable>();
    g.AddComponent<Destructible>()->hp = 15;
  });
  Character* c = MakeCreature({0, 0, 0});
  c->attack_cooldown = 0.1f;
  Frames(2);
  Destructible* d = stump->GetComponent<Destructible>();
  bool died = false;
  d->onDeath.AddListener([&] { died = true; });
  c->Attack(d);
  ASSERT_TRUE(StepUntil([&] { return died; }, 5));
  Frames(2);
  EXPECT_FALSE(c->HasTarget());
  EXPECT_FALSE(c->is_attacking);
}

TEST_F(CharacterTest, NearestAndByUid) {
  Character* a = MakeCreature({1, 0, 0}, nullptr, "a");
  Character* b = MakeCreature({-1, 0, 0}, nullptr, "b");
  EXPECT_EQ(Character::GetNearest({0, 0, 0}, 0), nullptr);
  EXPECT_EQ(Character::GetNearest({0, 0, 0}, 1), nullptr);  // exactly at the range
  EXPECT_EQ(Character::GetNearest({0, 0, 0}, 2), a);        // a tie: the earlier one
  EXPECT_EQ(Character::GetNearest({-0.5f, 0, 0}, 2), b);
  EXPECT_EQ(Character::GetByUID("b"), b);
  EXPECT_EQ(Character::GetByUID(""), nullptr);
}

// ---- The player record ----

TEST_F(CharacterTest, CraftedCreatureKeepsItsRecordAndComesBackAfterLoading) {
  const CharacterData* dog = DefineCreature("dog", &CreatureTemplate("Dog"));
  Character* c = Character::Create(dog, {2, 0, 2});
  ASSERT_NE(c, nullptr);
  const std::string uid = c->GetUID();
  auto trained = record_->GetCharacter(uid);
  ASSERT_NE(trained, nullptr);
  EXPECT_EQ(trained->character_id, "dog");
  EXPECT_EQ(trained->scene, "PlayerTest");
  EXPECT_TRUE(c->was_spawned);

  Frames(2);
  c->MoveTo({6, 0, 2});
  ASSERT_TRUE(StepUntil([&] { return !c->is_moving; }, 10));
  Frames(1);
  const glm::vec3 there = Pos(c);
  EXPECT_LT(glm::distance(record_->GetCharacter(uid)->pos.ToVector3(), there), 0.01f);

  record_->Save();
  scene_.reset();
  PlayerData::Unload();
  SaveSystem::Reset();
  scene_ = std::make_unique<Scene>("PlayerTest");
  game_ = scene_->CreateObject("Game")->AddComponent<TheGame>();
  record_ = PlayerData::Get();
  Box("Floor", {0, -0.5f, 0}, {60, 1, 60});
  Frames(2);
  Character* back = Character::GetByUID(uid);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->data, dog);
  EXPECT_LT(Flat(Pos(back), there), 0.05f);
  EXPECT_EQ(back->transform().parent()->gameObject().name, "SaveFileSpawns");

  back->Kill();
  EXPECT_EQ(record_->GetCharacter(uid), nullptr);
}

TEST_F(CharacterTest, SavedCreatureWithoutItsDefinitionIsReportedAndKept) {
  record_->AddCharacterUID("gone1", "griffin", "PlayerTest", {1, 0, 1}, glm::quat(1, 0, 0, 0));
  LogCapture log;
  scene_.reset();
  scene_ = std::make_unique<Scene>("PlayerTest");
  game_ = scene_->CreateObject("Game")->AddComponent<TheGame>();
  Frames(2);
  EXPECT_EQ(Character::GetByUID("gone1"), nullptr);
  EXPECT_NE(record_->GetCharacter("gone1"), nullptr);
  EXPECT_TRUE(log.Contains("gone1"));
  EXPECT_TRUE(log.Contains("griffin"));
}

// A template missing its body or its Character makes nothing and leaves no record.
TEST_F(CharacterTest, CreatureTemplateWithoutBodyIsReportedAndNotCreated) {
  LogCapture log;
  const CharacterData* ghost = DefineCreature("ghost_test", &CreatureTemplate("GhostTest", false));
  const size_t before = record_->trained_characters->size();
  EXPECT_EQ(Character::Create(ghost, {0, 0, 0}), nullptr);
  EXPECT_EQ(record_->trained_characters->size(), before);
  EXPECT_TRUE(log.Contains("GhostTest"));
  EXPECT_TRUE(log.Contains("Rigidbody"));
  // A saved one of that kind is not placed either, and its record stays.
  record_->AddCharacterUID("ghost1", "ghost_test", "PlayerTest", {0, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(Character::Spawn("ghost1", nullptr), nullptr);
  EXPECT_NE(record_->GetCharacter("ghost1"), nullptr);
  Frames(1);
  EXPECT_TRUE(Character::GetAll().empty());
}

TEST_F(CharacterTest, PlacedCreatureRegistersOnceAndStaysGoneAfterDeath) {
  const CharacterData* boar = DefineCreature("boar_test", &CreatureTemplate("BoarTest"));
  Character* c = MakeCreature(
      {3, 0, 0}, [&](GameObject& g) { g.GetComponent<Character>()->data = boar; }, "placed1");
  Frames(1);
  ASSERT_NE(record_->GetCharacter("placed1"), nullptr);
  EXPECT_TRUE(c->was_spawned);
  c->Kill();
  EXPECT_EQ(record_->GetCharacter("placed1"), nullptr);
  Frames(1);

  // The same scene again: the placed creature takes itself away before its first frame.
  record_->RemoveObject("placed2");
  Character* again = MakeCreature({3, 0, 0}, nullptr, "placed2");
  Ref<GameObject> go(&again->gameObject());
  Frames(1);
  EXPECT_FALSE(go.get());
}

}  // namespace
}  // namespace hollowfen::test
