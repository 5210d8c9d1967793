// Destructibles: the damage rule, death with its loot, experience, spilled
// storage and the removed-object record, hit points kept by uid, delayed
// kills and the two nearest queries.
#include "core/the_audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/random.h"
#include "world/destructible.h"
#include "world/dig_spot.h"
#include "world/world_fixture.h"

using namespace hollowfen;
using namespace hollowfen::testing_world;

namespace {

// Exercises Destructible from the first hit to removal from the scene. Make builds a selectable
// with a Destructible and two colliders; the tests then hit, heal or kill it and read the outcome
// from its hit points, the player's record, the dropped items and the audio channel. State that
// must outlast the object goes through the record by uid, so several tests reload and make an
// object with the same uid again.
class DestructibleTest : public WorldTest {
 protected:
  Destructible* Make(const glm::vec3& pos, const std::string& uid,
                     const std::function<void(Destructible&)>& tune = nullptr) {
    // The tune callback runs after the Destructible and both colliders are in place, so it can
    // change any of them before the first frame.
    Selectable* s = MakeSelectable(pos, uid, [&](GameObject& g) {
      auto* d = g.AddComponent<Destructible>();
      g.AddComponent<BoxCollider>();
      // A collider on a child, so that death is also tested on colliders below the root object.
      GameObject* trunk = scene_->CreateObject("Trunk", &g);
      trunk->AddComponent<SphereCollider>();
      if (tune) tune(*d);
    });
    return s->GetComponent<Destructible>();
  }
  std::vector<Item*> ItemsOf(const ItemData* data) const {
    std::vector<Item*> out;
    for (Item* i : Item::item_list)
      if (i->data == data) out.push_back(i);
    return out;
  }
};

TEST_F(DestructibleTest, EveryHitRemovesAtLeastOnePoint) {
  struct Case {
    int armor;
    int hit;
    int lost;
  };
  // The loss is hit minus armor, but at least 1: 10 - 2 = 8, while 3 - 5 = -2 becomes 1. A
  // negative hit therefore never heals.
  for (Case c : {Case{5, 3, 1}, Case{0, 0, 1}, Case{2, 10, 8}, Case{0, -4, 1}, Case{3, 4, 1}}) {
    // The previous round left its rock_hp in the record, yet this rock starts at 100, because
    // stored hit points are read only in the first frame and no frame runs here.
    Destructible* d = Make({0, 0, 0}, "rock", [&](Destructible& x) { x.armor = c.armor; });
    int damaged = 0;
    d->onDamaged.AddListener([&] { ++damaged; });
    d->DealDamage(c.hit);
    EXPECT_EQ(d->hp, 100 - c.lost) << "armor " << c.armor << " hit " << c.hit;
    EXPECT_EQ(damaged, 1);
    EXPECT_EQ(Record().GetUniqueID("rock_hp"), 100 - c.lost);
    EXPECT_TRUE(d->is_shaking);
    scene_->DestroyImmediate(&d->gameObject());
  }
}

TEST_F(DestructibleTest, HealAndDamagePersistByUid) {
  Destructible* d = Make({0, 0, 0}, "tree_7");
  EXPECT_EQ(d->GetHpUID(), "tree_7_hp");
  d->DealDamage(30);
  d->Heal(10);
  EXPECT_EQ(d->hp, 80);
  d->Heal(1000);
  EXPECT_EQ(d->hp, 100);  // never above the authored hit points
  // 100 - 45 = 55 is the value that has to come back after the reload.
  d->DealDamage(45);

  SaveAndReload();
  Destructible* again = Make({0, 0, 0}, "tree_7");
  EXPECT_EQ(again->hp, 100);  // read back before the first frame
  Step(kDt);
  EXPECT_EQ(again->hp, 55);
  // The maximum stays the authored 100 even though the object resumed at 55.
  EXPECT_EQ(again->GetMaxHP(), 100);

  Destructible* anonymous = Make({0, 0, 0}, "");
  // An empty uid gives an empty key and not a bare \"_hp\", which every object without a uid would
  // share.
  EXPECT_EQ(anonymous->GetHpUID(), "");
  EXPECT_FALSE(anonymous->HasUID());
}

TEST_F(DestructibleTest, DeathDropsLootAddsXpAndIsFinal) {
  // A fixed seed makes the scatter of the loot the same on each run.
  Random::InitState(7);
  ItemData* wood = Define("wood");
  ItemData* apple = Define("apple", DurabilityType::Spoilage, 24);
  ItemData* gold = Define("gold");
  Record().xp = 3;
  Destructible* tree = Make({5, 2, 5}, "tree_1", [&](Destructible& d) {
    d.xp = 10;
    d.destroy_delay = 1;
    d.loots = {wood, wood, apple};
    // Chances of 1 and 0 give a certain result whatever the random numbers are.
    d.loots_random = {{gold, 1.0f}, {wood, 0.0f}};
  });
  int deaths = 0;
  tree->onDeath.AddListener([&] { ++deaths; });
  // The Ref turns false once the object is destroyed, so it can be tested after the raw pointer
  // has become invalid.
  Ref<GameObject> object(&tree->gameObject());
  scene_->Step(0.0f);

  tree->DealDamage(99);
  EXPECT_FALSE(tree->IsDead());
  tree->DealDamage(1);  // 1 left, a hit of 1: dead
  EXPECT_TRUE(tree->IsDead());
  EXPECT_EQ(tree->hp, 0);
  // Nothing after death may count: a second onDeath would also repeat the experience and the loot,
  // and a heal must not bring the tree back.
  tree->Kill();
  tree->DealDamage(5);
  tree->Heal(50);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(tree->hp, 0);

  // 3 already there plus the tree's 10.
  EXPECT_EQ(Record().xp, 13);
  EXPECT_TRUE(Record().IsObjectRemoved("tree_1"));
  // The object lingers for its destroy_delay of 1 second, but stops colliding at once.
  for (const Ref<Collider>& c : tree->colliders) EXPECT_FALSE(c->enabled());
  EXPECT_EQ(tree->colliders.size(), 2u);

  EXPECT_EQ(ItemsOf(wood).size(), 2u);  // the random wood never drops
  EXPECT_EQ(ItemsOf(gold).size(), 1u);
  ASSERT_EQ(ItemsOf(apple).size(), 1u);
  for (Item* loot : Item::item_list) {
    const glm::vec3 p = loot->transform().position();
    // Loot lands in a ring 0.5 to 1 from the tree, measured on the ground plane, at the tree's own
    // height. The small margin absorbs float rounding.
    const float flat = glm::distance(glm::vec2(p.x, p.z), glm::vec2(5, 5));
    EXPECT_GE(flat, 0.5f - 1e-4f);
    EXPECT_LE(flat, 1.0f + 1e-4f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_TRUE(loot->was_spawned);
  }
  // A loot of durability 0 gets the item's own.
  const auto apple_record = Record().GetDroppedItem(ItemsOf(apple)[0]->GetUID());
  ASSERT_TRUE(apple_record);
  EXPECT_FLOAT_EQ(apple_record->durability, 24.0f);
  EXPECT_EQ(apple_record->scene, "Meadow");

  // Just short of the 1 second delay; the next 0.2 passes it.
  Step(0.9f);
  EXPECT_TRUE(object);
  Step(0.2f);
  EXPECT_FALSE(object);
}

TEST_F(DestructibleTest, SoundsOnlyNearTheCamera) {
  // 2205 samples at 22050 a second are 0.1 seconds of silence. No frame runs between the hit and
  // the isPlaying check, so that is long enough.
  auto hit = AudioClip::FromSamples("hit", std::vector<int16_t>(2205, 0), 1, 22050);
  auto death = AudioClip::FromSamples("death", std::vector<int16_t>(2205, 0), 1, 22050);
  TheAudio* audio = scene_->CreateObject("Audio")->AddComponent<TheAudio>();
  auto make = [&](const glm::vec3& pos) {
    return Make(pos, "", [&](Destructible& d) {
      d.hp = 1;
      d.hit_sound = hit.get();
      d.death_sound = death.get();
    });
  };
  Destructible* far_one = make({0, 0, 20});  // exactly 20 from the camera: too far
  far_one->DealDamage(3);
  EXPECT_EQ(audio->GetChannel("destruct"), nullptr);

  // The killing hit: the death sound, then the hit sound cutting in.
  make({0, 0, 19})->DealDamage(3);
  AudioSource* channel = audio->GetChannel("destruct");
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->clip, hit.get());
  EXPECT_TRUE(channel->isPlaying());
  // The clips belong to this test body and are freed when it ends, before the fixture's teardown.
  // Dropping the scene first keeps the audio source from outliving them.
  scene_.reset();
}

TEST_F(DestructibleTest, ADestroyedChestSpillsItsStorage) {
  Define("wood");
  Define("meat", DurabilityType::Spoilage, 24);
  PlayerData& r = Record();
  // The arguments after the item id are slot, quantity and durability.
  r.AddStoredItemAt("chest_1", "wood", 0, 7, 0);
  r.AddStoredItemAt("chest_1", "meat", 3, 2, 5.5f);
  r.AddStoredItemAt("chest_1", "unknown", 4, 1, 0);  // no definition: skipped
  Destructible* chest = Make({0, 0, 0}, "chest_1");
  chest->Kill();

  std::vector<std::pair<int, float>> spilled;
  for (Item* i : Item::item_list) {
    const auto rec = r.GetDroppedItem(i->GetUID());
    ASSERT_TRUE(rec);
    spilled.emplace_back(i->quantity, rec->durability);
  }
  // Slot order is kept, and the meat keeps its stored 5.5 instead of starting afresh at 24.
  EXPECT_EQ(spilled, (std::vector<std::pair<int, float>>{{7, 0.0f}, {2, 5.5f}}));
  EXPECT_TRUE(r.stored_items->contains("chest_1"));  // the box record stays

  // A tree with no box gets none made for it.
  Make({3, 0, 0}, "tree_2")->Kill();
  EXPECT_FALSE(r.stored_items->contains("tree_2"));
}

TEST_F(DestructibleTest, AKilledObjectStaysRemovedAfterSaveAndReload) {
  Define("wood");
  Destructible* tree = Make({0, 0, 0}, "tree_9", [&](Destructible& d) { d.loots = {ItemData::Get("wood")}; });
  Make({2, 0, 0}, "tree_10")->DealDamage(10);
  tree->Kill();
  Step(kDt);

  SaveAndReload();
  EXPECT_TRUE(Record().IsObjectRemoved("tree_9"));
  // Plays the part of a scene that brings its authored tree back on every load.
  Destructible* again = Make({0, 0, 0}, "tree_9");
  Ref<GameObject> object(&again->gameObject());
  Destructible* other = Make({2, 0, 0}, "tree_10");
  scene_->Step(kDt);
  EXPECT_FALSE(object);  // gone in its first frame's start, before any frame step
  EXPECT_EQ(other->hp, 90);
  EXPECT_EQ(Selectable::GetByUID("tree_9"), nullptr);
  // One and not two: the returning tree is removed without dying again, so it drops no second
  // wood.
  EXPECT_EQ(Record().dropped_items->size(), 1u);  // the wood it dropped is still on record
}

TEST_F(DestructibleTest, KillInWaitsAndEndsWithTheObject) {
  Destructible* a = Make({0, 0, 0}, "a");
  Destructible* b = Make({1, 0, 0}, "b");
  a->KillIn(1.0f);
  b->KillIn(1.0f);
  Step(0.9f);
  EXPECT_FALSE(a->IsDead());
  // Removes b with 0.1 seconds left on its delayed kill.
  scene_->Destroy(&b->gameObject());
  Step(0.2f);
  EXPECT_FALSE(Record().IsObjectRemoved("b"));  // removed first: never killed
  // Asks the record, since a may already be destroyed and its pointer invalid.
  EXPECT_TRUE(Record().IsObjectRemoved("a"));
}

TEST_F(DestructibleTest, NearestQueriesFilterByGroupAndDeath) {
  Destructible* ally = Make({1, 0, 0}, "", [](Destructible& d) { d.attack_group = AttackGroup::Ally; });
  Destructible* wall = Make({1.5f, 0, 0}, "", [](Destructible& d) { d.attack_group = AttackGroup::CantAttack; });
  // The long delay keeps the dead object in the scene so the queries can meet it.
  Destructible* dead = Make({2, 0, 0}, "", [](Destructible& d) { d.destroy_delay = 10; });
  dead->Kill();
  Destructible* wolf = Make({3, 0, 0}, "", [](Destructible& d) { d.attack_group = AttackGroup::Enemy; });
  Destructible* rock = Make({4, 0, 0}, "");
  MakeSelectable({0.5f, 0, 0});  // no destructible

  // The ally at 1, the wall at 1.5 and the dead one at 2 are nearer but are passed over.
  EXPECT_EQ(Destructible::GetNearestAutoAttack({0, 0, 0}, 10), wolf);
  EXPECT_EQ(Destructible::GetNearestAutoAttack({0, 0, 0}, 3), nullptr);  // wolf exactly at 3
  // The rock is 1 away and the wolf 2; an object left in the default group is a valid target.
  EXPECT_EQ(Destructible::GetNearestAutoAttack({5, 0, 0}, 10), rock);
  EXPECT_EQ(Destructible::GetNearestDestructible({0, 0, 0}, 10), ally);
  // This query ignores both group and death: the dead one is 0.1 away, the wall 0.6.
  EXPECT_EQ(Destructible::GetNearestDestructible({2.1f, 0, 0}, 10), dead);
  wolf->GetSelectable()->SetActive(false, false);
  EXPECT_EQ(Destructible::GetNearestAutoAttack({0, 0, 0}, 10), rock);

  EXPECT_FALSE(wall->CanBeAttacked());
  EXPECT_FALSE(dead->CanBeAttacked());
  EXPECT_TRUE(rock->CanBeAttacked());
  EXPECT_FALSE(rock->CanAttackRanged());  // melee only by default
  rock->attack_melee_only = false;
  EXPECT_TRUE(rock->CanAttackRanged());
  EXPECT_EQ(rock->GetCenter(), glm::vec3(4, 0.1f, 0));
}

TEST_F(DestructibleTest, ShakeSettlesBackWhereItWas) {
  Destructible* d = Make({2, 0, 3}, "");
  d->DealDamage(1);
  // Checked in the middle of the shake, when the object is off its place; by 1.1 seconds it has
  // ended.
  Step(0.1f);
  EXPECT_NE(d->transform().position(), glm::vec3(2, 0, 3));
  Step(1.0f);
  EXPECT_FALSE(d->is_shaking);
  EXPECT_LT(glm::distance(d->transform().position(), glm::vec3(2, 0, 3)), 0.01f);
}

TEST_F(DestructibleTest, DiggingKillsTheSpot) {
  ItemData* treasure = Define("treasure");
  Destructible* spot = Make({0, 0, 0}, "spot_1", [&](Destructible& d) {
    d.loots = {treasure};
    d.gameObject().AddComponent<DigSpot>();
  });
  Make({5, 0, 0}, "", [](Destructible& d) { d.gameObject().AddComponent<DigSpot>(); });
  DigSpot* dig = DigSpot::GetNearest({1, 0, 0}, 10);
  ASSERT_EQ(dig, spot->GetComponent<DigSpot>());
  // The spot is exactly 1 away, and the range itself is excluded.
  EXPECT_EQ(DigSpot::GetNearest({1, 0, 0}, 1), nullptr);
  dig->Dig();
  EXPECT_TRUE(spot->IsDead());
  EXPECT_EQ(ItemsOf(treasure).size(), 1u);
  Step(kDt);
  // The dug spot has left the list; the one at x = 5 remains.
  EXPECT_EQ(DigSpot::GetAll().size(), 1u);
}

}  // namespace
