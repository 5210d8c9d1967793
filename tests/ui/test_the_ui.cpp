// The HUD manager on the shipped first map: pause menu, game over, saving and
// loading from the menus, the sound button and the one item selection.
#include <gtest/gtest.h>

#include "platform/canvas/ui_button.h"
#include "platform/canvas/ui_image.h"
#include "platform/canvas/ui_rect.h"
#include "platform/canvas/ui_text.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "player/joystick_mobile.h"
#include "player/player_controls.h"
#include "player/player_controls_mouse.h"
#include "save/player_data.h"
#include "ui/action_selector.h"
#include "ui/equip_bar.h"
#include "ui/inventory_bar.h"
#include "ui/item_selection.h"
#include "ui/item_slot.h"
#include "ui/meadow_scene.h"
#include "ui/the_ui.h"
#include "ui/ui_panel.h"

namespace hollowfen::test {
namespace {

using TheUITest = MeadowScene;

// Plays the HUD manager in the loaded map through its click handlers and key presses, then checks
// the panels, the pause state, the player record and the save file. Panels and the game-over
// screen react over time, so most checks come after a stretch of simulated seconds chosen to fall
// on one side of a limit. Tests that load or restart the map fetch the singletons again afterwards
// instead of keeping old pointers. The later tests cover item selection, screen layout, touch
// input and a HUD with no panels assigned.
TEST_F(TheUITest, ShippedHudHasEveryPanel) {
  TheUI* ui = TheUI::Get();
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(ui->pause_panel && ui->game_over_panel && ui->damage_fx && ui->build_mode_text && ui->speaker_btn);
  EXPECT_NE(ActionSelector::Get(), nullptr);
  EXPECT_NE(ActionSelectorUI::Get(), nullptr);
  EXPECT_FALSE(ui->IsBlockingPanelOpened());
}

TEST_F(TheUITest, EscapeOpensAndClosesThePauseMenu) {
  TheUI* ui = TheUI::Get();
  TheGame* game = TheGame::Get();
  PressKey("Escape");
  EXPECT_TRUE(game->IsPausedByPlayer());
  Seconds(0.5f);
  EXPECT_TRUE(ui->pause_panel->IsVisible());
  EXPECT_GT(ui->pause_panel->GetAlpha(), 0.99f);
  EXPECT_TRUE(ControlsLinks::IsBlockingPanelOpened());
  const float clock = PlayerData::Get()->day_time;
  Seconds(1.0f);
  // Exact equality is intended: a paused clock must not advance at all, even by a rounding error.
  EXPECT_EQ(PlayerData::Get()->day_time, clock) << "the world stands still under the pause menu";

  PressKey("AC Back");  // the phone's back gesture
  // The game resumes with the key press itself, while the panel still needs time to fade out
  // before its object goes inactive.
  EXPECT_FALSE(game->IsPaused());
  Seconds(1.0f);
  EXPECT_FALSE(ui->pause_panel->gameObject().activeSelf());
  EXPECT_FALSE(ui->IsBlockingPanelOpened());
}

TEST_F(TheUITest, PauseWhilePausedByTheWorldResumesWithoutTheMenu) {
  TheUI* ui = TheUI::Get();
  // This pauses the game without the player having asked, so the pause button has to lift that
  // pause and not put a menu on top of it.
  TheGame::Get()->PauseScripts();
  Frames(5);
  EXPECT_FALSE(ui->pause_panel->IsVisible());
  ui->OnClickPause();
  EXPECT_FALSE(TheGame::Get()->IsPaused());
  Frames(5);
  EXPECT_FALSE(ui->pause_panel->IsVisible());
}

TEST_F(TheUITest, SoundButtonFlipsTheMasterVolume) {
  // A volume of 0.1 or less counts as silent and goes to full, and anything louder goes to zero.
  // The 0.1 row pins the limit itself to the silent side.
  const struct { float before, after; } cases[] = {{0.05f, 1.0f}, {0.5f, 0.0f}, {0.1f, 1.0f}, {0.0f, 1.0f}};
  for (const auto& c : cases) {
    PlayerData::Get()->master_volume = c.before;
    TheUI::Get()->OnClickMusicToggle();
    EXPECT_EQ(PlayerData::Get()->master_volume, c.after) << "from " << c.before;
  }
}

TEST_F(TheUITest, GameOverShowsTwoSecondsAfterDeathAndBlocksPlay) {
  TheUI* ui = TheUI::Get();
  PlayerCharacter::Get()->Kill();
  Seconds(1.9f);
  EXPECT_FALSE(ui->game_over_panel->IsVisible());
  EXPECT_FALSE(ControlsLinks::IsBlockingPanelOpened());
  // This brings the time since death to about 2.1 s, so the two checks stand on either side of the
  // two-second delay.
  Seconds(0.2f);
  EXPECT_TRUE(ui->game_over_panel->IsVisible());
  EXPECT_TRUE(ControlsLinks::IsBlockingPanelOpened());
  // Esc does not hide the panel behind a pause menu.
  PressKey("Escape");
  EXPECT_FALSE(TheGame::Get()->IsPausedByPlayer());
}

TEST_F(TheUITest, DeadPlayerNeverSavesSoTheLastLiveSaveStays) {
  PlayerCharacter* player = PlayerCharacter::Get();
  player->transform().SetPosition({3, 0, 4});
  TheUI::Get()->OnClickSave();
  const auto file = dir_ / "player.data";
  ASSERT_TRUE(std::filesystem::exists(file));
  // The time and size of the good save are noted before the player dies; any later write, even of
  // the same length, would show in the time.
  const auto written = std::filesystem::last_write_time(file);
  const auto size = std::filesystem::file_size(file);

  // Moving the player before the kill makes a wrongly written save recognisable by its position.
  player->transform().SetPosition({-7, 0, 9});
  player->Kill();
  LogCapture log;
  TheUI::Get()->OnClickSave();
  // Both ways to save are tried, the HUD button and the game's own call, since either could
  // overwrite the file.
  TheGame::Get()->Save();
  EXPECT_TRUE(log.Contains("Not saving"));
  EXPECT_EQ(std::filesystem::last_write_time(file), written);
  EXPECT_EQ(std::filesystem::file_size(file), size);

  // What is on disk is the live player, where it stood.
  PlayerData::Unload();
  // With the record and the save system emptied, the load below has to read the file.
  SaveSystem::Reset();
  PlayerData* back = PlayerData::Load("player");
  EXPECT_FLOAT_EQ(back->current_pos.x, 3);
  EXPECT_FLOAT_EQ(back->current_pos.z, 4);
}

TEST_F(TheUITest, LoadAfterDeathPutsThePlayerBackWhereItSaved) {
  PlayerCharacter::Get()->transform().SetPosition({5, 0, -6});
  TheUI::Get()->OnClickSave();
  // The player dies away from the saved spot, so finding it near (5, -6) later proves that the
  // position came from the save.
  PlayerCharacter::Get()->transform().SetPosition({-3, 0, 2});
  PlayerCharacter::Get()->Kill();
  Seconds(2.2f);
  ASSERT_TRUE(TheUI::Get()->IsGameOver());
  TheUI::Get()->OnClickLoad();
  Seconds(1.2f);
  // The player is looked up again because a pointer from before the load may no longer be valid.
  ASSERT_NE(PlayerCharacter::Get(), nullptr);
  EXPECT_FALSE(PlayerCharacter::Get()->IsDead());
  EXPECT_FALSE(TheUI::Get()->IsGameOver());
  const glm::vec3 pos = PlayerCharacter::Get()->transform().position();
  EXPECT_NEAR(pos.x, 5, 0.3f);
  EXPECT_NEAR(pos.z, -6, 0.3f);
}

TEST_F(TheUITest, WithoutASaveTheGameOverPanelOffersOnlyANewGame) {
  PlayerCharacter::Get()->Kill();
  Seconds(2.2f);
  ASSERT_TRUE(TheUI::Get()->IsGameOver());
  // The argument true includes children that are inactive. Each button must be usable except the
  // one whose command is "Load".
  for (UIButton* b : TheUI::Get()->game_over_panel->gameObject().GetComponentsInChildren<UIButton>(true))
    EXPECT_EQ(b->interactable, b->command != "Load") << b->command;
  LogCapture log;
  // Calling the handler directly goes round the greyed button, so the handler itself must refuse
  // when there is no save.
  TheUI::Get()->OnClickLoad();
  Seconds(1.2f);
  EXPECT_TRUE(log.Contains("No saved game to load"));
  EXPECT_TRUE(TheUI::Get()->IsGameOver()) << "the dead record is not loaded again";
}

TEST_F(TheUITest, NewGameRestartsTheMapWithAFreshRecordAndKeepsTheOldFile) {
  // Day 4 and hour 20 differ from a new game's day 1 and hour 6, so a record carried over would be
  // noticed.
  PlayerData::Get()->day = 4;
  PlayerData::Get()->day_time = 20;
  TheUI::Get()->OnClickSave();
  const auto size = std::filesystem::file_size(dir_ / "player.data");
  TheUI::Get()->OnClickNew();
  Seconds(1.2f);
  ASSERT_NE(PlayerData::Get(), nullptr);
  EXPECT_EQ(PlayerData::Get()->day, 1);
  // The margin allows for the clock having run on a little since the map restarted.
  EXPECT_NEAR(PlayerData::Get()->day_time, 6.0f, 0.05f);
  EXPECT_EQ(SceneManager::CurrentName(), "Meadow");
  EXPECT_NE(PlayerCharacter::Get(), nullptr);
  EXPECT_EQ(std::filesystem::file_size(dir_ / "player.data"), size);
}

TEST_F(TheUITest, DamageFlashesForASecondPerHit) {
  TheUI* ui = TheUI::Get();
  PlayerCharacter::Get()->DealDamage(5);
  Frames(1);
  EXPECT_TRUE(ui->damage_fx->IsVisible());
  Seconds(0.6f);
  PlayerCharacter::Get()->DealDamage(5);
  Seconds(0.5f);
  // About 1.1 s have passed since the first hit but only half a second since the second. If a new
  // hit restarted the timer, the flash would still be showing here.
  EXPECT_FALSE(ui->damage_fx->IsVisible()) << "the first flash hides one second after its own start";
}

// One selection across the bars: the equipment bar's wins, then the
// inventory's; selecting in one bar clears the others; CancelSelection clears all.
TEST_F(TheUITest, OneItemSelectionAcrossTheBars) {
  PlayerData* record = PlayerData::Get();
  record->AddItemAt("wood", 0, 3, 0);
  record->AddItemAt("stone", 1, 2, 0);
  record->EquipItem(0, "stick", 0);
  // The bars pick up changes to the record as frames run, so their slots may not hold these items
  // yet.
  Seconds(0.3f);
  TheUI* ui = TheUI::Get();
  InventoryBar* inventory = InventoryBar::Get();
  EquipBar* equip = EquipBar::Get();
  ASSERT_TRUE(inventory && equip);
  EXPECT_EQ(ui->GetSelectedItemSlot(), nullptr);

  inventory->OnClickSlot(1, inventory->GetSlot(1)->GetCraftable());
  EXPECT_EQ(ui->GetSelectedItemSlot(), inventory->GetSlot(1));
  EXPECT_EQ(GetSelectedItemSlot(), inventory->GetSlot(1)) << "the bars ask the HUD";

  ItemSlot* eslot = nullptr;
  // The stick's slot is found by searching, so the test does not depend on how equipment indices
  // map to positions in the bar.
  for (int i = 0; i < 8 && !eslot; ++i)
    if (equip->GetSlot(i) && equip->GetSlot(i)->GetItem()) eslot = equip->GetSlot(i);
  ASSERT_NE(eslot, nullptr);
  // The inventory selection is dropped first, so the next click is a plain selection and not an
  // action on an item already picked.
  ui->CancelSelection();
  equip->OnClickSlot(eslot->index, eslot->GetCraftable());
  EXPECT_EQ(ui->GetSelectedItemSlot(), eslot);
  EXPECT_FALSE(inventory->HasSlotSelected());

  ui->CancelSelection();
  EXPECT_EQ(ui->GetSelectedItemSlot(), nullptr);
  EXPECT_FALSE(equip->HasSlotSelected());
}

TEST_F(TheUITest, ASlotThatGainsItemsPopsAndSettles) {
  ItemSlot* slot = InventoryBar::Get()->GetSlot(0);
  PlayerData::Get()->AddItemAt("wood", 0, 1, 0);
  float biggest = 0;
  // The scale is sampled every frame because the pop is brief; a single check could miss its peak.
  for (int i = 0; i < 15; ++i) {
    Frames(1);
    biggest = std::max(biggest, slot->transform().localScale().x);
  }
  EXPECT_GT(biggest, 1.1f);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(slot->transform().localScale().x, 1.0f);
}

// Upright phone: every slot a finger wide, on the screen, the bars apart;
// turned back, the authored layout.
TEST_F(TheUITest, BarsFitAnUprightPhoneAndComeBackTurnedAgain) {
  // The position is noted before any resizing, as the value to expect once the screen is wide
  // again.
  const glm::vec2 authored = InventoryBar::Get()->GetSlot(0)->GetRect()->anchored_position;
  const struct { int w, h; } sizes[] = {{720, 1280}, {1080, 2400}};
  for (const auto& size : sizes) {
    Input::SetScreenSize(size.w, size.h);
    Frames(2);
    std::vector<ScreenRect> rects;
    // The casts give both entries the common base type, which the braced list needs to deduce its
    // element type.
    for (ItemBar* bar : {static_cast<ItemBar*>(InventoryBar::Get()), static_cast<ItemBar*>(EquipBar::Get())})
      for (const auto& slot : bar->slots) rects.push_back(slot->GetRect()->GetScreenRect());
    for (size_t i = 0; i < rects.size(); ++i) {
      const ScreenRect& r = rects[i];
      EXPECT_GE(std::min(r.size.x, r.size.y), 48.0f) << "slot " << i << " at " << size.w << "x" << size.h;
      EXPECT_TRUE(r.position.x >= 0 && r.position.y >= 0 && r.position.x + r.size.x <= size.w &&
                  r.position.y + r.size.y <= size.h)
          << "slot " << i << " at " << size.w << "x" << size.h;
      // Comparing only with earlier slots covers each pair once, and since both bars share the
      // list, overlaps between them are found too.
      for (size_t j = 0; j < i; ++j) {
        const ScreenRect& o = rects[j];
        // Two rectangles are apart when one starts at or beyond the other's end on either axis;
        // slots that merely touch pass.
        const bool apart = r.position.x >= o.position.x + o.size.x || o.position.x >= r.position.x + r.size.x ||
                           r.position.y >= o.position.y + o.size.y || o.position.y >= r.position.y + r.size.y;
        EXPECT_TRUE(apart) << "slots " << j << " and " << i << " overlap";
      }
    }
  }
  Input::SetScreenSize(1280, 720);
  Frames(2);
  EXPECT_EQ(InventoryBar::Get()->GetSlot(0)->GetRect()->anchored_position, authored);
}

// The touch joystick's ring stands where the finger went down.
TEST_F(TheUITest, JoystickRingStandsUnderTheFinger) {
  TheGame::SetMobile(true);  // the joystick belongs to the touch controls
  // The map is loaded again after the switch so that its objects start up in mobile mode.
  SceneManager::Unload();
  ASSERT_TRUE(SceneManager::Load("Meadow"));
  Frames(3);
  auto* joystick = SceneManager::Current()->FindObjectOfType<JoystickMobile>();
  ASSERT_NE(joystick, nullptr);
  const glm::vec2 down(300, 500);
  // The touch has to be fed between the start of input and the scene's frame, so the steps are
  // written out here.
  Input::BeginFrame();
  Input::Touch(0, TouchPhase::Began, down);
  SceneManager::Frame(kDt);
  // Five moves of 12 pixels take the finger 60 pixels to the right. The ring must still be centred
  // on the first touch, not on where the finger is now.
  for (int i = 1; i <= 5; ++i) {
    Input::BeginFrame();
    Input::Touch(0, TouchPhase::Moved, down + glm::vec2(12.0f * i, 0));
    SceneManager::Frame(kDt);
  }
  ASSERT_TRUE(PlayerControlsMouse::Get()->IsJoystickActive());
  const glm::vec2 centre = joystick->rect->GetScreenRect().center();
  EXPECT_NEAR(centre.x, down.x, 0.5f);
  EXPECT_NEAR(centre.y, down.y, 0.5f);
  Input::BeginFrame();
  Input::Touch(0, TouchPhase::Ended, down + glm::vec2(60, 0));
  SceneManager::Frame(kDt);
  TheGame::SetMobile(false);
}

// A HUD without its panels: the features are off, one line each names the
// template and the field, and play goes on.
TEST_F(TheUITest, MissingPanelsAreNamedAndNothingBreaks) {
  // The capture starts before the component is added, so messages from its first moments are
  // included.
  LogCapture log;
  GameObject* hud = SceneManager::Current()->CreateObject("BareHUD");
  TheUI* bare = hud->AddComponent<TheUI>();
  Frames(2);
  EXPECT_TRUE(log.Contains("HUD template \"BareHUD\" has no pause_panel"));
  EXPECT_TRUE(log.Contains("HUD template \"BareHUD\" has no game_over_panel"));
  EXPECT_TRUE(log.Contains("HUD template \"BareHUD\" has no damage_fx"));
  PressKey("Escape");
  bare->DoDamageFX();
  bare->ShowGameOver();
  // Without a panel to show, ShowGameOver leaves the game-over state off.
  EXPECT_FALSE(bare->IsGameOver());
  // The extra frames let the bare HUD update after those calls, where a missing field might still
  // be touched.
  Frames(3);
}

}  // namespace
}  // namespace hollowfen::test
