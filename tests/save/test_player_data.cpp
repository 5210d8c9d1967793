/*
 * Exercises the in-memory player record without writing a save: its defaults, the process-wide
 * loaded record, the repair done by FixData, the rules of its keyed maps, and the ids drawn for
 * things placed in the world. NewGame, SetLoaded and FixData act on one static loaded record, so
 * the fixture drops it after each test, while many cases work on a local PlayerData instead. The
 * id cases reseed the shared Random generator and then predict what GenerateUniqueID and the Add
 * methods will draw. The last two cases cover the text forms of positions and rotations, and the
 * clock behind DateTime.
 */
#include "save/player_data.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/random.h"
#include "save/unique_id_gen.h"

namespace hollowfen {
namespace {

class PlayerDataTest : public ::testing::Test {
 protected:
  // The loaded record is static and would outlive the test. NewGameLoadsAFreshRecord begins by
  // expecting Get() to be null, so a record left behind would fail it.
  void TearDown() override { PlayerData::SetLoaded(nullptr); }
};

// Each !! turns a pointer into 0 or 1, so the sum counts the maps that exist, with or without
// entries. A map added to the record must be added here and in the 12s expected by the tests.
int CountMaps(const PlayerData& p) {
  return !!p.attributes + !!p.unique_ids + !!p.unlocked_ids + !!p.timed_bonus_effects + !!p.inventory +
         !!p.equipped_items + !!p.removed_objects + !!p.dropped_items + !!p.built_constructions + !!p.sowed_plants +
         !!p.trained_characters + !!p.stored_items;
}

// The literals pin the starting values, so raising the current version or changing a default needs
// a change here too.
void ExpectFreshRecord(const PlayerData& p, const std::string& name) {
  EXPECT_EQ(p.filename, name);
  EXPECT_EQ(p.version, "1.07");
  EXPECT_EQ(p.last_save, DateTime{});
  EXPECT_EQ(p.world_seed, 0);
  EXPECT_FALSE(p.IsWorldGenerated());
  EXPECT_EQ(p.current_scene, "");
  EXPECT_EQ(p.current_entry_index, 0);
  EXPECT_EQ(p.current_pos, Vector3Data());
  EXPECT_EQ(p.day, 1);
  EXPECT_EQ(p.day_time, 6.f);
  EXPECT_EQ(p.xp, 0);
  EXPECT_EQ(p.master_volume, 1.f);
  EXPECT_EQ(p.music_volume, 1.f);
  EXPECT_EQ(p.sfx_volume, 1.f);
  // ASSERT, because the next statement dereferences all twelve maps. It returns from this helper
  // only; the calling test carries on.
  ASSERT_EQ(CountMaps(p), 12);
  EXPECT_TRUE(p.attributes->empty() && p.unique_ids->empty() && p.unlocked_ids->empty() &&
              p.timed_bonus_effects->empty() && p.inventory->empty() && p.equipped_items->empty() &&
              p.removed_objects->empty() && p.dropped_items->empty() && p.built_constructions->empty() &&
              p.sowed_plants->empty() && p.trained_characters->empty() && p.stored_items->empty());
}

TEST_F(PlayerDataTest, NewRecordHasDefaults) {
  ExpectFreshRecord(PlayerData("slot"), "slot");
  ExpectFreshRecord(PlayerData(), "player");
}

TEST_F(PlayerDataTest, NewGameLoadsAFreshRecord) {
  EXPECT_EQ(PlayerData::Get(), nullptr);
  PlayerData* first = PlayerData::NewGame("slot2");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(PlayerData::Get(), first);
  ExpectFreshRecord(*first, "slot2");

  // Dirtying the first record shows that nothing of it reaches the second. The pointer `first` is
  // not used once another record takes its place.
  first->xp = 40;
  PlayerData* second = PlayerData::NewGame();
  EXPECT_EQ(PlayerData::Get(), second);
  ExpectFreshRecord(*second, "player");
}

TEST_F(PlayerDataTest, FixDataFillsMissingMapsOnly) {
  auto bare = PlayerData::CreateBare();
  // A bare record has null map pointers, which is different from having empty maps: any access
  // through them has to wait for FixData.
  EXPECT_EQ(CountMaps(*bare), 0);
  bare->xp = 12;
  bare->version = "1.05";
  bare->FixData();
  EXPECT_EQ(CountMaps(*bare), 12);
  EXPECT_EQ(bare->xp, 12);
  EXPECT_EQ(bare->version, "1.05");  // other versions are not touched

  // The other half of the rule: a map that already exists must keep its entries instead of being
  // swapped for an empty one.
  PlayerData full("x");
  full.SetUniqueID("tree_hp", 3);
  full.FixData();
  EXPECT_EQ(full.GetUniqueID("tree_hp"), 3);
}

TEST_F(PlayerDataTest, OldestFormatStartsOverWhenLoaded) {
  auto old = PlayerData::CreateBare();
  old->filename = "slot3";
  old->version = "0.01";
  old->xp = 99;
  old->day = 17;
  // Ownership moves to the loaded slot, so `old` is null from here on and the record is reached
  // through Get().
  PlayerData::SetLoaded(std::move(old));
  PlayerData::Get()->FixData();
  // Get() is asked again instead of keeping a pointer from before FixData, so the test holds even
  // if starting over puts a new object in the slot. The name survives; xp 99 and day 17 do not.
  ASSERT_NE(PlayerData::Get(), nullptr);
  ExpectFreshRecord(*PlayerData::Get(), "slot3");
}

TEST_F(PlayerDataTest, OldestFormatResetsAnUnloadedRecordInPlace) {
  PlayerData* loaded = PlayerData::SetLoaded(std::make_unique<PlayerData>("current"));
  loaded->xp = 5;
  PlayerData other("other");
  // Same old version, but this record lives on the stack and is not the loaded one. FixData has to
  // reset the object itself and must not start a new game, which would replace `loaded`.
  other.version = "0.01";
  other.SetUniqueID("k", 1);
  other.FixData();
  ExpectFreshRecord(other, "other");
  EXPECT_EQ(PlayerData::Get(), loaded);
  EXPECT_EQ(loaded->xp, 5);
}

TEST_F(PlayerDataTest, AttributesClampOnlyWhenAdding) {
  struct Case {
    bool present;
    // `start` is used only when `present` is true. The sum is clamped to 0..max: 20 - 30 = -10
    // gives 0, and 90 + 20 = 110 gives 100.
    float start, add, max, expected;
  };
  const Case cases[] = {
      {true, 20, -30, 100, 0},    // below 0 gives 0
      {false, 0, 150, 100, 100},  // absent: the added value alone, clamped
      {true, 20, 30, 100, 50},   {true, 90, 20, 100, 100}, {false, 0, -5, 100, 0},
  };
  for (const Case& c : cases) {
    PlayerData p;
    if (c.present) p.SetAttributeValue(AttributeType::Health, c.start);
    p.AddAttributeValue(AttributeType::Health, c.add, c.max);
    EXPECT_EQ(p.GetAttributeValue(AttributeType::Health), c.expected) << c.start << " + " << c.add;
  }

  PlayerData p;
  // A missing attribute reads as 0, just like a stored 0; HasAttribute is what tells the two
  // apart.
  EXPECT_FALSE(p.HasAttribute(AttributeType::Hunger));
  EXPECT_EQ(p.GetAttributeValue(AttributeType::Hunger), 0.f);
  p.SetAttributeValue(AttributeType::Hunger, 250.f);  // set stores as given
  EXPECT_TRUE(p.HasAttribute(AttributeType::Hunger));
  EXPECT_EQ(p.GetAttributeValue(AttributeType::Hunger), 250.f);
}

TEST_F(PlayerDataTest, LongerBonusReplacesRunningOne) {
  struct Case {
    float duration;
    float expected_value, expected_time;
  };
  const Case cases[] = {
      {2, 1.5f, 3},  // shorter: nothing
      {3, 1.5f, 3},  // equal: nothing
      {4, 0.5f, 4},  // longer: replaced, value included
  };
  for (const Case& c : cases) {
    PlayerData p;
    p.AddTimedBonus(BonusType::SpeedBoost, 1.5f, 3);
    // The second bonus is weaker in every case, so only its duration can decide. With 4 against 3
    // it wins, and the total drops from 1.5 to 0.5.
    p.AddTimedBonus(BonusType::SpeedBoost, 0.5f, c.duration);
    EXPECT_EQ(p.GetTotalTimedBonus(BonusType::SpeedBoost), c.expected_value) << c.duration;
    ASSERT_NE(p.timed_bonus_effects->find(BonusType::SpeedBoost), nullptr);
    const auto& bonus = *p.timed_bonus_effects->find(BonusType::SpeedBoost);
    EXPECT_EQ(bonus->time, c.expected_time);
    EXPECT_EQ(bonus->bonus, BonusType::SpeedBoost);
    // One entry per bonus type: a second bonus replaces the first or is dropped, and the two never
    // add up.
    EXPECT_EQ(p.timed_bonus_effects->size(), 1u);
  }
}

TEST_F(PlayerDataTest, ExpiredOrMissingBonusCountsZero) {
  PlayerData p;
  EXPECT_EQ(p.GetTotalTimedBonus(BonusType::ArmorBoost), 0.f);
  p.AddTimedBonus(BonusType::ArmorBoost, 2.f, 1.f);
  (*p.timed_bonus_effects->find(BonusType::ArmorBoost))->time = 0.f;  // aged out, not yet removed
  // Expiry is judged by the remaining time, not by presence: the entry is still in the map here,
  // yet its 2.0 no longer counts.
  EXPECT_EQ(p.GetTotalTimedBonus(BonusType::ArmorBoost), 0.f);
  p.RemoveTimedBonus(BonusType::ArmorBoost);
  EXPECT_FALSE(p.timed_bonus_effects->contains(BonusType::ArmorBoost));
  // Removing a bonus that is already gone must do nothing.
  p.RemoveTimedBonus(BonusType::ArmorBoost);
}

TEST_F(PlayerDataTest, KeyedValuesIgnoreEmptyKeys) {
  PlayerData p;
  p.SetUniqueID("rock_hp", 5);
  p.SetUniqueID("rock_hp", 3);
  p.SetUniqueID("", 8);
  EXPECT_EQ(p.GetUniqueID("rock_hp"), 3);
  EXPECT_TRUE(p.HasUniqueID("rock_hp"));
  EXPECT_EQ(p.GetUniqueID("none"), 0);
  // Three sets leave one entry: the second replaced the value 5 with 3, and the empty key was
  // dropped.
  EXPECT_EQ(p.unique_ids->size(), 1u);
  p.RemoveUniqueID("rock_hp");
  EXPECT_FALSE(p.HasUniqueID("rock_hp"));

  p.UnlockID("");
  p.UnlockID("axe");
  p.UnlockID("axe");
  EXPECT_EQ(p.unlocked_ids->size(), 1u);
  EXPECT_TRUE(p.IsIDUnlocked("axe"));
  EXPECT_FALSE(p.IsIDUnlocked("spear"));
  p.RemoveUnlockedID("axe");
  EXPECT_FALSE(p.IsIDUnlocked("axe"));

  p.RemoveObject("");
  p.RemoveObject("tree1");
  // Written straight into the map to get a 0. The entry counts towards the size, but
  // IsObjectRemoved goes by the value, so tree2 is not removed.
  p.removed_objects->set("tree2", 0);
  EXPECT_EQ(p.removed_objects->size(), 2u);
  EXPECT_EQ(*p.removed_objects->find("tree1"), 1);
  EXPECT_TRUE(p.IsObjectRemoved("tree1"));
  EXPECT_FALSE(p.IsObjectRemoved("tree2"));
  EXPECT_FALSE(p.IsObjectRemoved("tree3"));
}

// Ids have 11 to 16 characters because the 17 passed to GenerateUniqueID is an exclusive bound.
bool IsRecordUID(const std::string& uid) {
  if (uid.size() < 11 || uid.size() > 16) return false;
  for (char c : uid)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

TEST_F(PlayerDataTest, WorldRecordsAreStoredUnderNewIds) {
  PlayerData p;
  const glm::vec3 pos(1.f, 2.5f, -3.f);
  const glm::quat rot(0.5f, 0.1f, 0.2f, 0.3f);  // w first

  auto item = p.AddDroppedItem("wood", "Island", pos, 4, 7.5f);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(IsRecordUID(item->uid)) << item->uid;
  EXPECT_EQ(p.GetDroppedItem(item->uid), item);
  EXPECT_EQ(item->item_id, "wood");
  EXPECT_EQ(item->scene, "Island");
  EXPECT_EQ(item->pos, Vector3Data(1.f, 2.5f, -3.f));
  EXPECT_EQ(item->quantity, 4);
  EXPECT_EQ(item->durability, 7.5f);

  auto built = p.AddConstruction("campfire", "Island", pos, rot, 50.f);
  EXPECT_TRUE(IsRecordUID(built->uid));
  EXPECT_EQ(p.GetConstructed(built->uid), built);
  EXPECT_EQ(built->construction_id, "campfire");
  // glm's constructor takes w first, while the record keeps x, y, z, w: (0.5, 0.1, 0.2, 0.3)
  // becomes (0.1, 0.2, 0.3, 0.5).
  EXPECT_EQ(built->rot, QuaternionData(0.1f, 0.2f, 0.3f, 0.5f));
  EXPECT_EQ(built->rot.ToQuaternion(), rot);
  EXPECT_EQ(built->durability, 50.f);

  auto plant = p.AddPlant("berry_bush", "Island", pos, rot, 1);
  EXPECT_EQ(p.GetSowedPlant(plant->uid)->growth_stage, 1);
  p.GrowPlant(plant->uid, 3);
  p.GrowPlant("nothing", 3);
  // Read through the pointer AddPlant returned, so the map must hold that same object and not a
  // copy.
  EXPECT_EQ(plant->growth_stage, 3);

  auto animal = p.AddCharacter("wolf", "Island", pos, rot);
  EXPECT_TRUE(IsRecordUID(animal->uid));
  EXPECT_EQ(p.GetCharacter(animal->uid), animal);
  EXPECT_EQ(animal->character_id, "wolf");

  p.RemoveDroppedItem(item->uid);
  p.RemoveConstruction(built->uid);
  p.RemovePlant(plant->uid);
  p.RemoveCharacter(animal->uid);
  // The uids are read from the returned objects after their entries are gone, so those pointers
  // must keep the objects alive.
  EXPECT_EQ(p.GetDroppedItem(item->uid), nullptr);
  EXPECT_EQ(p.GetConstructed(built->uid), nullptr);
  EXPECT_EQ(p.GetSowedPlant(plant->uid), nullptr);
  EXPECT_EQ(p.GetCharacter(animal->uid), nullptr);
}

TEST_F(PlayerDataTest, TamedCreatureKeepsItsOwnUid) {
  PlayerData p;
  EXPECT_EQ(p.AddCharacterUID("", "wolf", "Island", glm::vec3(0.f), glm::quat(1, 0, 0, 0)), nullptr);
  EXPECT_TRUE(p.trained_characters->empty());

  p.AddCharacterUID("wolf_a", "wolf", "Island", glm::vec3(0.f), glm::quat(1, 0, 0, 0));
  p.AddCharacterUID("boar_b", "boar", "Island", glm::vec3(0.f), glm::quat(1, 0, 0, 0));
  // A known uid replaces the entry's record but keeps its place, so wolf_a still comes before
  // boar_b.
  auto again = p.AddCharacterUID("wolf_a", "wolf", "Cave", glm::vec3(0.f), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(p.GetCharacter("wolf_a"), again);
  EXPECT_EQ(again->scene, "Cave");
  EXPECT_EQ(p.trained_characters->keys(), (std::vector<std::string>{"wolf_a", "boar_b"}));
}

// Ids come from the shared generator, so a reseeded world gets the same ones.
TEST_F(PlayerDataTest, RecordIdsFollowTheSharedGenerator) {
  Random::InitState(2024);
  // The order of draws is part of the contract: the length first, then one draw per character. Any
  // extra or reordered draw changes every id that follows from a seed.
  const int length = Random::Range(11, 17);
  std::string expected;
  const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int i = 0; i < length; ++i) expected += chars[Random::Range(0, 62)];

  Random::InitState(2024);
  EXPECT_EQ(GenerateUniqueID(11, 17), expected);
  // The record is built after seeding, so its constructor must not draw from the generator either.
  Random::InitState(2024);
  PlayerData p;
  EXPECT_EQ(p.AddDroppedItem("wood", "Island", glm::vec3(0.f), 1, 0)->uid, expected);
}

// A generator back in an earlier session's state (the same regenerated
// world) draws that session's ids again: the record's own keys are skipped,
// whatever kind of entry holds them, and the earlier entry stays.
TEST_F(PlayerDataTest, NewRecordIdsNeverRepeatOneTheRecordUses) {
  // Each holder makes the record use the given id in a different way. The hit points entry stores
  // it with a "_hp" suffix, so UsesUID has to recognise suffixed keys as well.
  const std::vector<std::pair<std::string, std::function<void(PlayerData&, const std::string&)>>> holders = {
      {"dropped item",
       [](PlayerData& p, const std::string& id) {
         // The id is not passed in: the generator was reseeded just before, so this call draws the
         // same id by itself.
         p.AddDroppedItem("wood", "Meadow", {}, 1, 0);
         (void)id;
       }},
      {"box", [](PlayerData& p, const std::string& id) { p.GetStoredData(id); }},
      {"removed object", [](PlayerData& p, const std::string& id) { p.RemoveObject(id); }},
      {"hit points", [](PlayerData& p, const std::string& id) { p.SetUniqueID(id + "_hp", 3); }},
      {"character", [](PlayerData& p, const std::string& id) { p.AddCharacterUID(id, "wolf", "Meadow", {}, {}); }},
  };
  for (const auto& [kind, hold] : holders) {
    Random::InitState(2024);
    const std::string first = GenerateUniqueID(11, 17);
    PlayerData p;
    Random::InitState(2024);
    hold(p, first);
    ASSERT_TRUE(p.UsesUID(first)) << kind;
    Random::InitState(2024);  // the next session starts from the same state
    // This is the first draw after reseeding, so without the check it would get `first` again.
    const auto stones = p.AddDroppedItem("stone", "Meadow", {}, 2, 0);
    const auto seed = p.AddPlant("carrot", "Meadow", {}, {}, 0);
    const auto camp = p.AddConstruction("campfire", "Meadow", {}, {}, 0);
    for (const std::string& uid : {stones->uid, seed->uid, camp->uid}) EXPECT_NE(uid, first) << kind;
    if (kind == "dropped item") {
      EXPECT_EQ(p.GetDroppedItem(first)->item_id, "wood");
    }
    EXPECT_EQ(p.GetDroppedItem(stones->uid)->item_id, "stone") << kind;
  }
}

TEST(PlayerRecords, TextForms) {
  EXPECT_EQ(Vector3Data(1.f, 2.5f, -3.f).ToString(), "[1, 2.5, -3]");
  EXPECT_EQ(Vector3Data(0.1f, 0.f, 1e-3f).ToString(), "[0.1, 0, 0.001]");
  EXPECT_EQ(QuaternionData(0.f, 0.f, 0.f, 1.f).ToString(), "[0, 0, 0, 1]");
  EXPECT_EQ(QuaternionData(glm::quat(0.25f, -0.5f, 0.75f, 1.5f)).ToString(), "[-0.5, 0.75, 1.5, 0.25]");
}

TEST(PlayerRecords, NowIsLocalWallClockInTicks) {
  const DateTime now = DateTime::Now();
  EXPECT_EQ(now.kind, 2);

  const std::time_t secs = std::time(nullptr);
  std::tm local{};
  localtime_r(&secs, &local);
  // Days from 0001-01-01 to the local calendar date, counted independently.
  const int y = local.tm_year + 1900 - 1;
  // `y` is the number of full years gone by, with Gregorian leap days added. For 2024, y is 2023:
  // 738395 + 505 - 20 + 5 = 738885 days before January 1st.
  const int64_t days_before_year = 365LL * y + y / 4 - y / 100 + y / 400;
  const int64_t expected_secs =
      (days_before_year + local.tm_yday) * 86400LL + local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
  const int64_t got_secs = now.ticks / 10000000LL;
  // Ticks are 100 ns, hence the division by ten million. The two clock reads happen at different
  // moments, so a few seconds of difference are allowed.
  EXPECT_NEAR(static_cast<double>(got_secs), static_cast<double>(expected_secs), 5.0);
}

}  // namespace
}  // namespace hollowfen
