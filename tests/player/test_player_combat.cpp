// Fighting in a real scene: an attack that walks up to a tree, strikes until
// it dies and leaves its loot; the weapon rules; and being hurt through
// armor and invulnerability.
#include <gtest/gtest.h>

#include "platform/mathf.h"
#include "test_player_scene.h"

namespace hollowfen::test {
namespace {

// Runs attacks and damage on a PlayerCharacter in a stepped scene and judges them by its events,
// its getters and the shared player record. The tests place targets with the fixture's tree
// helper, attach listeners, and step frames until a condition holds or a time limit runs out.
// Where no usable weapon is in hand, the expected numbers rest on a hand damage of 5 and a hand
// reach of 1.2, to which the target's own body reach is added.
class PlayerCombat : public PlayerScene {
 protected:
  // A solid destructible with a body reach of 1 (the default hit_range).
  Destructible* Tree(const glm::vec3& pos, int hp, std::vector<const CraftData*> loot = {}) {
    GameObject* go = Build("Tree", pos, [&](GameObject& g) {
      g.AddComponent<BoxCollider>()->size = {0.6f, 3, 0.6f};
      auto* d = g.AddComponent<Destructible>();
      d->hp = hp;
      d->loots = std::move(loot);
      d->shake_on_hit = false;
      g.AddComponent<Selectable>();
      // The counter is raised before use and GoogleTest makes a new fixture object for each test,
      // so the first tree is tree_1 each time, the key under which the loot test looks up its
      // removal.
      g.AddComponent<UniqueID>()->unique_id = "tree_" + std::to_string(++trees_);
    });
    return go->GetComponent<Destructible>();
  }
  int trees_ = 0;
};

TEST_F(PlayerCombat, AnAttackKillsADestructibleAndDropsItsLoot) {
  ItemData* wood = Define("wood");
  PlayerCharacter* p = MakePlayer();
  Destructible* tree = Tree({0, 0, 5}, 10, {wood, wood});
  std::vector<std::pair<Destructible*, bool>> attacks;
  int hits = 0;
  p->onAttack.AddListener([&](Destructible* d, bool ranged) { attacks.emplace_back(d, ranged); });
  p->onAttackHit.AddListener([&](Destructible*) { ++hits; });
  Frames(1);

  p->OnClickObject(tree->GetSelectable(), {0, 1, 5});  // an attackable object: an attack order
  EXPECT_EQ(p->auto_move_attack.get(), tree);
  EXPECT_FALSE(p->auto_move_select);
  ASSERT_TRUE(StepUntil([&] { return !attacks.empty(); }, 3.0f));
  // Reached: hand reach 1.2 plus the tree's 1.
  EXPECT_LT(mathf::Distance(PlayerPos(), {0, 0, 5}), 2.2f);
  EXPECT_FALSE(attacks[0].second);
  EXPECT_NEAR(p->GetFacing().z, 1, 1e-4f);

  Ref<Destructible> alive(tree);  // the tree is removed once dead
  // Death can show in two ways, as a flag on a tree still present or as an emptied reference, so
  // both end the wait.
  ASSERT_TRUE(StepUntil([&] { return !alive || alive->IsDead(); }, 4.0f));
  EXPECT_EQ(attacks.size(), 2u);  // 5 hand damage, 10 hit points
  EXPECT_EQ(hits, 2);
  Frames(1);
  EXPECT_FALSE(p->auto_move_attack);  // dead targets are let go
  EXPECT_EQ(ItemsOf(wood).size(), 2u);
  EXPECT_TRUE(record_->IsObjectRemoved("tree_1"));
  Seconds(1.0f);
  EXPECT_FALSE(p->IsDoingAction());
}

TEST_F(PlayerCombat, AttackTimingAndReadiness) {
  PlayerCharacter* p = MakePlayer();
  Destructible* tree = Tree({0, 0, 1.5f}, 1000);
  int hits = 0;
  p->onAttackHit.AddListener([&](Destructible*) { ++hits; });
  Frames(1);
  p->Attack(tree);
  // In range from the start; readiness climbs 150 a second past 100.
  ASSERT_TRUE(StepUntil([&] { return p->IsDoingAction(); }, 1.0f));
  // The timer starts over at -10. Climbing past 100 at 150 a second takes about 0.73 s, less than
  // the 1.41 s an attack lasts, which is why the second attack below follows without a further
  // wait.
  EXPECT_FLOAT_EQ(p->attack_timer, -10);
  Seconds(0.68f);  // the wind-up of 0.7 s
  EXPECT_EQ(hits, 0);
  // 0.68 s and 0.74 s in all lie on either side of the 0.7 s wind-up, so the two checks pin the
  // strike to that narrow gap.
  Seconds(0.06f);
  EXPECT_EQ(hits, 1);
  // Wind-up, one strike, wind-out: 1.41 s busy, then at once the next attack.
  ASSERT_TRUE(StepUntil([&] { return hits == 2; }, 2.0f));
  EXPECT_EQ(tree->hp, 1000 - 10);
}

TEST_F(PlayerCombat, WeaponStrikesBoostAndWear) {
  PlayerCharacter* p = MakePlayer();
  ItemData* spear = Define("spear", ItemType::Equipment);
  spear->equip_slot = EquipSlot::Hand;
  spear->weapon = true;
  spear->damage = 7;
  spear->range = 2;
  spear->strike_per_attack = 3;
  spear->strike_interval = 0.2f;
  spear->durability_type = DurabilityType::UsageCount;
  record_->EquipItem(0, "spear", 10);
  record_->AddTimedBonus(BonusType::AttackBoost, 0.5f, 10);
  Destructible* tree = Tree({0, 0, 2.5f}, 1000);
  // The boost is rounded by itself: 7 x 0.5 = 3.5 becomes 4, and 7 + 4 = 11. Rounding the whole
  // 10.5 to even would give 10.
  EXPECT_EQ(p->GetAttackDamage(tree), 11);  // 7 + 3.5 to even
  EXPECT_FLOAT_EQ(p->GetTargetAttackRange(tree), 3);
  EXPECT_EQ(p->GetAttackStrikes(tree), 3);
  EXPECT_FLOAT_EQ(p->GetAttackStikesInterval(tree), 0.2f);

  std::vector<double> strike_times;
  p->onAttackHit.AddListener([&](Destructible*) { strike_times.push_back(Time::time()); });
  Frames(1);
  p->Attack(tree);
  ASSERT_TRUE(StepUntil([&] { return strike_times.size() == 3; }, 3.0f));
  EXPECT_NEAR(strike_times[1] - strike_times[0], 0.2, kDt + 1e-4);
  EXPECT_NEAR(strike_times[2] - strike_times[1], 0.2, kDt + 1e-4);
  EXPECT_EQ(tree->hp, 1000 - 33);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(record_->GetEquippedItemSlot(0)->durability, 9);  // once per attack
}

TEST_F(PlayerCombat, RangedWeaponSpendsAmmunitionOrFightsByHand) {
  PlayerCharacter* p = MakePlayer();
  GroupData* arrows = Group("arrows");
  Template arrow_flight;
  arrow_flight.name = "arrow_flight";
  arrow_flight.root.name = "ArrowFlight";
  ItemData* arrow = Define("arrow");
  arrow->groups = {arrows};
  arrow->projectile_template = &arrow_flight;
  ItemData* bow = Define("bow", ItemType::Equipment);
  bow->equip_slot = EquipSlot::Hand;
  bow->weapon = bow->ranged = true;
  bow->damage = 9;
  bow->range = 10;
  bow->projectile_group = arrows;
  record_->EquipItem(0, "bow", 5);

  Destructible* near_only = Tree({0, 0, 8}, 100);  // attack_melee_only by default
  Destructible* open = Tree({4, 0, 8}, 100);
  open->attack_melee_only = false;
  EXPECT_FALSE(p->CanWeaponAttackRanged(open));  // no arrows
  EXPECT_EQ(p->GetAttackDamage(open), 5);
  EXPECT_FLOAT_EQ(p->GetAttackRange(open), 1.2f);
  record_->AddItemAt("arrow", 0, 2, 0);
  EXPECT_FALSE(p->CanWeaponAttackRanged(near_only));
  // Even with arrows in stock, a target that allows melee only is met with the hand damage of 5,
  // not the bow's 9.
  EXPECT_EQ(p->GetAttackDamage(near_only), 5);
  ASSERT_TRUE(p->CanWeaponAttackRanged(open));
  EXPECT_EQ(p->GetAttackDamage(open), 9);
  // 10 for the bow plus 1 for the tree, which stands about 8.9 away (4 across, 8 ahead), so the
  // shot needs no walk.
  EXPECT_FLOAT_EQ(p->GetTargetAttackRange(open), 11);

  std::vector<bool> ranged;
  p->onAttack.AddListener([&](Destructible*, bool r) { ranged.push_back(r); });
  Frames(1);
  p->Attack(open);
  ASSERT_TRUE(StepUntil([&] { return record_->CountItemType("arrow") == 1; }, 3.0f));
  EXPECT_EQ(ranged, std::vector<bool>{true});
  EXPECT_EQ(open->hp, 100);  // the projectile hits on its own
  GameObject* flight = scene_->Find("ArrowFlight");
  ASSERT_NE(flight, nullptr);
  EXPECT_NEAR(flight->transform().position().y, PlayerPos().y + 1, 1e-3f);
}

TEST_F(PlayerCombat, WhoCanBeAttacked) {
  PlayerCharacter* p = MakePlayer();
  GroupData* axes = Group("axes");
  ItemData* axe = Define("axe", ItemType::Equipment);
  axe->groups = {axes};
  Destructible* neutral = Tree({0, 0, 3}, 10);
  Destructible* ally = Tree({2, 0, 3}, 10);
  ally->attack_group = AttackGroup::Ally;
  Destructible* hard = Tree({-2, 0, 3}, 10);
  hard->required_item = axes;
  Destructible* dead = Tree({4, 0, 3}, 10);
  dead->Kill();

  EXPECT_TRUE(p->CanAttack(neutral));
  EXPECT_FALSE(p->CanAttack(ally));
  EXPECT_FALSE(p->CanAttack(hard));
  EXPECT_FALSE(p->CanAttack(dead));
  EXPECT_FALSE(p->CanAttack(nullptr));
  // The axe is not marked as a weapon; belonging to the required group is what lifts the refusal.
  record_->EquipItem(0, "axe", 0);
  EXPECT_TRUE(p->CanAttack(hard));
  ally->required_item = axes;  // an ally may be attacked with its tool
  EXPECT_TRUE(p->CanAttack(ally));

  p->Attack(dead);
  EXPECT_FALSE(p->auto_move);
  Frames(1);
  // With the axe in hand, ally and hard may be attacked too, but they stand about 3.6 away (2
  // across, 3 ahead) against 3 for neutral, so distance decides. The dead tree, at 5, is out of
  // reach anyway.
  p->AttackNearest();  // neutral is the nearest alive candidate within 4
  EXPECT_EQ(p->auto_move_attack.get(), neutral);
}

TEST_F(PlayerCombat, DamageThroughArmorAndInvulnerability) {
  struct Case {
    const char* name;
    int damage, armor;
    float invulnerable;
    float loss;
  };
  // Half of 3 is 1.5 and costs 1, so the fraction is dropped; half of 1 would drop to 0, but the
  // minimum of 1 holds. At 0.6 the damage is not scaled at all: 50 costs nothing.
  for (Case c :
       {Case{"plain", 10, 0, 0, 10}, Case{"armor", 10, 3, 0, 7}, Case{"never below 1", 2, 3, 0, 1},
        Case{"half of 3", 3, 0, 0.5f, 1}, Case{"half of 1", 1, 0, 0.5f, 1}, Case{"invulnerable", 50, 0, 0.6f, 0}}) {
    SCOPED_TRACE(c.name);
    PlayerCharacter* p = MakePlayer();
    p->base_armor = c.armor;
    int damaged = 0;
    p->onDamaged.AddListener([&] { ++damaged; });
    Frames(1);
    // The record outlives each round's character, so health and the bonus are reset here;
    // otherwise one round's values could carry over into the next.
    record_->SetAttributeValue(AttributeType::Health, 100);
    record_->RemoveTimedBonus(BonusType::Invulnerable);
    if (c.invulnerable > 0) record_->AddTimedBonus(BonusType::Invulnerable, c.invulnerable, 1);
    p->is_sleep = true;
    p->DealDamage(c.damage);
    EXPECT_FLOAT_EQ(p->GetAttributeValue(AttributeType::Health), 100 - c.loss);
    EXPECT_EQ(damaged, c.loss > 0 ? 1 : 0);
    EXPECT_EQ(p->IsSleeping(), c.loss == 0);  // a hit wakes the character
    // The listener refers to this round's damaged counter, so the character goes before the
    // counter leaves scope.
    scene_->DestroyImmediate(&p->gameObject());
  }
}

TEST_F(PlayerCombat, DamageWearsArmorAndDeathWaitsForTheNextFrame) {
  PlayerCharacter* p = MakePlayer();
  ItemData* shirt = Define("shirt", ItemType::Equipment);
  shirt->durability_type = DurabilityType::UsageCount;
  record_->EquipItem(2, "shirt", 4);
  Frames(1);
  p->DealDamage(500);
  EXPECT_FLOAT_EQ(p->GetAttributeValue(AttributeType::Health), 0);
  EXPECT_FLOAT_EQ(record_->GetEquippedItemSlot(2)->durability, 3);
  // Damage only lowers the attribute; the dead state is picked up when the character next runs, so
  // code that checks IsDead right after a fatal hit still sees false.
  EXPECT_FALSE(p->IsDead());
  Frames(1);
  EXPECT_TRUE(p->IsDead());
  p->DealDamage(5);  // nothing once dead
  EXPECT_FLOAT_EQ(record_->GetEquippedItemSlot(2)->durability, 3);
}

}  // namespace
}  // namespace hollowfen::test
