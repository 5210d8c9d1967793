/*
 * Runs tests against the real map while keeping their saves in a folder of their own. SetUp points
 * Files at that folder, resets the static platform and save state, and only then loads the content
 * and the map. Tests advance the game through the static helpers, which pair Input::BeginFrame
 * with one SceneManager::Frame.
 */
#pragma once
// The shipped first map, loaded headless from the default content as a player
// gets it: HUD, menus and all. Frames are stepped at 50 a second.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/the_game.h"
#include "platform/application.h"
#include "platform/asset_database.h"
#include "platform/canvas/event_system.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "save/save_system.h"

namespace hollowfen::test {

class MeadowScene : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.02f;

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("hf_hud_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Files::SetDataFolder(dir_);
    // These statics outlive a test, so they are reset before the load; otherwise the map could
    // start with an earlier test's input or record.
    Time::Reset();
    Input::Reset();
    EventSystem::Reset();
    Application::Reset();
    PlayerData::Unload();
    SaveSystem::Reset();
    Input::SetScreenSize(1280, 720);
    AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
    ASSERT_TRUE(SceneManager::Load("Meadow"));
    Frames(3);
    ASSERT_NE(PlayerCharacter::Get(), nullptr);
  }

  void TearDown() override {
    // The scene is unloaded before the assets that its objects may still point at.
    SceneManager::Unload();
    AssetDatabase::Clear();
    PlayerData::Unload();
    SaveSystem::Reset();
    Input::Reset();
    Application::Reset();
    Files::ResetDataFolder();
    std::filesystem::remove_all(dir_);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      SceneManager::Frame(kDt);
    }
  }
  // Rounds to the nearest frame rather than cutting off: 1.1 s is 55 frames.
  static void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
  static void PressKey(const std::string& key) {
    Input::BeginFrame();
    Input::KeyEvent(key, true);
    SceneManager::Frame(kDt);
    Input::BeginFrame();
    Input::KeyEvent(key, false);
    SceneManager::Frame(kDt);
  }

  std::filesystem::path dir_;
};

}  // namespace hollowfen::test
