// The shipped start screen, headless: what it offers with and without saves,
// and what a save it cannot read does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/asset_database.h"
#include "platform/canvas/ui_button.h"
#include "platform/canvas/ui_text.h"
#include "platform/files.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/render/render_scale.h"
#include "platform/render/shadow_quality.h"
#include "platform/scene_manager.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "ui/start_menu.h"

namespace hollowfen::test {
namespace {

// Runs the start screen against a private data folder, driving it by command names as its buttons
// would and checking the scene, record, settings and files that result. A test writes its saves or
// settings first, then opens the menu, because the menu takes its state from them. Saves,
// settings, input, assets and the current scene are held in static services, so set-up and
// tear-down reset them around each test. Dropping or reloading the copy in memory is how the tests
// prove that a value really came from disk.
class StartMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests running side by side out of each other's
    // folders.
    dir_ = std::filesystem::temp_directory_path() / ("hf_start_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that was cut short may have left a folder of the same name
    // with old saves in it.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Files::SetDataFolder(dir_);
    // The reload has to follow the folder change, or the settings would still be those read from
    // the previous folder.
    Settings::Reload();
    Time::Reset();
    Input::Reset();
    Application::Reset();
    PlayerData::Unload();
    SaveSystem::Reset();
    AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
  }
  void TearDown() override {
    // The scene goes first, while the assets and the record it may use still exist.
    SceneManager::Unload();
    AssetDatabase::Clear();
    PlayerData::Unload();
    SaveSystem::Reset();
    Application::Reset();
    Files::ResetDataFolder();
    // Reloading after the folder is reset keeps this test's settings from reaching the next one;
    // the directory is deleted only when nothing points at it.
    Settings::Reload();
    std::filesystem::remove_all(dir_);
  }
  StartMenu* Open() {
    // A fatal assertion cannot be used in a function that returns a value, so a failed load is
    // recorded and the caller checks the menu.
    EXPECT_TRUE(SceneManager::Load("Start"));
    Frames(2);
    return StartMenu::Get();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      SceneManager::Frame(0.02f);
    }
  }
  // A game saved on day `day` in the first map, under `name`.
  static void SaveGame(const std::string& name, int day) {
    PlayerData* r = PlayerData::NewGame(name);
    r->day = day;
    r->current_scene = "Meadow";
    r->current_entry_index = -1;
    r->Save();
    // Without dropping the record and the save system's state, the menu could be answered from
    // memory instead of from the file just written.
    PlayerData::Unload();
    SaveSystem::Reset();
  }
  std::filesystem::path dir_;
};

TEST_F(StartMenuTest, WithoutSavesContinueIsGreyedAndNewGameStartsTheFirstMap) {
  StartMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->continue_button);
  EXPECT_FALSE(menu->continue_button->interactable);
  menu->OnUICommand("New");
  Frames(2);
  EXPECT_EQ(SceneManager::CurrentName(), "Meadow");
  EXPECT_EQ(PlayerData::Get()->day, 1);
}

TEST_F(StartMenuTest, ContinueOpensTheLastSaveAndNewGameAsksFirst) {
  SaveGame("player", 3);
  StartMenu* menu = Open();
  EXPECT_TRUE(menu->continue_button->interactable);
  menu->OnUICommand("New");
  Frames(1);
  EXPECT_TRUE(menu->confirm_panel->activeSelf()) << "a save exists: ask before replacing it";
  // With a save present, "New" only opens the question; the scene and the saved game stay
  // untouched until it is answered.
  EXPECT_EQ(SceneManager::CurrentName(), "Start");
  menu->OnUICommand("Back");
  EXPECT_TRUE(menu->main_panel->activeSelf());
  menu->OnUICommand("Continue");
  Frames(2);
  EXPECT_EQ(SceneManager::CurrentName(), "Meadow");
  EXPECT_EQ(PlayerData::Get()->day, 3);
}

TEST_F(StartMenuTest, LoadListsSavesAndABadOneSaysSoAndStaysAsItWas) {
  SaveGame("autumn", 7);
  const std::string junk = "not a save file at all";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the menu lists it.
  std::ofstream(dir_ / "broken.data", std::ios::binary) << junk;
  StartMenu* menu = Open();
  menu->OnUICommand("Load");
  // The position in this list is the number in the "LoadSave" commands: 0 is the good save and 1
  // the unreadable one. Listing must not leave out the bad file.
  ASSERT_EQ(menu->ListedSaves(), (std::vector<std::string>{"autumn", "broken"}));
  EXPECT_NE(menu->save_labels[0]->text.find("Day 7, Meadow"), std::string::npos) << menu->save_labels[0]->text;
  EXPECT_NE(menu->save_labels[1]->text.find("Error Loading Data"), std::string::npos);
  EXPECT_FALSE(menu->save_buttons[2]->gameObject().activeSelf());

  menu->OnUICommand("LoadSave1");
  Frames(2);
  EXPECT_EQ(SceneManager::CurrentName(), "Start");
  EXPECT_NE(menu->message->text.find("Error Loading Data"), std::string::npos);
  std::ifstream in(dir_ / "broken.data", std::ios::binary);
  // A failed load must leave the file byte for byte as it was, so that it is not lost to an
  // overwrite.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);

  menu->OnUICommand("LoadSave0");
  Frames(2);
  EXPECT_EQ(SceneManager::CurrentName(), "Meadow");
  EXPECT_EQ(PlayerData::Get()->day, 7);
}

TEST_F(StartMenuTest, SettingsAreKeptInTheSettingsFileAndReachTheGame) {
  StartMenu* menu = Open();
  menu->OnUICommand("Settings");
  for (int i = 0; i < 4; ++i) menu->OnUICommand("MasterDown");
  // Twenty presses are more than enough to reach silence; the stored "0.0" shows that the level
  // stops at zero.
  for (int i = 0; i < 20; ++i) menu->OnUICommand("SfxDown");
  menu->OnUICommand("Fullscreen");
  EXPECT_EQ(Settings::GetString(StartMenu::kMasterKey), "0.6");
  EXPECT_EQ(Settings::GetString(StartMenu::kSfxKey), "0.0");
  EXPECT_EQ(menu->master_text->text, "Master volume  60%");
  EXPECT_EQ(Application::TakeFullscreenRequest(), 1);
  // The values in memory are thrown away, so the volumes of the new game below can only have come
  // through the settings file.
  Settings::Reload();  // as the next start reads them
  menu->OnUICommand("Back");
  menu->OnUICommand("New");
  Frames(2);
  EXPECT_FLOAT_EQ(PlayerData::Get()->master_volume, 0.6f);
  EXPECT_FLOAT_EQ(PlayerData::Get()->sfx_volume, 0.0f);
}

// One button walks off, low, high and round; each choice is in the file at
// once, is handed on for the window's renderer, and is what the next start reads.
TEST_F(StartMenuTest, ShadowQualityIsChosenInTheSettingsAndKept) {
  Settings::SetString(kShadowQualityKey, "low");
  StartMenu* menu = Open();
  menu->OnUICommand("Settings");
  ASSERT_TRUE(menu->shadows_text);
  EXPECT_EQ(menu->shadows_text->text, "Shadows: low");
  // Starting from low, the first three presses make the full round and the fourth shows that it
  // begins again. The last entry also leaves "high" in the file for the reload check at the end.
  const std::pair<const char*, ShadowQuality> steps[] = {{"high", ShadowQuality::High},
                                                         {"off", ShadowQuality::Off},
                                                         {"low", ShadowQuality::Low},
                                                         {"high", ShadowQuality::High}};
  for (const auto& [name, quality] : steps) {
    EXPECT_TRUE(menu->OnUICommand("Shadows"));
    EXPECT_EQ(Settings::GetString(kShadowQualityKey), name);
    EXPECT_EQ(menu->shadows_text->text, std::string("Shadows: ") + name);
    // Take empties the pending choice as it returns it, so the second call has to find nothing;
    // otherwise the same change would be applied again.
    EXPECT_EQ(ShadowQualityChoice::Take(), quality);
    EXPECT_EQ(ShadowQualityChoice::Take(), std::nullopt);  // handed on once
  }
  Settings::Reload();  // as the next start reads them
  EXPECT_EQ(LoadShadowQuality("llvmpipe", {1280, 720}), ShadowQuality::High);
}

// The world's resolution, the same way: 50%, 75%, 100% and round. A value
// edited in by hand shows as it is and moves up to the next listed one.
TEST_F(StartMenuTest, RenderScaleIsChosenInTheSettingsAndKept) {
  struct Case {
    const char* stored;
    const char* shown;
    std::vector<std::pair<const char*, float>> presses;  // file text, handed on
  };
  // The first row passes 100% and wraps to 50%. The others start between or below the listed
  // values: 0.4 goes to 0.5 and 0.6 to 0.75, so the step looks for the next larger value rather
  // than the nearest.
  const Case cases[] = {
      {"0.5", "Resolution: 50%", {{"0.75", 0.75f}, {"1", 1.0f}, {"0.5", 0.5f}, {"0.75", 0.75f}}},
      {"0.4", "Resolution: 40%", {{"0.5", 0.5f}, {"0.75", 0.75f}}},
      {"0.6", "Resolution: 60%", {{"0.75", 0.75f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Settings::SetString(kRenderScaleKey, c.stored);
    StartMenu* menu = Open();
    menu->OnUICommand("Settings");
    ASSERT_TRUE(menu->scale_text);
    EXPECT_EQ(menu->scale_text->text, c.shown);
    for (const auto& [text, scale] : c.presses) {
      EXPECT_TRUE(menu->OnUICommand("Resolution"));
      EXPECT_EQ(Settings::GetString(kRenderScaleKey), text);
      // The cast truncates, which is exact here because 0.5, 0.75 and 1 have exact binary forms; a
      // listed value such as 0.29 could come out one percent low.
      EXPECT_EQ(menu->scale_text->text, "Resolution: " + std::to_string(static_cast<int>(scale * 100)) + "%");
      EXPECT_EQ(RenderScaleChoice::Take(), scale);
      EXPECT_EQ(RenderScaleChoice::Take(), std::nullopt);  // handed on once
    }
    // The next case stores a new value before opening the menu, and only a newly loaded menu is
    // sure to read it.
    SceneManager::Unload();
  }
  Settings::Reload();  // as the next start reads them
  // The last case ended on 0.75, so that is the choice the file still holds.
  EXPECT_EQ(LoadRenderScale(ShadowQuality::Low, "llvmpipe", {1280, 720}), 0.75f);
}

}  // namespace
}  // namespace hollowfen::test
