// Survival attributes and bonuses over real game time: drain, slowdown, the
// health cost of an empty attribute, death, and the bonus sums.
#include <gtest/gtest.h>

#include "platform/mathf.h"
#include "test_player_scene.h"

namespace hollowfen::test {
namespace {

// Builds a player with chosen attributes, changes the save record, lets time pass and checks the
// values, the speed and the death that follow. The record holds attribute values, timed bonuses
// and worn items, while the character applies drain and slowdown as frames run. The first frame
// fills in missing values, so tests that need a certain value set it either before the player
// exists or after that frame. Bonus totals and armor are worked out when asked for, so those
// checks need no frame.
class PlayerAttributes : public PlayerScene {
 protected:
  // Real seconds in frames of 0.1 s (attributes only care about the clock).
  void Run(float seconds) {
    // The added half rounds to the nearest frame, so a product that falls just under a whole
    // number does not lose one: 75 seconds give 750 steps.
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5f); ++i) {
      Input::BeginFrame();
      scene_->Step(0.1f);
    }
  }
  BonusAura* Aura(const glm::vec3& pos, BonusType type, float value, float range) {
    GameObject* go = Build("Aura", pos, [&](GameObject& g) {
      auto* aura = g.AddComponent<BonusAura>();
      aura->effect = Effect(type, value);
      aura->range = range;
    });
    return go->GetComponent<BonusAura>();
  }
};

TEST_F(PlayerAttributes, FirstFrameFillsOnlyMissingValues) {
  AttributeData* health = Attribute(AttributeType::Health);
  AttributeData* hunger = Attribute(AttributeType::Hunger);
  hunger->start_value = 70;
  record_->SetAttributeValue(AttributeType::Health, 33);  // a loaded game
  MakePlayer({0, 0, 0}, {health, hunger});
  // Creating the player does not fill anything in yet; that is left to the first frame.
  EXPECT_FALSE(record_->HasAttribute(AttributeType::Hunger));
  Frames(1);
  EXPECT_FLOAT_EQ(record_->GetAttributeValue(AttributeType::Health), 33);
  EXPECT_FLOAT_EQ(record_->GetAttributeValue(AttributeType::Hunger), 70);
}

TEST_F(PlayerAttributes, DefaultDrainEmptiesInOneGameHour) {
  AttributeData* hunger = Attribute(AttributeType::Hunger, -100, 0);
  PlayerCharacter* p = MakePlayer({0, 0, 0}, {Attribute(AttributeType::Health), hunger});
  Run(75);  // 24 game hours per real hour: half a game hour
  // A game hour lasts 150 real seconds, so 75 seconds at -100 an hour take 50 from a full 100.
  EXPECT_NEAR(p->GetAttributeValue(AttributeType::Hunger), 50, 0.1f);
  // Brings the total to 151 seconds, just past the 150 that empty the attribute, so the lower
  // limit is reached.
  Run(76);
  EXPECT_FLOAT_EQ(p->GetAttributeValue(AttributeType::Hunger), 0);  // never below 0
  EXPECT_FALSE(p->IsDead());
}

TEST_F(PlayerAttributes, RateBonusesAddToTheDrain) {
  AttributeData* hunger = Attribute(AttributeType::Hunger, -100, 0);
  PlayerCharacter* p = MakePlayer({0, 0, 0}, {Attribute(AttributeType::Health), hunger});
  record_->AddTimedBonus(BonusType::HungerUp, 60, 10);  // -100 + 60: -40 an hour
  Run(75);
  // Half a game hour at -40 takes 20 from 100.
  EXPECT_NEAR(p->GetAttributeValue(AttributeType::Hunger), 80, 0.1f);
}

TEST_F(PlayerAttributes, EmptyAttributesSlowTheCharacterDown) {
  struct Case {
    const char* name;
    bool hunger_empty, thirst_empty;
    float speed_boost;
    float mult;
  };
  // Each empty attribute multiplies the speed by its own 0.5, so two give 0.25. A speed boost
  // multiplies the result by one plus its value: 0.5 * 1.2 = 0.6.
  for (Case c : {Case{"full", false, false, 0, 1}, Case{"one empty", true, false, 0, 0.5f},
                 Case{"two empty", true, true, 0, 0.25f}, Case{"boosted", true, false, 0.2f, 0.6f}}) {
    SCOPED_TRACE(c.name);
    PlayerCharacter* p =
        MakePlayer({0, 0, 0}, {Attribute(AttributeType::Health), Attribute(AttributeType::Hunger, 0, 0, 0.5f),
                               Attribute(AttributeType::Thirst, 0, 0, 0.5f)});
    Frames(1);
    // Empty starts slightly above zero: 0.005 already slows the character, while 0.01 counts as
    // not empty in the health test below.
    record_->SetAttributeValue(AttributeType::Hunger, c.hunger_empty ? 0.005f : 50);
    record_->SetAttributeValue(AttributeType::Thirst, c.thirst_empty ? 0 : 50);
    // The record outlives each case's player, so a boost from an earlier case would otherwise
    // carry over.
    record_->RemoveTimedBonus(BonusType::SpeedBoost);
    if (c.speed_boost > 0) record_->AddTimedBonus(BonusType::SpeedBoost, c.speed_boost, 5);
    Frames(1);
    EXPECT_FLOAT_EQ(p->move_speed_mult, c.mult);
    // The target is far enough that even at full speed, 4 * 0.9 = 3.6 units, the character is
    // still walking when its speed is read.
    p->MoveTo(PlayerPos() + glm::vec3(0, 0, 20));
    Seconds(0.9f);  // a walk at a quarter speed counts as stuck after a second
    EXPECT_NEAR(p->GetMove().z, 4 * c.mult, 0.05f);
    // Removed at once, so that the next case does not start with two players in the scene.
    scene_->DestroyImmediate(&p->gameObject());
  }
}

TEST_F(PlayerAttributes, AnEmptyAttributeCostsHealthUntilRefilled) {
  AttributeData* health = Attribute(AttributeType::Health);
  // Its own rate is 0, so hunger stays where the test puts it and only the health cost of -100 an
  // hour is at work.
  AttributeData* hunger = Attribute(AttributeType::Hunger, 0, -100);
  PlayerCharacter* p = MakePlayer({0, 0, 0}, {health, hunger});
  Frames(1);
  record_->SetAttributeValue(AttributeType::Hunger, 0);
  // 15 of 150 seconds make a tenth of an hour, which costs 10 health.
  Run(15);  // a tenth of a game hour at -100
  EXPECT_NEAR(p->GetAttributeValue(AttributeType::Health), 90, 0.1f);
  record_->SetAttributeValue(AttributeType::Hunger, 0.01f);  // no longer empty
  Run(15);
  EXPECT_NEAR(p->GetAttributeValue(AttributeType::Health), 90, 0.1f);
}

TEST_F(PlayerAttributes, DiesWhenHealthRunsOut) {
  AttributeData* health = Attribute(AttributeType::Health);
  AttributeData* hunger = Attribute(AttributeType::Hunger, 0, -100);
  PlayerCharacter* p = MakePlayer({0, 0, 0}, {health, hunger});
  int deaths = 0;
  p->onDeath.AddListener([&] { ++deaths; });
  Frames(1);
  record_->SetAttributeValue(AttributeType::Hunger, 0);
  // At -100 an hour one point of health lasts about 1.5 seconds, well within the 3 seconds allowed
  // below.
  record_->SetAttributeValue(AttributeType::Health, 1);
  // Gives the character a walk for its death to interrupt; without it the later checks for
  // standing still would prove little.
  p->MoveTo({0, 0, 10});
  ASSERT_TRUE(StepUntil([&] { return p->IsDead(); }, 3.0f));
  EXPECT_EQ(deaths, 1);
  EXPECT_LT(p->GetAttributeValue(AttributeType::Health), 0.01f);
  ASSERT_TRUE(TheGame::Links().is_player_dead);
  EXPECT_TRUE(TheGame::Links().is_player_dead());

  // From now on the character does nothing at all.
  const glm::vec3 at = PlayerPos();
  // Hunger is still empty and would cost about 0.67 health in the next second, so an unchanged 50
  // shows that the drain has stopped and that refilled health does not bring the character back.
  record_->SetAttributeValue(AttributeType::Health, 50);
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(p->GetAttributeValue(AttributeType::Health), 50);
  EXPECT_LT(mathf::Distance(PlayerPos(), at), 0.01f);
  EXPECT_EQ(p->GetMove(), glm::vec3(0.0f));
  // Killing a dead character must not raise onDeath again.
  p->Kill();
  EXPECT_EQ(deaths, 1);
}

TEST_F(PlayerAttributes, WithoutAHealthAttributeTheCharacterDiesAtOnce) {
  PlayerCharacter* p = MakePlayer({0, 0, 0}, {Attribute(AttributeType::Hunger)});
  // There is no health attribute to fill a starting value from, and a single frame is enough for
  // the character to die.
  Frames(1);
  EXPECT_TRUE(p->IsDead());
}

TEST_F(PlayerAttributes, BonusesFromEquipmentAurasAndFoodAddUp) {
  PlayerCharacter* p = MakePlayer();
  ItemData* boots = Define("boots", ItemType::Equipment);
  boots->equip_bonus = {Effect(BonusType::SpeedBoost, 0.25f), Effect(BonusType::ArmorBoost, 1)};
  ItemData* cape = Define("cape", ItemType::Equipment);
  cape->equip_bonus = {Effect(BonusType::SpeedBoost, 0.5f)};
  record_->EquipItem(3, "boots", 0);
  record_->EquipItem(2, "cape", 0);
  Aura({0, 0, 2.9f}, BonusType::SpeedBoost, 1, 3);
  Aura({0, 0, 3}, BonusType::SpeedBoost, 10, 3);   // exactly at its range: nothing
  Aura({0, 0, 1}, BonusType::AttackBoost, 10, 3);  // another kind
  record_->AddTimedBonus(BonusType::SpeedBoost, 2, 1);
  // Two worn items, the one aura in reach and the timed bonus make 3.75. The armor effect on the
  // boots and the attack aura are other kinds and stay out of the sum.
  EXPECT_FLOAT_EQ(p->GetTotalBonus(BonusType::SpeedBoost), 0.25f + 0.5f + 1 + 2);
  Frames(1);
  EXPECT_FLOAT_EQ(p->move_speed_mult, 1 + 3.75f);
  record_->RemoveTimedBonus(BonusType::SpeedBoost);
  EXPECT_FLOAT_EQ(p->GetTotalBonus(BonusType::SpeedBoost), 1.75f);
}

TEST_F(PlayerAttributes, ArmorBoostRoundsHalvesToEven) {
  PlayerCharacter* p = MakePlayer();
  ItemData* helmet = Define("helmet", ItemType::Equipment);
  helmet->armor = 2;
  record_->EquipItem(1, "helmet", 0);
  struct Case {
    int base;
    float boost;
    int armor;
  };
  // The boost's share is rounded on its own and then added to the base plus the helmet's 2. For
  // base 3 and boost 0.5 that is 5 + 2.5, with 2.5 rounded to 2, giving 7; for base 1 it is 3 +
  // 1.5, with 1.5 rounded to 2, giving 5. Rounding the whole sum would give 8 and 4 instead.
  for (Case c : {Case{0, 0, 2}, Case{3, 0.5f, 7}, Case{1, 0.5f, 5}, Case{3, 0.1f, 5}}) {
    p->base_armor = c.base;
    record_->RemoveTimedBonus(BonusType::ArmorBoost);
    if (c.boost > 0) record_->AddTimedBonus(BonusType::ArmorBoost, c.boost, 1);
    EXPECT_EQ(p->GetArmor(), c.armor) << c.base << " + " << c.boost;
  }
}

TEST_F(PlayerAttributes, UsageDurabilityWearsWeaponsOrArmorApart) {
  PlayerCharacter* p = MakePlayer();
  ItemData* sword = Define("sword", ItemType::Equipment);
  sword->weapon = true;
  sword->durability_type = DurabilityType::UsageCount;
  ItemData* shirt = Define("shirt", ItemType::Equipment);
  shirt->durability_type = DurabilityType::UsageCount;
  ItemData* hat = Define("hat", ItemType::Equipment);
  hat->durability_type = DurabilityType::Spoilage;
  record_->EquipItem(0, "sword", 10);
  record_->EquipItem(2, "shirt", 10);
  record_->EquipItem(1, "hat", 10);
  // True wears weapons and false wears the other equipment, so the sword loses only 1 and the
  // shirt only 2. The hat spoils instead of wearing by use, so neither call touches it, and no
  // frame runs that could age it.
  p->UpdateAllEquippedItemsDurability(true, -1);
  p->UpdateAllEquippedItemsDurability(false, -2);
  EXPECT_FLOAT_EQ(record_->GetEquippedItemSlot(0)->durability, 9);
  EXPECT_FLOAT_EQ(record_->GetEquippedItemSlot(2)->durability, 8);
  EXPECT_FLOAT_EQ(record_->GetEquippedItemSlot(1)->durability, 10);
}

}  // namespace
}  // namespace hollowfen::test
