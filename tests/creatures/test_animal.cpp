// Wild animals: noticing, fleeing, attacking, giving up, lures.
#include <gtest/gtest.h>

#include "creatures/animal.h"
#include "creatures/animal_anim.h"
#include "creatures/creature_links.h"
#include "creatures/creature_scene.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/log.h"
#include "world/lure.h"

namespace hollowfen::test {
namespace {

class AnimalTest : public CreatureScene {
 protected:
  // An animal at `pos` facing +z (its random heading is replaced).
  Animal* MakeAnimal(const glm::vec3& pos, AnimalBehavior behavior, const std::function<void(Animal&)>& tune = {}) {
    Character* c = MakeCreature(pos, [&](GameObject& g) {
      auto* a = g.AddComponent<Animal>();
      a->behavior = behavior;
      a->wander_interval = 1000;  // stays put unless something happens
      if (tune) tune(*a);
    });
    Animal* a = c->GetComponent<Animal>();
    c->transform().SetRotation(glm::quat(1, 0, 0, 0));
    c->facing = {0, 0, 1};
    a->state_timer = 0;
    return a;
  }
  float Health() { return record_->GetAttributeValue(AttributeType::Health); }
};

// With a 90-degree cone the player is seen only ahead, or anywhere very near.
TEST_F(AnimalTest, NoticesThePlayerByRangeAndAngle) {
  struct Case {
    float angle;
    glm::vec3 player;
    bool seen;
  } cases[] = {
      {90, {0, 0, 3}, true},  {90, {0, 0, -3}, false}, {90, {0, 0, -0.5f}, true},   {90, {2.9f, 0, 3}, true},
      {90, {3, 0, 2}, false}, {360, {0, 0, -3}, true}, {360, {0, 0, -5.5f}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << k.angle << " player " << k.player.x << "," << k.player.z);
    TearDown();
    SetUp();
    MakePlayer(k.player);
    Animal* a = MakeAnimal({0, 0, 0}, AnimalBehavior::Escape, [&](Animal& an) { an.detect_angle = k.angle; });
    a->DetectThreat();
    EXPECT_EQ(a->player_target.get() != nullptr, k.seen);
  }
}

TEST_F(AnimalTest, FleeingAnimalGetsAway) {
  MakePlayer({0, 0, -3});
  Animal* a = MakeAnimal({0, 0, 0}, AnimalBehavior::Escape);
  const float before = glm::distance(Pos(a), PlayerPos());
  Seconds(0.3f);
  EXPECT_EQ(a->state, AnimalState::Alerted);
  Seconds(3);
  EXPECT_EQ(a->state, AnimalState::Escape);
  EXPECT_GT(glm::distance(Pos(a), PlayerPos()), before + 8.0f);  // runs at run_speed
}

TEST_F(AnimalTest, AggressiveAnimalAttacksThePlayer) {
  MakePlayer({0, 0, 0});
  Animal* a = MakeAnimal({0, 0, 4}, AnimalBehavior::Aggressive);
  Seconds(5);
  EXPECT_EQ(a->state, AnimalState::Attack);
  EXPECT_LT(Health(), 100.0f);
}

// The player's removal empties the creatures' link to it: a hunter loses its
// prey and goes back to wandering as if nobody had been there.
TEST_F(AnimalTest, APlayerWhoLeavesIsForgotten) {
  MakePlayer({0, 0, 0});
  Animal* a = MakeAnimal({0, 0, 4}, AnimalBehavior::Aggressive);
  ASSERT_TRUE(StepUntil([&] { return a->state == AnimalState::Attack; }, 5));
  ASSERT_EQ(CreatureLinks::Player(), player_);
  scene_->DestroyImmediate(&player_->gameObject());
  player_ = nullptr;
  EXPECT_EQ(CreatureLinks::Player(), nullptr);
  Seconds(3);
  EXPECT_EQ(a->player_target.get(), nullptr);
  EXPECT_FALSE(a->character->HasAttackTarget());
  EXPECT_EQ(a->state, AnimalState::Wander);
}

// A passive defender lets the player come close; hit, it fights back.
TEST_F(AnimalTest, PassiveDefenderFightsBackOnlyWhenHit) {
  MakePlayer({0, 0, 0});
  Animal* a = MakeAnimal({0, 0, 2}, AnimalBehavior::PassiveDefense);
  Seconds(5);
  EXPECT_EQ(a->state, AnimalState::Wander);
  EXPECT_FLOAT_EQ(Health(), 100.0f);
  a->GetComponent<Destructible>()->DealDamage(5);
  EXPECT_EQ(a->state, AnimalState::Attack);
  Seconds(8);
  EXPECT_LT(Health(), 100.0f);
}

TEST_F(AnimalTest, AnimalWithoutBehaviourNeverMoves) {
  MakePlayer({0, 0, -2});
  Animal* a = MakeAnimal({0, 0, 0}, AnimalBehavior::None, [](Animal& an) { an.wander_interval = 0.5f; });
  a->GetComponent<Destructible>()->DealDamage(5);
  Seconds(3);
  EXPECT_LT(Flat(Pos(a), {0, 0, 0}), 0.02f);
  EXPECT_EQ(a->state, AnimalState::Wander);
}

// Enemies of another team and allies are threats; neutral objects, unattackable
// ones and enemies of the animal's own team are not.
TEST_F(AnimalTest, ObjectThreatsByAttackGroupAndTeam) {
  GroupData* wolves = Group("wolves");
  struct Case {
    AttackGroup group;
    bool same_team;
    bool threat;
  } cases[] = {{AttackGroup::Enemy, false, true},
               {AttackGroup::Enemy, true, false},
               {AttackGroup::Ally, true, true},
               {AttackGroup::Neutral, false, false},
               {AttackGroup::CantAttack, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.group));
    TearDown();
    SetUp();
    wolves = Group("wolves");
    MakePlayer({20, 0, 20});
    Animal* a = MakeAnimal({0, 0, 0}, AnimalBehavior::Aggressive);
    a->GetComponent<Destructible>()->team_group = wolves;
    Build("Other", {0, 0, 2}, [&](GameObject& g) {
      g.AddComponent<Selectable>();
      auto* d = g.AddComponent<Destructible>();
      d->attack_group = k.group;
      if (k.same_team) d->team_group = wolves;
    });
    a->DetectThreat();
    EXPECT_EQ(a->attack_target.get() != nullptr, k.threat);
  }
}

// Threats are looked for as the world stands at the moment of looking, even
// when it changed earlier in the same frame: a near enemy that appears, is
// turned off by the active area or is removed wins or gives way to a far one.
TEST_F(AnimalTest, ThreatsChangedWithinTheFrameAreSeenAsTheyAre) {
  enum class Change { Appears, TurnedOff, Removed };
  struct Case {
    Change change;
    bool near_wins;
  } cases[] = {{Change::Appears, true}, {Change::TurnedOff, false}, {Change::Removed, false}};
  auto enemy = [&](const char* name, const glm::vec3& pos) {
    return Build(name, pos, [](GameObject& g) {
      g.AddComponent<Selectable>();
      g.AddComponent<Destructible>()->attack_group = AttackGroup::Enemy;
    });
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.change));
    TearDown();
    SetUp();
    MakePlayer({20, 0, 20});
    Animal* a = MakeAnimal({0, 0, 0}, AnimalBehavior::Aggressive);
    a->GetComponent<Destructible>()->team_group = Group("wolves");
    GameObject* far = enemy("Far", {0, 0, 4});
    GameObject* near = k.change == Change::Appears ? nullptr : enemy("Near", {0, 0, 2});
    a->DetectThreat();
    a->attack_target = nullptr;
    switch (k.change) {
      case Change::Appears: near = enemy("Near", {0, 0, 2}); break;
      case Change::TurnedOff: near->GetComponent<Selectable>()->SetActive(false, false); break;
      case Change::Removed: scene_->DestroyImmediate(near); break;
    }
    a->DetectThreat();
    ASSERT_NE(a->attack_target.get(), nullptr);
    EXPECT_EQ(&a->attack_target->gameObject(), k.near_wins ? near : far);
  }
}

// Turned off by the active area the model stops playing; back in the area it
// plays on from where it stopped.
TEST_F(AnimalTest, ModelRestsOutsideTheActiveAreaAndPlaysOnInside) {
  AnimatorController ctrl;
  AnimationClip idle;
  idle.name = "Idle";
  idle.length = 1;
  AnimationCurve swing;
  swing.path = "Leg";
  swing.interpolation = CurveInterpolation::Linear;
  swing.times = {0, 1};
  swing.values = {{0, 0, 0}, {90, 0, 0}};
  idle.curves = {swing};
  ctrl.clips = {idle};
  ctrl.states.resize(1);
  ctrl.states[0].name = "Idle";
  ctrl.states[0].clip = "Idle";
  ctrl.OnLoaded();
  MakePlayer({20, 0, 20});
  Transform* leg = nullptr;
  Animal* a = MakeAnimal({0, 0, 0}, AnimalBehavior::Escape, [&](Animal& an) {
    GameObject* model = scene_->CreateObject("Model", &an.gameObject());
    leg = &scene_->CreateObject("Leg", model)->transform();
    model->AddComponent<Animator>()->controller = &ctrl;
    an.gameObject().AddComponent<AnimalAnim>();
  });
  Selectable* s = a->GetComponent<Selectable>();
  Frames(5);
  const glm::quat playing = leg->localRotation();
  EXPECT_NE(playing, glm::quat(1, 0, 0, 0));
  s->SetActive(false, false);
  Frames(5);
  EXPECT_EQ(leg->localRotation(), playing);
  s->SetActive(true, false);
  Frames(5);
  EXPECT_NE(leg->localRotation(), playing);
}

// Consecutive lured wander targets close in: radii 8, 4, 2, 1, 1, 1, then 8 again.
TEST_F(AnimalTest, LureDrawsWanderTargetsCloser) {
  MakePlayer({0, 0, 0});
  Build("Bait", {12, 0, 0}, [](GameObject& g) { g.AddComponent<Lure>()->range = 20; });
  Animal* a = MakeAnimal({0, 0, 0}, AnimalBehavior::Escape, [](Animal& an) { an.wander_range = 10; });
  const float expected[] = {8, 4, 2, 1, 1, 1, 8};
  const glm::vec3 halfway(6, 0, 0), lure(12, 0, 0);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const float interest = a->lure_interest;
    a->FindWanderTarget();
    const glm::vec3 centre = interest < 4 ? lure : halfway;
    EXPECT_NEAR(Flat(a->wander_target, centre), expected[i], 1e-3f);
  }
}

TEST_F(AnimalTest, AnimalWithoutCharacterIsReportedAndStill) {
  LogCapture log;
  GameObject* go = Build("Stray", {0, 0, 0}, [](GameObject& g) {
    g.AddComponent<Selectable>();
    g.AddComponent<Destructible>();
    g.AddComponent<Animal>()->behavior = AnimalBehavior::Aggressive;
  });
  MakePlayer({0, 0, 1});
  Seconds(1);
  EXPECT_FALSE(go->GetComponent<Animal>()->enabled());
  EXPECT_TRUE(log.Contains("Stray"));
}

// An enemy or ally animal is among the threat candidates itself: it must pass
// over its own entry, and still see another of its kind beside it.
TEST_F(AnimalTest, AnAnimalIsNoThreatToItself) {
  for (AttackGroup own : {AttackGroup::Enemy, AttackGroup::Ally}) {
    SCOPED_TRACE(static_cast<int>(own));
    TearDown();
    SetUp();
    MakePlayer({30, 0, 30});
    Animal* a = MakeAnimal({0, 0, 0}, AnimalBehavior::Aggressive);
    a->GetComponent<Destructible>()->attack_group = own;
    a->DetectThreat();
    EXPECT_EQ(a->attack_target.get(), nullptr);
    Animal* other = MakeAnimal({0, 0, 2}, AnimalBehavior::None);
    other->GetComponent<Destructible>()->attack_group = AttackGroup::Ally;
    a->DetectThreat();
    EXPECT_EQ(a->attack_target.get(), other->GetComponent<Destructible>());
  }
}

}  // namespace
}  // namespace hollowfen::test
