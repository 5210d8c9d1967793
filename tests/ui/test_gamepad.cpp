// A gamepad on the shipped first map: the sticks walk, Start pauses, the
// menu follows the d-pad and "a", the shoulders pick inventory slots.
#include <gtest/gtest.h>

#include "platform/canvas/ui_button.h"
#include "platform/game_object.h"
#include "ui/inventory_bar.h"
#include "ui/item_slot.h"
#include "ui/meadow_scene.h"
#include "ui/the_ui.h"
#include "ui/ui_panel.h"

namespace hollowfen::test {
namespace {

using GamepadTest = MeadowScene;

TEST_F(GamepadTest, LeftStickWalksPastItsDeadZone) {
  // A push of 0.1 has to stay inside the dead zone, while a full push must carry the player more
  // than 1 unit.
  const struct {
    float push;
    bool walks;
  } cases[] = {{0.1f, false}, {1.0f, true}};
  for (const auto& c : cases) {
    const glm::vec3 from = PlayerCharacter::Get()->transform().position();
    Input::SetAxis("Pad LeftY", c.push);
    Seconds(1.0f);
    Input::SetAxis("Pad LeftY", 0);
    // Lets the player come to rest, so that movement left from one case is not measured in the
    // next.
    Seconds(0.5f);
    const float walked = glm::distance(PlayerCharacter::Get()->transform().position(), from);
    EXPECT_EQ(walked > 1.0f, c.walks) << "push " << c.push << " walked " << walked;
  }
}

TEST_F(GamepadTest, StartPausesAndTheMenuFollowsThePad) {
  PressKey("Pad start");
  ASSERT_TRUE(TheGame::Get()->IsPausedByPlayer());
  Seconds(0.3f);
  PressKey("Pad dpdown");  // Resume
  PressKey("Pad dpdown");  // Save
  PressKey("Pad a");
  // The data folder starts empty for each test, so the file can only come from this save.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "player.data")) << "the pad pressed Save";
  PressKey("Pad dpup");  // back to Resume
  PressKey("Pad a");
  EXPECT_FALSE(TheGame::Get()->IsPaused());
}

// With nothing selected the right shoulder starts at slot 0, then goes to 1, and the left one
// steps back. Clicking a second slot would swap the two stacks, so the record is checked to show
// that wood and stone stayed where they were.
TEST_F(GamepadTest, ShouldersPickSlotsWithoutMovingItems) {
  PlayerData* record = PlayerData::Get();
  record->AddItemAt("wood", 0, 2, 0);
  record->AddItemAt("stone", 1, 3, 0);
  Seconds(0.3f);
  InventoryBar* bar = InventoryBar::Get();
  PressKey("Pad rightshoulder");
  EXPECT_EQ(bar->GetSelectedSlotIndex(), 0);
  PressKey("Pad rightshoulder");
  EXPECT_EQ(bar->GetSelectedSlotIndex(), 1);
  EXPECT_TRUE(record->IsItemIn("wood", 0));
  EXPECT_TRUE(record->IsItemIn("stone", 1));
  PressKey("Pad leftshoulder");
  EXPECT_EQ(bar->GetSelectedSlotIndex(), 0);
}

}  // namespace
}  // namespace hollowfen::test
