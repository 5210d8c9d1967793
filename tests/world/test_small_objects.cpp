// Traps, spawners, projectiles and fire pits in a real scene, with real
// creatures walking into them.
#include <gtest/gtest.h>

#include "creatures/animal.h"
#include "creatures/creature_scene.h"
#include "data/group_data.h"
#include "platform/log.h"
#include "platform/physics/sphere_collider.h"
#include "world/firepit.h"
#include "world/projectile.h"
#include "world/spawner.h"
#include "world/trap.h"

namespace hollowfen::test {
namespace {

class SmallObjects : public CreatureScene {
 protected:
  Trap* MakeTrap(const glm::vec3& pos) {
    GameObject* go = Build("Trap", pos, [](GameObject& g) {
      auto* box = g.AddComponent<BoxCollider>();
      box->is_trigger = true;
      box->size = {1, 0.6f, 1};
      box->center = {0, 0.3f, 0};
      g.AddComponent<Trap>();
    });
    return go->GetComponent<Trap>();
  }
  // An animal with no will of its own, so only the test moves it.
  Character* MakeAnimalBody(const glm::vec3& pos) {
    return MakeCreature(pos, [](GameObject& g) { g.AddComponent<Animal>(); });
  }
  Destructible* Target(const glm::vec3& pos, bool melee_only) {
    GameObject* go = Build("Target", pos, [&](GameObject& g) {
      g.AddComponent<BoxCollider>()->size = {1, 2, 0.4f};
      g.AddComponent<Selectable>();
      auto* d = g.AddComponent<Destructible>();
      d->attack_melee_only = melee_only;
      d->shake_on_hit = false;
    });
    return go->GetComponent<Destructible>();
  }
  Template ShotTemplate() {
    Template t;
    t.name = "shot";
    t.root.name = "Shot";
    t.root.components.push_back({&Projectile::StaticType(), true, {}});
    return t;
  }
};

// Walked into 1 s after arming the trap stays harmless; 3 s after, it snaps
// once and the animal walking out and back in is not hurt again.
TEST_F(SmallObjects, TrapSnapsOnceOnAnAnimalAfterArming) {
  for (const float wait : {0.0f, 2.5f}) {
    SCOPED_TRACE(wait);
    TearDown();
    SetUp();
    Trap* trap = MakeTrap({0, 0, 2});
    MakePlayer({3, 0, 0});  // near enough for the animal to be awake
    Character* c = MakeAnimalBody({0, 0, 0});
    Destructible* d = c->GetDestructible();
    Seconds(wait);
    c->MoveTo({0, 0, 4});
    Seconds(2);
    if (wait == 0.0f) {
      EXPECT_FALSE(trap->triggered);
      EXPECT_EQ(d->hp, 100);
      continue;
    }
    EXPECT_TRUE(trap->triggered);
    EXPECT_EQ(d->hp, 50);
    c->MoveTo({0, 0, 0});
    Seconds(2);
    c->MoveTo({0, 0, 4});
    Seconds(2);
    EXPECT_EQ(d->hp, 50);

    trap->Activate();
    EXPECT_FALSE(trap->triggered);
    EXPECT_FLOAT_EQ(trap->trigger_timer, 0.0f);
  }
}

TEST_F(SmallObjects, PlayerWalkingIntoATrapSetsNothingOff) {
  Trap* trap = MakeTrap({0, 0, 2});
  MakePlayer({0, 0, 0});
  Seconds(3);
  player_->MoveTo({0, 0, 4});
  Seconds(3);
  EXPECT_GT(PlayerPos().z, 3.0f);
  EXPECT_FALSE(trap->triggered);
}

// Two places: never a third spawn while both live, a new one once one dies.
TEST_F(SmallObjects, SpawnerKeepsItsCountAndNeverExceedsIt) {
  const Template& rabbit = CreatureTemplate("RabbitTest");
  GameObject* go = Build("Warren", {5, 0, 5}, [&](GameObject& g) {
    auto* s = g.AddComponent<Spawner>();
    s->templates = {&rabbit};
    s->spawn_max = 2;
    s->spawn_radius = 2;
    s->spawn_interval = 0.01f;  // 1.5 s at the default game speed
  });
  Spawner* spawner = go->GetComponent<Spawner>();
  size_t most = 0;
  for (int i = 0; i < 500; ++i) {
    Frames(1);
    most = std::max(most, spawner->spawn_list.size());
  }
  EXPECT_EQ(most, 2u);
  ASSERT_EQ(Character::GetAll().size(), 2u);
  EXPECT_FLOAT_EQ(spawner->spawn_timer, 0.0f);  // full: the timer stands still
  for (Character* c : Character::GetAll()) {
    EXPECT_LE(Flat(Pos(c), {5, 0, 5}), 2.0f + 1e-3f);
    EXPECT_FALSE(c->GetUID().empty());
    EXPECT_EQ(record_->GetCharacter(c->GetUID()), nullptr);  // spawns are not saved
  }
  EXPECT_NE(Character::GetAll()[0]->GetUID(), Character::GetAll()[1]->GetUID());

  Character::GetAll()[0]->Kill();
  Frames(2);  // gone at the end of the frame, its place free in the next
  EXPECT_EQ(spawner->spawn_list.size(), 1u);
  Seconds(2);
  EXPECT_EQ(spawner->spawn_list.size(), 2u);
}

TEST_F(SmallObjects, SpawnerWithoutTemplatesIsReportedAndNeverSpawns) {
  LogCapture log;
  GameObject* go =
      Build("EmptyWarren", {0, 0, 0}, [](GameObject& g) { g.AddComponent<Spawner>()->spawn_interval = 0.001f; });
  Seconds(2);
  EXPECT_TRUE(go->GetComponent<Spawner>()->IsFull());
  EXPECT_TRUE(go->GetComponent<Spawner>()->spawn_list.empty());
  EXPECT_TRUE(log.Contains("EmptyWarren"));
  EXPECT_TRUE(log.Contains("templates"));
}

// A melee-only tree in the way is flown through; the first target a shot can
// hurt takes the damage; what stands behind it is untouched.
TEST_F(SmallObjects, ProjectileHitsTheFirstDestructibleOnItsArcOnly) {
  Destructible* tree = Target({0, 1, 3}, true);
  Destructible* deer = Target({0, 1, 6}, false);
  Destructible* behind = Target({0, 1, 9}, false);
  Template shot = ShotTemplate();
  GameObject* go = scene_->Instantiate(shot, {0, 1, 0}, glm::quat(1, 0, 0, 0));
  auto* p = go->GetComponent<Projectile>();
  p->damage = 7;
  p->dir = {0, 0, 1};
  Ref<GameObject> flying(go);
  Seconds(2);
  EXPECT_EQ(tree->hp, 100);
  EXPECT_EQ(deer->hp, 93);
  EXPECT_EQ(behind->hp, 100);
  EXPECT_FALSE(flying.get());
}

TEST_F(SmallObjects, ProjectileArcsDownAndExpires) {
  Template shot = ShotTemplate();
  GameObject* go = scene_->Instantiate(shot, {0, 30, 0}, glm::quat(1, 0, 0, 0));
  auto* p = go->GetComponent<Projectile>();
  p->dir = {0, 0, 1};
  p->gravity = 1;
  p->duration = 1;
  Ref<GameObject> flying(go);
  Seconds(0.5f);
  EXPECT_LT(go->transform().position().y, 30.0f);
  EXPECT_LT(go->transform().forward().y, 0.0f);  // it points along its arc
  Seconds(0.6f);
  EXPECT_FALSE(flying.get());
}

// The player's bow: the arrow it shoots flies to the creature and hurts it by
// the bow's damage.
TEST_F(SmallObjects, PlayersBowHurtsACreature) {
  PlayerCharacter* pc = MakePlayer();
  GroupData* arrows = Group("arrows");
  Template shot = ShotTemplate();
  ItemData* arrow = Define("arrow");
  arrow->groups = {arrows};
  arrow->projectile_template = &shot;
  ItemData* bow = Define("bow", ItemType::Equipment);
  bow->equip_slot = EquipSlot::Hand;
  bow->weapon = bow->ranged = true;
  bow->damage = 9;
  bow->range = 10;
  bow->projectile_group = arrows;
  record_->EquipItem(0, "bow", 5);
  record_->AddItemAt("arrow", 0, 2, 0);
  Character* deer = MakeCreature({0, 0, 7});
  GameObject* center = scene_->CreateObject("Center", &deer->gameObject());
  center->transform().SetLocalPosition({0, 0.4f, 0});
  deer->GetDestructible()->attack_center = center;  // where arrows are aimed
  Frames(1);
  pc->Attack(deer->GetDestructible());
  ASSERT_TRUE(StepUntil([&] { return deer->GetDestructible()->hp < 100; }, 4));
  EXPECT_EQ(deer->GetDestructible()->hp, 91);
}

TEST_F(SmallObjects, FirepitBurnsItsFuelAndKeepsItAsAWholeNumber) {
  GroupData* fire = Group("fire");
  GameObject* go = Build("Campfire", {0, 0, 0}, [&](GameObject& g) {
    g.AddComponent<Selectable>();
    g.AddComponent<UniqueID>()->unique_id = "camp1";
    auto* f = g.AddComponent<Firepit>();
    f->fire_group = fire;
    f->start_fuel = 0;
  });
  Firepit* pit = go->GetComponent<Firepit>();
  Selectable* s = go->GetComponent<Selectable>();
  Frames(1);
  EXPECT_FALSE(pit->IsOn());
  EXPECT_FALSE(s->HasGroup(fire));
  pit->AddFuel(2);
  Frames(1);
  EXPECT_TRUE(pit->IsOn());
  EXPECT_TRUE(s->HasGroup(fire));

  for (const auto& [fuel, stored] : {std::pair{1.4f, 1}, {2.5f, 2}, {3.5f, 4}}) {
    pit->fuel = 0;
    pit->AddFuel(fuel);
    EXPECT_EQ(record_->GetUniqueID("camp1_fire"), stored);
  }
  // One unit an in-game hour: 150 s at the default speed.
  pit->fuel = 0;
  pit->AddFuel(0.5f);
  Seconds(80);
  EXPECT_FALSE(pit->IsOn());
  EXPECT_FALSE(s->HasGroup(fire));
}

}  // namespace
}  // namespace hollowfen::test
