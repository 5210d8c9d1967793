// The item feedback effects on the shipped first map: the take effect's flight
// and end, and the selected-item marker of mouse-and-keyboard play.
#include <gtest/gtest.h>

#include "data/craft_data.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/ui_image.h"
#include "platform/canvas/ui_rect.h"
#include "platform/canvas/ui_text.h"
#include "platform/scene.h"
#include "ui/inventory_bar.h"
#include "ui/item_fx.h"
#include "ui/meadow_scene.h"
#include "ui/the_ui.h"

namespace hollowfen::test {
namespace {

using ItemFXTest = MeadowScene;

// Drives the item feedback effects in a loaded scene and judges them from their state after each
// step of time. The take-effect tests look the effect up again through this helper, because a null
// result is how they learn that it has ended, and they measure its path in canvas coordinates. The
// marker tests need mobile mode off before their scene is set up, then change the selection
// through the inventory bar and the HUD and read the marker a frame later.
ItemTakeFX* TakeFX() { return SceneManager::Current()->FindObjectOfType<ItemTakeFX>(); }

// Where inventory slot `slot` stands on the take effect's canvas.
glm::vec2 ScreenToCanvas(int slot) {
  const ItemTakeFX* fx = TakeFX();
  const Canvas* canvas = fx ? fx->GetComponentInParent<Canvas>() : nullptr;
  // The slot position is cut down to x and y and treated as screen pixels, so it has to pass
  // through the canvas before it can be compared with an anchored position.
  const glm::vec2 px(InventoryBar::Get()->GetSlotWorldPosition(slot));
  return canvas ? canvas->ScreenToCanvas(px) : px;
}

TEST_F(ItemFXTest, TakenItemFliesToItsSlotShrinkingAndEnds) {
  PlayerCharacter* player = PlayerCharacter::Get();
  player->GainItem(ItemData::Get("stick"), 1, player->transform().position() + glm::vec3(0, 1, 2));
  ItemTakeFX* fx = TakeFX();
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->slot_target, 0);
  UIRect* rect = fx->icon->GetComponent<UIRect>();
  const glm::vec2 slot = ScreenToCanvas(0);
  float last = glm::distance(rect->anchored_position, slot);
  int frames = 0;
  // The cap of 200 frames keeps a never-ending effect from hanging the test; the null check after
  // the loop then reports it.
  while (TakeFX() && frames < 200) {
    Frames(1);
    ++frames;
    // The frame just run may have ended the effect, and rect belongs to its icon, so it must not
    // be read after that.
    if (!TakeFX()) break;
    const float now = glm::distance(rect->anchored_position, slot);
    // The distance may stay equal but not grow from frame to frame; the small margin absorbs float
    // rounding.
    EXPECT_LE(now, last + 1e-3f);
    EXPECT_LE(rect->transform().localScale().x, 1.0f + 1e-4f);
    last = now;
  }
  EXPECT_EQ(TakeFX(), nullptr);
  EXPECT_LE(frames * kDt, 2.05f);
}

TEST_F(ItemFXTest, TakeEffectWithoutASlotGoesAtOnceAndOneWithAMissingSlotWithinTwoSeconds) {
  ItemTakeFX::DoTakeFX(glm::vec3(0, 1, 3), ItemData::Get("stone"), -1);
  Frames(1);
  EXPECT_EQ(TakeFX(), nullptr);

  ItemTakeFX::DoTakeFX(glm::vec3(0, 1, 3), ItemData::Get("stone"), 99);
  Frames(1);
  EXPECT_NE(TakeFX(), nullptr) << "flying to the corner where no slot is";
  Seconds(2.05f);
  EXPECT_EQ(TakeFX(), nullptr);
}

class SelectedMarkerTest : public MeadowScene {
 protected:
  // The mode is set before the base set-up and put back after the base tear-down, so the scene
  // lives its whole life under one setting.
  void SetUp() override {
    TheGame::SetMobile(false);  // the marker is for mouse and keyboard
    MeadowScene::SetUp();
  }
  void TearDown() override {
    MeadowScene::TearDown();
    TheGame::SetMobile(true);
  }
};

TEST_F(SelectedMarkerTest, ShowsTheSelectedItemOnlyWhileOneIsSelected) {
  ItemSelectedFX* marker = ItemSelectedFX::Get();
  ASSERT_NE(marker, nullptr) << "the inventory bar makes one on a computer";
  Frames(2);
  EXPECT_FALSE(marker->icon_group->activeSelf());
  EXPECT_FALSE(marker->title->enabled());

  PlayerData::Get()->AddItemAt("wood", 0, 2, 0);
  Seconds(0.3f);
  InventoryBar* bar = InventoryBar::Get();
  bar->OnClickSlot(0, bar->GetSlot(0)->GetCraftable());
  Frames(1);
  EXPECT_TRUE(marker->icon_group->activeSelf());
  // The marker borrows the item's ground template as its model, so the pointers themselves are
  // compared.
  EXPECT_EQ(marker->icon->model, ItemData::Get("wood")->ground_template);
  EXPECT_FALSE(marker->title->enabled()) << "wood merges with nothing here";

  TheUI::Get()->CancelSelection();
  Frames(1);
  EXPECT_FALSE(marker->icon_group->activeSelf());
}

}  // namespace
}  // namespace hollowfen::test
