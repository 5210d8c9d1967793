#pragma once
// A small yard loaded from real content (tests/fixtures/content_build): the
// game manager, a floor on the floor layer, the player and its controls, and
// constructions and plants defined the way the game's own pack defines them.
// One game hour passes per real second there. Frames run at 50 per second.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "core/the_game.h"
#include "data/craft_data.h"
#include "platform/asset_database.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "support/scene_steps.h"
#include "world/buildable.h"
#include "world/construction.h"
#include "world/plant.h"
#include "world/world_links.h"

namespace hollowfen::testing_build {

inline constexpr float kDt = 0.02f;

class BuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("hf_build_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Files::SetDataFolder(dir_);
    Input::Reset();
    PlayerData::Unload();
    SaveSystem::Reset();
    TheGame::SetMobile(false);
    AssetDatabase::Load(std::string(HOLLOWFEN_FIXTURES) + "/content_build");
    LoadYard();
  }

  void TearDown() override {
    SceneManager::Unload();
    AssetDatabase::Clear();
    PlayerData::Unload();
    SaveSystem::Reset();
    TheGame::SetMobile(true);
    Input::Reset();
    Files::ResetDataFolder();
    std::filesystem::remove_all(dir_);
  }

  void LoadYard() {
    ASSERT_TRUE(SceneManager::Load("Yard"));
    Frames(2);
    player_ = PlayerCharacter::Get();
    ASSERT_NE(player_, nullptr);
  }

  // Writes the save, leaves the scene and loads it again from the file.
  void SaveAndReload() {
    Record().Save();
    SceneManager::Unload();
    PlayerData::Unload();
    SaveSystem::Reset();
    LoadYard();
  }

  void Frames(int n) { hollowfen::testing_support::StepFrames(n, kDt); }
  void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
  bool Until(const std::function<bool()>& done, float seconds) {
    return hollowfen::testing_support::StepUntil(done, seconds, kDt);
  }

  Scene& scene() const { return *SceneManager::Current(); }
  PlayerData& Record() const { return *PlayerData::Get(); }
  static const ConstructionData* ConstructionDef(const char* id) { return ConstructionData::Get(id); }
  static const PlantData* PlantDef(const char* id) { return PlantData::Get(id); }
  static const ItemData* ItemDef(const char* id) { return ItemData::Get(id); }

  // A ghost in build mode at `pos`, as the player's build mode makes it.
  Buildable* Ghost(const char* construction, const glm::vec3& pos) {
    Construction* c = Construction::CreateBuildMode(ConstructionDef(construction), pos);
    if (!c) return nullptr;
    c->GetBuildable()->StartBuild();
    Physics::SyncTransforms();
    return c->GetBuildable();
  }

  // A solid box on the obstacle layer.
  GameObject* Obstacle(const glm::vec3& centre, const glm::vec3& size, int layer = 0) {
    GameObject* go = scene().CreateObject("Obstacle");
    go->layer = layer;
    go->transform().SetPosition(centre);
    go->AddComponent<BoxCollider>()->size = size;
    Physics::SyncTransforms();
    return go;
  }

  std::filesystem::path dir_;
  PlayerCharacter* player_ = nullptr;
};

}  // namespace hollowfen::testing_build
