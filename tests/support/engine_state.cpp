// Hooks the engine-state reset into every test of the program that links it.
#include "support/engine_state.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/exit_zone.h"
#include "core/the_audio.h"
#include "core/the_game.h"
#include "creatures/character.h"
#include "creatures/creature_links.h"
#include "data/craft_data.h"
#include "data/the_data.h"
#include "fx/transparent_behind_fx.h"
#include "platform/asset_database.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_listener.h"
#include "platform/canvas/event_system.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/render/render_scale.h"
#include "platform/render/render_settings.h"
#include "platform/render/shadow_quality.h"
#include "platform/scene_manager.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "player/hud_links.h"
#include "player/player_controls.h"
#include "player/the_camera.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "ui/action_selector.h"
#include "ui/black_panel.h"
#include "ui/craft_bar.h"
#include "ui/craft_sub_bar.h"
#include "ui/equip_bar.h"
#include "ui/inventory_bar.h"
#include "ui/item_fx.h"
#include "ui/read_panel.h"
#include "ui/start_menu.h"
#include "ui/storage_bar.h"
#include "ui/the_ui.h"
#include "world/bonus_aura.h"
#include "world/construction.h"
#include "world/dig_spot.h"
#include "world/item.h"
#include "world/lure.h"
#include "world/nav_mesh_tool.h"
#include "world/plant.h"
#include "world/selectable.h"
#include "world/the_render.h"
#include "world/world_links.h"

#include "support/test_dir.h"

namespace hollowfen::testing_support {

namespace {

// A function-local static is built on first use, so it does not depend on the order in which other
// globals are initialised. It is returned by reference because the listener replaces and empties
// the pointer, which is null outside a test.
std::unique_ptr<TestDir>& CurrentDataFolder() {
  static std::unique_ptr<TestDir> dir;
  return dir;
}

// Around each test: a fresh state and data folder before, and after the
// fixture is gone the check that nothing was left behind, then a reset again
// so nothing of this test reaches the next.
class EngineStateListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    // Made before the reset, which hands this folder to Files and rereads the settings from it.
    CurrentDataFolder() = std::make_unique<TestDir>("data");
    ResetEngineState();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    // The folder has to outlive this call, since the reset still sets it as the data folder and
    // reloads the settings from it.
    ResetEngineState(true);
    CurrentDataFolder().reset();
  }
};

// Appended after the result printer: GoogleTest calls test-end listeners last
// first, so a failure found here is printed with the test it belongs to.
const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new EngineStateListener);
  // The value is only there so that initialising the constant runs the lambda. GoogleTest owns the
  // appended listener and deletes it, so nothing here keeps the pointer.
  return true;
}();

}  // namespace

// With no test running the fallback path is only named, not created here.
std::filesystem::path DataFolderOfTest() {
  const std::unique_ptr<TestDir>& dir = CurrentDataFolder();
  return dir ? dir->path() : std::filesystem::temp_directory_path() / "hollowfen-no-test";
}

// Works in two stages: everything down to the path queue is reset on each call, while the handle
// numbering, static lists and instances are touched only when no object is alive. Findings are
// EXPECTs, so one call can report several leftovers and still finish the reset.
void ResetEngineState(bool check) {
  // The scene goes first, so that its objects are gone before the content they were built from is
  // cleared and before the live count is taken below.
  SceneManager::Unload();
  Log::CloseFile();
  Log::SetQuiet(false);

  Time::Reset();
  Input::Reset();
  EventSystem::Reset();
  RenderSettings::Reset();
  ShadowQualityChoice::Reset();
  RenderScaleChoice::Reset();
  AudioListener::Reset();
  AudioBackend::Install(nullptr);  // headless: no sound device
  Random::InitState(0);

  AssetDatabase::Clear();
  ItemData::item_data.clear();
  ItemData::item_dict.clear();
  ConstructionData::construction_data.clear();
  PlantData::plant_data.clear();
  CharacterData::character_data.clear();
  CraftData::craft_data.clear();

  PlayerData::Unload();
  SaveSystem::Reset();
  // The order matters: Reload() reads from the current data folder, so reloading first would bring
  // in the settings of the folder used before.
  Files::SetDataFolder(DataFolderOfTest());
  Settings::Reload();

  // Assigning a default-built table returns each of its hooks to its initial value, so a field
  // added to one of these structs needs no line here.
  WorldLinks::Get() = WorldLinks{};
  HudLinks::Get() = HudLinks{};
  ControlsLinks::Get() = ControlsLinks{};
  CreatureLinks::Get() = CreatureLinks{};
  TheGame::Links() = GameLinks{};
  TheGame::SetMobile(false);  // the default in both modes: mouse and keyboard
  // Filled once as the program loads and never reset, so a test that changed
  // them would change every test after it.
  const ActionLinks& actions = ActionLinks::Get();
  if (check) {
    EXPECT_TRUE(actions.find_auto_action && actions.try_merge && actions.try_auto)
        << "ActionLinks were cleared by the last test";
  }

  // Pop() hands out one request at a time and tests false once the queue is empty; the requests
  // taken out are dropped.
  while (NavMeshTool::thread_list().Pop()) {}

  // While objects live, for instance when a test calls this with some of its own still held, the
  // registries may rightly point at them and their handles are in use. Neither is touched then,
  // and none of the checks below run.
  if (Object::LiveCount() != 0) return;
  Object::ResetHandles();
  // The emptiness test is evaluated by the caller and passed in as a bool, so without `check` the
  // call does nothing and only the clearing below has an effect.
  auto Check = [check](const char* what, bool empty) {
    if (check) {
      EXPECT_TRUE(empty) << what << " still points at an object removed with the last scene";
    }
  };
  Check("Selectable::selectable_list", Selectable::selectable_list.empty());
  Check("Selectable::active_list", Selectable::active_list.empty());
  Check("Item::item_list", Item::item_list.empty());
  Check("DigSpot::dig_list", DigSpot::dig_list.empty());
  Check("BonusAura::aura_list", BonusAura::aura_list.empty());
  Check("Construction::construct_list", Construction::construct_list.empty());
  Check("Plant::plant_list", Plant::plant_list.empty());
  Check("Character::character_list", Character::character_list.empty());
  Check("Lure::lure_list", Lure::lure_list.empty());
  Check("ExitZone::GetAll()", ExitZone::GetAll().empty());
  Check("TransparentBehindFX::GetAll()", TransparentBehindFX::GetAll().empty());
  Check("TransformChanges readers", TransformChanges::ReaderCount() == 0);
  // Clearing comes after all the list checks, which would otherwise find each list empty. It runs
  // with or without `check`, so a leftover entry fails the test that made it and not the next one
  // as well.
  Selectable::selectable_list.clear();
  Selectable::active_list.clear();
  ++Selectable::active_version;  // lists drawn from the old one must not be reused
  Item::item_list.clear();
  DigSpot::dig_list.clear();
  BonusAura::aura_list.clear();
  Construction::construct_list.clear();
  Plant::plant_list.clear();
  Character::character_list.clear();
  Lure::lure_list.clear();
  // The instances are only tested, not set to null here: each has to be gone through the removal
  // of its own object.
  Check("TheData::Get()", TheData::Get() == nullptr);
  Check("TheGame::Get()", TheGame::Get() == nullptr);
  Check("TheAudio::Get()", TheAudio::Get() == nullptr);
  Check("TheRender::Get()", TheRender::Get() == nullptr);
  Check("TheCamera::Get()", TheCamera::Get() == nullptr);
  Check("PlayerControls::Get()", PlayerControls::Get() == nullptr);
  Check("InventoryBar::Get()", InventoryBar::Get() == nullptr);
  Check("EquipBar::Get()", EquipBar::Get() == nullptr);
  Check("StorageBar::Get()", StorageBar::Get() == nullptr);
  Check("ReadPanel::Get()", ReadPanel::Get() == nullptr);
  Check("BlackPanel::Get()", BlackPanel::Get() == nullptr);
  Check("TheUI::Get()", TheUI::Get() == nullptr);
  Check("ActionSelector::Get()", ActionSelector::Get() == nullptr);
  Check("ActionSelectorUI::Get()", ActionSelectorUI::Get() == nullptr);
  Check("CraftBar::Get()", CraftBar::Get() == nullptr);
  Check("CraftSubBar::Get()", CraftSubBar::Get() == nullptr);
  Check("StartMenu::Get()", StartMenu::Get() == nullptr);
  Check("ItemSelectedFX::Get()", ItemSelectedFX::Get() == nullptr);
  Check("ItemMergeFX::Get()", ItemMergeFX::Get() == nullptr);
}

}  // namespace hollowfen::testing_support
