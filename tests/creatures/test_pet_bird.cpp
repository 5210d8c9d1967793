// Pets that follow, dig and are petted; birds that perch, take fright, fly
// off and land again.
#include <gtest/gtest.h>

#include "creatures/bird.h"
#include "creatures/creature_scene.h"
#include "creatures/pet.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "world/dig_spot.h"

namespace hollowfen::test {
namespace {

// Steps pets and birds through scene time and checks the state, position and models each ends up
// with. Both fixtures build on CreatureScene: their maker functions add the behaviour to a
// creature body inside MakeCreature's callback and apply the test's tuning there, before a test
// steps its first frame. A test then places or moves the player, lets frames or seconds pass, and
// reads the state. Waits are chosen just past the duration under test, so changing a timing in the
// behaviour means changing the wait too.
class PetTest : public CreatureScene {
 protected:
  // The tuning runs inside the creation callback, so its settings are in place when MakePet
  // returns. An empty std::function throws when called, hence the check before it.
  Pet* MakePet(const glm::vec3& pos, const std::function<void(Pet&)>& tune = {}) {
    Character* c = MakeCreature(pos, [&](GameObject& g) {
      auto* p = g.AddComponent<Pet>();
      if (tune) tune(*p);
    });
    return c->GetComponent<Pet>();
  }
};

TEST_F(PetTest, WaitsForThePlayerThenFollowsForGood) {
  MakePlayer({0, 0, -8});
  Pet* pet = MakePet({0, 0, 0});
  // At 8 units the player is too far off to be noticed even after 3 s; at 4 units the pet takes it
  // as its target.
  Seconds(3);
  EXPECT_EQ(pet->state, PetState::Idle);
  player_->transform().SetPosition({0, 0, -4});
  Seconds(2.5f);
  EXPECT_EQ(pet->state, PetState::Follow);
  ASSERT_EQ(pet->player_target.get(), player_);

  // It starts after the player beyond 3 units and stops again within 3.
  player_->transform().SetPosition({10, 0, 10});
  // The player is now about 14 units from the origin. Half a second is enough to see the pet set
  // off, and the 8 s after it let the pet catch up and stop.
  Seconds(0.5f);
  EXPECT_TRUE(pet->IsMoving());
  Seconds(8);
  EXPECT_FALSE(pet->IsMoving());
  EXPECT_LT(glm::distance(Pos(pet), PlayerPos()), 3.0f);
}

TEST_F(PetTest, DiggerDigsASpotOnceAndIgnoresEnemies) {
  int dug = 0;
  Build("Enemy", {1, 0, 2}, [](GameObject& g) {
    g.AddComponent<Selectable>();
    g.AddComponent<Destructible>()->attack_group = AttackGroup::Enemy;
  });
  GameObject* spot = Build("Spot", {-2, 0, 2}, [&](GameObject& g) {
    g.AddComponent<Selectable>();
    g.AddComponent<Destructible>()->hp = 1;
    g.AddComponent<DigSpot>();
  });
  spot->GetComponent<Destructible>()->onDeath.AddListener([&] { ++dug; });
  MakePlayer({0, 0, -2});
  // Only digging is switched on here. The enemy stands nearer than the spot, about 2.2 units
  // against 2.8, so a pet that simply took the nearest target would go for it.
  Pet* pet = MakePet({0, 0, 0}, [](Pet& p) { p.can_dig = true; });
  ASSERT_TRUE(StepUntil([&] { return pet->state == PetState::Dig; }, 4));
  // The count is read well after the Dig state first shows, so a second dig of the same spot would
  // raise it to 2.
  Seconds(4);
  EXPECT_EQ(dug, 1);
  EXPECT_NE(pet->state, PetState::Attack);
}

TEST_F(PetTest, IgnoresEnemiesThatNeedAnItemAndGivesUpOnTargetsHighAbove) {
  GroupData* spears = Group("spears");
  GameObject* armored = Build("Armored", {1, 0, 2}, [&](GameObject& g) {
    g.AddComponent<Selectable>();
    auto* d = g.AddComponent<Destructible>();
    d->attack_group = AttackGroup::Enemy;
    d->required_item = spears;
  });
  MakePlayer({0, 0, -2});
  Pet* pet = MakePet({0, 0, 0}, [](Pet& p) { p.can_attack = true; });
  Seconds(4);
  EXPECT_EQ(pet->state, PetState::Follow);

  GameObject* high = Build("Nest", {0, 12, 0}, [](GameObject& g) {
    g.AddComponent<Selectable>();
    g.AddComponent<Destructible>()->attack_group = AttackGroup::Enemy;
  });
  // The target is handed over directly, which skips the pet's own choice of targets. With the nest
  // 12 units up, one frame is enough for it to drop back to Idle.
  pet->AttackTarget(high->GetComponent<Destructible>());
  Frames(1);
  EXPECT_EQ(pet->state, PetState::Idle);
  (void)armored;
}

TEST_F(PetTest, PettingPlaysItsAnimationAndFollowingResumes) {
  AnimatorController ctrl;
  ctrl.parameters = {{"Pet", AnimatorParameterKind::Trigger}, {"Move", AnimatorParameterKind::Bool}};
  ctrl.states.resize(1);
  ctrl.states[0].name = "Idle";
  ctrl.OnLoaded();
  MakePlayer({0, 0, -2});
  Pet* pet = MakePet({0, 0, 0});
  pet->animator = pet->gameObject().AddComponent<Animator>();
  pet->animator->controller = &ctrl;
  pet->animator->Rebind();
  Seconds(3);
  ASSERT_EQ(pet->state, PetState::Follow);
  pet->GetComponent<Selectable>()->onUse.Invoke(player_);
  EXPECT_EQ(pet->state, PetState::Pet);
  // No frame runs between the use and this check, so it sees the trigger just as the handler left
  // it.
  EXPECT_TRUE(pet->animator->IsTriggerSet("Pet"));
  Seconds(2.1f);
  EXPECT_EQ(pet->state, PetState::Follow);
}

class BirdTest : public CreatureScene {
 protected:
  Bird* MakeBird(const glm::vec3& pos, const std::function<void(Bird&)>& tune = {}) {
    Character* c = MakeCreature(pos, [&](GameObject& g) {
      auto* body = g.GetComponent<Character>();
      body->move_speed = 8;
      body->fall_speed = 0;  // a bird flies straight at its target
      GameObject* sit = scene_->CreateObject("Perched", &g);
      GameObject* fly = scene_->CreateObject("Flying", &g);
      auto* bird = g.AddComponent<Bird>();
      bird->sit_model = sit->AddComponent<Animator>();
      bird->fly_model = fly->AddComponent<Animator>();
      if (tune) tune(*bird);
    });
    Bird* b = c->GetComponent<Bird>();
    // The identity rotation faces +z, so a player at negative z is straight behind. The detection
    // tests depend on this heading.
    c->transform().SetRotation(glm::quat(1, 0, 0, 0));
    b->state_timer = 0;  // sits first
    return b;
  }
  bool FlyingShown(Bird* b) { return b->fly_model->gameObject().activeSelf(); }
  bool PerchedShown(Bird* b) { return b->sit_model->gameObject().activeSelf(); }
};

// The player 3 units behind: seen (a full circle), off 0.5 s later, back on
// the ground near its start once its flight time is over.
TEST_F(BirdTest, FrightenedBirdFliesOffAndLandsNearItsStart) {
  Bird* b = MakeBird({0, 0, 0});
  MakePlayer({0, 0, -3});
  Frames(1);
  EXPECT_EQ(b->state, BirdState::Alerted);
  Seconds(0.6f);
  EXPECT_EQ(b->state, BirdState::Fly);
  EXPECT_FALSE(PerchedShown(b));
  EXPECT_NEAR(b->target_pos.y, 20.0f, 1e-3f);
  EXPECT_FALSE(b->GetComponent<CapsuleCollider>()->enabled());  // cannot be hit in the air
  // Some 42 units off, the player is no longer near the start to disturb the landing.
  player_->transform().SetPosition({30, 0, 30});
  Seconds(2);
  Seconds(8);
  EXPECT_GT(Pos(b).y, 15.0f);
  EXPECT_FALSE(FlyingShown(b));  // out of sight while away
  ASSERT_TRUE(StepUntil([&] { return b->state == BirdState::Sit; }, 20));
  // The landing point may lie up to 15 units from the start; height is checked on its own in the
  // next line.
  EXPECT_LT(Flat(Pos(b), {0, 0, 0}), 10.0f * 1.5f);
  EXPECT_NEAR(Pos(b).y, 0.0f, 0.2f);
  EXPECT_TRUE(PerchedShown(b));
  EXPECT_TRUE(b->GetComponent<CapsuleCollider>()->enabled());
}

TEST_F(BirdTest, NarrowConeMissesThePlayerBehindUnlessVeryClose) {
  for (const float behind : {3.0f, 0.5f}) {
    SCOPED_TRACE(behind);
    // Each distance gets a fresh scene. SetUp must follow TearDown, because the framework tears
    // the fixture down once more after the body.
    TearDown();
    SetUp();
    // The player is 180 degrees off the heading, outside a 90 degree cone: unseen at 3 units, yet
    // noticed at 0.5.
    Bird* b = MakeBird({0, 0, 0}, [](Bird& bird) { bird.detect_angle = 90; });
    MakePlayer({0, 0, -behind});
    Frames(1);
    EXPECT_EQ(b->state == BirdState::Alerted, behind < 1.0f);
  }
}

// Nothing on a ground layer below the landing point: the bird stays away and
// tries again a whole flight later.
TEST_F(BirdTest, LandingFailsWithoutGroundBelow) {
  Bird* b = MakeBird({0, 0, 0}, [](Bird& bird) { bird.fly_duration = 2; });
  // The layer field is a bit mask, so this leaves bit 12 as the one layer that counts as ground.
  b->GetComponent<Character>()->ground_layer = 1 << 12;  // nothing is on that layer
  b->FlyAway();
  Seconds(2.1f);
  EXPECT_EQ(b->state, BirdState::Fly);
  // A timer left running would read about 2.1 here; a value under 0.2 shows it was restarted when
  // the landing failed.
  EXPECT_LT(b->state_timer, 0.2f);
}

}  // namespace
}  // namespace hollowfen::test
