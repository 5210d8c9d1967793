// Travel between the shipped maps as a player does it: walk through the
// meadow's gate into the hollow and back, arriving each time at the matching
// entry, with the save written on the way and nothing lost.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/exit_zone.h"
#include "core/scene_nav.h"
#include "data/craft_data.h"
#include "platform/asset_database.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/transform.h"
#include "player/player_character.h"
#include "save/nrbf_reader.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "support/scene_steps.h"
#include "ui/black_panel.h"
#include "world/item.h"

namespace hollowfen {
namespace {

// Fifty steps to the second: 20 frames are 0.4 seconds, 60 are 1.2.
constexpr float kDt = 0.02f;

// The scene, player record, input and assets are reached through static calls, so each test sets
// them up afresh and must clear them again.
class SceneTravel : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on side by side out of each other's saves.
    dir_ = std::filesystem::temp_directory_path() / ("hf_travel_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    // Set before any scene loads, so that the save lands in the temporary folder.
    Files::SetDataFolder(dir_);
    AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
    Input::Reset();
    Input::SetScreenSize(1280, 720);
    // A fatal failure here skips the test body, which relies on a running meadow; TearDown still
    // runs.
    ASSERT_TRUE(SceneManager::Load("Meadow"));
    Frames(5);
  }
  void TearDown() override {
    // The scene goes first, while the record and assets its objects may use still exist. The
    // folder is deleted last, once nothing points to it.
    SceneManager::Unload();
    PlayerData::Unload();
    SaveSystem::Reset();
    AssetDatabase::Clear();
    Input::Reset();
    Files::ResetDataFolder();
    std::filesystem::remove_all(dir_);
  }
  void Frames(int n) { hollowfen::testing_support::StepFrames(n, kDt); }
  bool Until(const std::function<bool()>& done, float seconds) {
    return hollowfen::testing_support::StepUntil(done, seconds, kDt);
  }
  // Holds a key until the named scene is running.
  bool WalkInto(const char* key, const std::string& scene) {
    Input::KeyEvent(key, true);
    const bool arrived = Until([&] { return SceneManager::CurrentName() == scene; }, 12.0f);
    // Released whether or not the scene was reached, so the player does not walk on in the new
    // scene.
    Input::KeyEvent(key, false);
    Frames(2);
    return arrived;
  }
  static glm::vec3 PlayerPos() { return PlayerCharacter::Get()->transform().position(); }
  // Drops the height, so distances between places ignore uneven ground.
  static glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
  // Reads the save back from disk with the game's own reader, independently of the record in
  // memory. Without a file the reader is handed an empty vector.
  std::unique_ptr<PlayerData> SavedRecord() const {
    std::ifstream in(dir_ / "player.data", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadPlayerData(bytes);
  }

  std::filesystem::path dir_;
};

TEST_F(SceneTravel, ThroughTheGateToTheHollowAndBackArrivingAtTheMatchingEntries) {
  PlayerData* record = PlayerData::Get();
  ASSERT_NE(record, nullptr);
  record->AddItem("stone", 3, 0);
  Item* dropped = Item::Create(AssetDatabase::Find<ItemData>("flint"), {3.0f, 0.0f, -3.0f}, 2, 0);
  ASSERT_NE(dropped, nullptr);
  // Copied now because the item does not outlive the meadow; the pointer must not be used after
  // the change of scene.
  const std::string dropped_uid = dropped->GetUID();

  ASSERT_TRUE(WalkInto("D", "Hollow")) << "still in " << SceneManager::CurrentName();
  std::unique_ptr<PlayerData> saved = SavedRecord();
  ASSERT_NE(saved, nullptr) << "no save was written on the way";
  EXPECT_EQ(saved->current_scene, "Hollow");
  // The save names the destination and the entry to arrive at, not the place the player left.
  EXPECT_EQ(saved->current_entry_index, 1);
  EXPECT_EQ(saved->CountItemType("stone"), 3);

  // The hollow's way back is entry 1; the player stands in front of it facing away.
  const ExitZone* back = ExitZone::GetIndex(1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->scene, "Meadow");
  // The arrival point is the zone's position plus its entry offset. The tolerance leaves room for
  // the frames run since arriving.
  EXPECT_LT(glm::distance(Flat(PlayerPos()), Flat(back->transform().position() + back->entry_offset)), 0.3f);
  // Both are unit vectors, so a distance below 0.01 means an angle of about half a degree at most.
  EXPECT_LT(glm::distance(PlayerCharacter::Get()->GetFacing(), glm::normalize(Flat(back->entry_offset))), 0.01f);
  ASSERT_NE(BlackPanel::Get(), nullptr) << "the HUD has no black screen";
  // Only two frames have run since the hollow became current, so the screen must still be mostly
  // black. A longer wait in WalkInto would break this check.
  EXPECT_GT(BlackPanel::Get()->GetAlpha(), 0.5f) << "the hollow does not come out of black";
  EXPECT_TRUE(Until([] { return BlackPanel::Get()->GetAlpha() < 0.01f; }, 2.0f));
  EXPECT_EQ(PlayerData::Get()->CountItemType("stone"), 3);
  EXPECT_EQ(Item::GetByUID(dropped_uid), nullptr) << "the meadow's flint followed into the hollow";

  // Another 0.8 seconds on top of the fade's time, since a fresh zone ignores the player for its
  // first second.
  Frames(40);
  ASSERT_TRUE(WalkInto("W", "Meadow")) << "still in " << SceneManager::CurrentName();
  const ExitZone* gate = ExitZone::GetIndex(1);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->scene, "Hollow");
  EXPECT_LT(glm::distance(Flat(PlayerPos()), Flat(gate->transform().position() + gate->entry_offset)), 0.3f);
  EXPECT_EQ(PlayerData::Get()->CountItemType("stone"), 3);
  // Looked up by its id, as the meadow was loaded anew and this is a different object from the one
  // dropped.
  Item* again = Item::GetByUID(dropped_uid);
  ASSERT_NE(again, nullptr) << "the flint dropped in the meadow is gone";
  EXPECT_EQ(again->quantity, 2);
  EXPECT_EQ(SavedRecord()->current_scene, "Meadow");
}

// The hollow's second gate leads to the generated island, whose own gate
// leads back to the hollow's second gate.
TEST_F(SceneTravel, TheHollowsOtherGateLeadsToTheIslandAndBack) {
  // Searches by destination because the hollow has more than one gate. Gives the first match, or
  // null if no zone leads there.
  const auto exit_to = [](const std::string& scene) -> ExitZone* {
    for (ExitZone* z : ExitZone::GetAll())
      if (z->scene == scene) return z;
    return nullptr;
  };
  // Puts the player straight into the gate instead of walking there. Returns false if there is no
  // such gate or the scene does not change within five seconds.
  const auto step_into = [&](const std::string& scene) {
    Frames(60);  // the gates wake after a second
    ExitZone* gate = exit_to(scene);
    if (!gate) return false;
    PlayerCharacter::Get()->transform().SetPosition(gate->transform().position() + glm::vec3(0, 0.05f, 0));
    return Until([&] { return SceneManager::CurrentName() == scene; }, 5.0f);
  };
  // Starts in the hollow directly, replacing the meadow from SetUp.
  ASSERT_TRUE(SceneManager::Load("Hollow"));
  Frames(5);
  ASSERT_TRUE(step_into("Island")) << "still in " << SceneManager::CurrentName();
  Frames(3);
  const ExitZone* island_gate = ExitZone::GetIndex(1);
  ASSERT_NE(island_gate, nullptr);
  EXPECT_EQ(island_gate->scene, "Hollow");
  EXPECT_LT(glm::distance(Flat(PlayerPos()), Flat(island_gate->transform().position() + island_gate->entry_offset)),
            0.5f);

  ASSERT_TRUE(step_into("Hollow")) << "still in " << SceneManager::CurrentName();
  Frames(3);
  // Entry 2, not 1: arriving at the hollow's other gate would fail the distance check below.
  const ExitZone* hollow_gate = ExitZone::GetIndex(2);
  ASSERT_NE(hollow_gate, nullptr);
  EXPECT_EQ(hollow_gate->scene, "Island");
  EXPECT_LT(glm::distance(Flat(PlayerPos()), Flat(hollow_gate->transform().position() + hollow_gate->entry_offset)),
            0.5f);
}

TEST_F(SceneTravel, AFreshZoneWaitsASecondAndAMissingSceneKeepsThePlayerHere) {
  ExitZone* gate = ExitZone::GetIndex(1);
  ASSERT_NE(gate, nullptr);
  const glm::vec3 inside = gate->transform().position() + glm::vec3(0, 0.05f, 0);
  const glm::vec3 outside = gate->transform().position() + gate->entry_offset;

  // Standing in it during its first second does nothing.
  gate->timer = 0;
  PlayerCharacter::Get()->transform().SetPosition(inside);
  // 0.4 seconds, well inside the zone's first second.
  Frames(20);
  EXPECT_FALSE(gate->transition);

  // Out and back in after a second, towards a scene that is not there.
  PlayerCharacter::Get()->transform().SetPosition(outside);
  // With the 0.4 seconds before, the zone is now 1.2 seconds old and awake, so the missing scene
  // is the only thing left to stop the travel.
  Frames(40);
  gate->scene = "Nowhere";
  // Must exist before the player steps in, or the message would be missed.
  LogCapture log;
  PlayerCharacter::Get()->transform().SetPosition(inside);
  Frames(10);
  EXPECT_FALSE(gate->transition);
  bool logged = false;
  // The whole line has to match, so the message's wording is part of what is tested.
  for (const std::string& line : log.lines()) logged |= line == "Scene don't exist: Nowhere";
  EXPECT_TRUE(logged);
  // A further 1.6 seconds, so that a delayed change of scene would still be caught.
  Frames(80);
  EXPECT_EQ(SceneManager::CurrentName(), "Meadow");
}

TEST_F(SceneTravel, TheFirstZoneWithAnIndexIsTheEntryAndNoRecordMeansNoTravel) {
  ExitZone* first = ExitZone::GetIndex(1);
  ASSERT_NE(first, nullptr);
  // Created after the meadow's own zone and given the same index, so the lookup has two candidates
  // and must keep to the earlier one.
  ExitZone* twin = SceneManager::Current()->CreateObject("Twin")->AddComponent<ExitZone>();
  twin->entry_index = 1;
  EXPECT_EQ(ExitZone::GetIndex(1), first);
  EXPECT_EQ(ExitZone::GetIndex(7), nullptr);

  // The scene keeps running without a record, so only the missing record can hold back the travel
  // asked for next.
  PlayerData::Unload();
  SceneNav::GoToLevel("Hollow", 1);
  Frames(2);
  EXPECT_EQ(SceneNav::GetCurrentScene(), "Meadow");
  // TearDown empties the folder after each test, so a file here could only come from this one.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "player.data"));
  EXPECT_TRUE(SceneNav::DoSceneExist("Hollow"));
  EXPECT_FALSE(SceneNav::DoSceneExist(""));
}

}  // namespace
}  // namespace hollowfen
