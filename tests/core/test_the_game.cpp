// The game loop: clock and day rollover, pause states, game speed, the death
// timer and the ageing pass.
#include <gtest/gtest.h>

#include <limits>

#include <filesystem>

#include "core/the_game.h"
#include "data/craft_data.h"
#include "platform/files.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "save/player_data.h"
#include "save/save_system.h"

using namespace hollowfen;

namespace {

class TheGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests step hundreds of seconds in one frame, up to 5 * 150 = 750. A fixed step of 1000
    // seconds keeps such a frame from running a huge number of fixed updates.
    Time::SetFixedDeltaTime(1000.0f);
    scene_ = std::make_unique<Scene>("Test");
    game_ = scene_->CreateObject("Game")->AddComponent<TheGame>();
    // Read only after TheGame is added, because its creation is what loads the record.
    record_ = PlayerData::Get();
  }
  void TearDown() override {
    scene_.reset();
    for (ItemData* d : defs_) delete d;
  }
  // Registers a definition in both the list and the id lookup, and keeps it in defs_ for deletion.
  // For Spoilage and UsageTime the durability counts game hours; `container` is what a spoiled
  // stack turns into.
  ItemData* Def(const std::string& id, DurabilityType type, float durability, const ItemData* container = nullptr) {
    auto* d = new ItemData;
    d->id = id;
    d->durability_type = type;
    d->durability = durability;
    d->container_data = container;
    defs_.push_back(d);
    ItemData::item_data.push_back(d);
    ItemData::item_dict[id] = d;
    return d;
  }
  // One frame of `hours` game hours at the default speed (24 game hours per real hour).
  void StepHours(float hours) { scene_->Step(hours * 150.0f); }

  std::unique_ptr<Scene> scene_;
  TheGame* game_ = nullptr;
  PlayerData* record_ = nullptr;
  std::vector<ItemData*> defs_;
};

TEST_F(TheGameTest, CreationLoadsAFreshRecord) {
  ASSERT_NE(record_, nullptr);
  EXPECT_EQ(TheGame::Get(), game_);
  EXPECT_EQ(record_->filename, "player");
  EXPECT_EQ(record_->day, 1);
  EXPECT_FLOAT_EQ(record_->day_time, 6.0f);
  // The scene name and the spawn object appear with the first frame, not at creation. Zero length
  // keeps the clock at 6.
  scene_->Step(0.0f);
  EXPECT_EQ(record_->current_scene, "Test");
  EXPECT_NE(scene_->Find("SaveFileSpawns"), nullptr);
}

TEST_F(TheGameTest, ClockRollsOverDroppingTheRemainder) {
  record_->day_time = 23.99f;
  // 23.99 + 0.02 = 24.01, but the new day begins at exactly 0: the extra 0.01 is discarded, hence
  // the exact comparison.
  StepHours(0.02f);
  EXPECT_EQ(record_->day, 2);
  EXPECT_EQ(record_->day_time, 0.0f);
}

// The last day the counter can hold stays the last day: no overflow at midnight.
TEST_F(TheGameTest, TheLastPossibleDayDoesNotOverflow) {
  // One more than this would be signed overflow, which is undefined in C++. The day must stay put
  // while the clock still resets.
  record_->day = std::numeric_limits<int32_t>::max();
  record_->day_time = 23.99f;
  StepHours(0.02f);
  EXPECT_EQ(record_->day, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(record_->day_time, 0.0f);
}

TEST_F(TheGameTest, NightBoundaries) {
  struct Case {
    float hour;
    bool night;
  };
  // Night runs from 18 up to but not including 6, so 6.0 is already day and 18.0 already night.
  for (Case c : {Case{5.99f, true}, Case{6.0f, false}, Case{17.99f, false}, Case{18.0f, true}, Case{0.0f, true}}) {
    record_->day_time = c.hour;
    EXPECT_EQ(game_->IsNight(), c.night) << c.hour;
  }
}

TEST_F(TheGameTest, PauseStatesAndCallback) {
  std::vector<bool> calls;
  game_->onPause.AddListener([&](bool p) { calls.push_back(p); });
  game_->Pause();
  EXPECT_TRUE(game_->IsPaused());
  EXPECT_TRUE(game_->IsPausedByPlayer());
  float before = record_->day_time;
  StepHours(1.0f);
  EXPECT_EQ(record_->day_time, before);  // nothing runs while paused
  // The player's pause is lifted first so that the script pause is seen alone. The two are
  // separate states, and either one makes IsPaused true.
  game_->Unpause();
  game_->PauseScripts();
  EXPECT_TRUE(game_->IsPaused());
  EXPECT_FALSE(game_->IsPausedByPlayer());
  game_->UnpauseScripts();
  EXPECT_FALSE(game_->IsPaused());
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));  // the script pause has no callback
}

TEST_F(TheGameTest, SpeedMultiplierZeroStopsTimeWithoutPausing) {
  Def("meat", DurabilityType::Spoilage, 10);
  record_->AddItem("meat", 1, 10);
  record_->AddTimedBonus(BonusType::SpeedBoost, 1, 2);
  game_->SetGameSpeedMultiplier(0);
  // At normal speed five hours would halve the meat's durability and end the two-hour bonus, so
  // unchanged values prove that ageing and bonuses follow the multiplier as well as the clock.
  StepHours(5.0f);
  EXPECT_FALSE(game_->IsPaused());
  EXPECT_FLOAT_EQ(record_->day_time, 6.0f);
  EXPECT_FLOAT_EQ(record_->GetItemSlot(0)->durability, 10.0f);
  EXPECT_FLOAT_EQ(record_->GetTotalTimedBonus(BonusType::SpeedBoost), 1.0f);
  game_->SetGameSpeedMultiplier(2);
  // Twice the default 24 game hours per real hour, divided by 3600 seconds.
  EXPECT_FLOAT_EQ(game_->GetGameTimeSpeedPerSec(), 48.0f / 3600.0f);
}

TEST_F(TheGameTest, GameOverInTheFirstFrameBeyondTwoSeconds) {
  int shown = 0;
  TheGame::Links().is_player_dead = [] { return true; };
  TheGame::Links().show_game_over = [&] { ++shown; };
  scene_->Step(1.0f);
  scene_->Step(1.0f);
  EXPECT_FLOAT_EQ(game_->death_timer, 2.0f);
  EXPECT_EQ(shown, 0);  // exactly 2 is not yet beyond
  float clock = record_->day_time;
  // The timer goes from 2.0 to 2.5 and crosses the limit for the first time. The game-over hook
  // must fire in this frame and never again.
  scene_->Step(0.5f);
  EXPECT_EQ(shown, 1);
  EXPECT_GT(record_->day_time, clock);  // the rest of that frame still ran
  clock = record_->day_time;
  scene_->Step(1.0f);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(record_->day_time, clock);  // from then on the clock stands
}

TEST_F(TheGameTest, SpoiledStacksBecomeTheirContainers) {
  ItemData* bowl = Def("bowl", DurabilityType::None, 0);
  Def("soup", DurabilityType::Spoilage, 1, bowl);
  Def("berry", DurabilityType::Spoilage, 1);
  ItemData* jar = Def("jar", DurabilityType::Spoilage, 40);
  Def("jam", DurabilityType::Spoilage, 1, jar);
  // Slot 3, quantity 5, one hour of durability left. One hour of ageing takes it to exactly 0,
  // which already counts as spoiled.
  record_->AddItemAt("soup", 3, 5, 1);
  record_->AddItemAt("berry", 4, 2, 1);
  record_->AddStoredItemAt("box", "jam", 1, 2, 0.5f);
  StepHours(1.0f);
  auto slot3 = record_->GetItemSlot(3);
  ASSERT_TRUE(slot3);
  EXPECT_EQ(slot3->item_id, "bowl");
  // The whole stack is converted, so five soups leave five bowls. The berry has no container and
  // its slot is emptied.
  EXPECT_EQ(slot3->quantity, 5);
  EXPECT_FALSE(record_->HasItemIn(4));
  auto stored = PlayerData::GetStoredItemSlot(record_->GetStoredData("box").get(), 1);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->item_id, "jar");
  // The jar starts at its own full durability. It must not inherit the jam's 0.5 - 1 = -0.5, nor
  // lose an hour in the pass that created it.
  EXPECT_FLOAT_EQ(stored->durability, 40.0f);
}

TEST_F(TheGameTest, WearDependsOnTypeAndPlace) {
  Def("torch", DurabilityType::UsageTime, 10);
  Def("axe", DurabilityType::UsageCount, 10);
  record_->AddItemAt("torch", 0, 1, 10);
  record_->EquipItem(0, "torch", 10);
  record_->AddStoredItemAt("box", "torch", 0, 1, 10);
  record_->AddItemAt("axe", 1, 1, 10);
  record_->AddItemAt("axe", 2, 1, 0);  // worn out by use: removed by the pass
  StepHours(1.0f);
  // UsageTime wears only while equipped: 10 - 1 = 9 here, while the torches in the inventory and
  // the box stay at 10. Time does not touch the UsageCount axe, but the pass still clears one that
  // is at 0.
  EXPECT_FLOAT_EQ(record_->GetEquippedItemSlot(0)->durability, 9.0f);
  EXPECT_FLOAT_EQ(record_->GetItemSlot(0)->durability, 10.0f);
  EXPECT_FLOAT_EQ(PlayerData::GetStoredItemSlot(record_->GetStoredData("box").get(), 0)->durability, 10.0f);
  EXPECT_FLOAT_EQ(record_->GetItemSlot(1)->durability, 10.0f);
  EXPECT_FALSE(record_->HasItemIn(2));
}

TEST_F(TheGameTest, TimedBonusReachingExactlyZeroEnds) {
  record_->AddTimedBonus(BonusType::AttackBoost, 3, 0.5f);
  record_->AddTimedBonus(BonusType::ArmorBoost, 2, 2.0f);
  // 0.5 - 0.5 leaves exactly 0, which must end the bonus and remove its entry, not linger for
  // another frame.
  StepHours(0.5f);
  EXPECT_EQ(record_->GetTotalTimedBonus(BonusType::AttackBoost), 0.0f);
  EXPECT_FALSE(record_->timed_bonus_effects->contains(BonusType::AttackBoost));
  // This 2 is the bonus's strength, not its time: half an hour of its two has passed, and strength
  // does not fade while time remains.
  EXPECT_FLOAT_EQ(record_->GetTotalTimedBonus(BonusType::ArmorBoost), 2.0f);
}

}  // namespace
