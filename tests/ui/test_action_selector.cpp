// The action menus on the shipped first map: which actions get a button, when
// the menus close, and what a click runs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "actions/s_action.h"
#include "data/craft_data.h"
#include "platform/scene.h"
#include "player/player_controls_mouse.h"
#include "ui/action_selector.h"
#include "ui/inventory_bar.h"
#include "ui/item_slot.h"
#include "ui/meadow_scene.h"
#include "ui/the_ui.h"
#include "world/selectable.h"

namespace hollowfen::test {
namespace {

// An action whose condition the test sets, counting what it was asked to do.
class FlagAction : public SAction {
 public:
  FlagAction(std::string name, bool can) : can_(can) { title = std::move(name); }
  bool CanDoAction(PlayerCharacter*, Selectable*) const override { return can_; }
  bool CanDoAction(PlayerCharacter*, SlotView*) const override { return can_; }
  void DoAction(PlayerCharacter*, Selectable*) const override { ++done_; }
  void DoAction(PlayerCharacter*, SlotView*) const override { ++done_; }
  // Public so that a test can flip the condition while a menu is already showing the action.
  bool can_;
  mutable int done_ = 0;
};

class ActionSelectorTest : public MeadowScene {
 protected:
  void SetUp() override {
    MeadowScene::SetUp();
    menu_ = ActionSelector::Get();
    ASSERT_NE(menu_, nullptr);
    ASSERT_EQ(menu_->buttons.size(), 4u) << "the shipped menu has four buttons";
  }
  void TearDown() override {
    // The base TearDown unloads once more, which then finds no scene.
    SceneManager::Unload();  // before the actions the menus point at
    actions_.clear();
    MeadowScene::TearDown();
  }

  // A world object next to the player, with actions of these conditions.
  Selectable* Object(const std::vector<bool>& can) {
    GameObject* go = SceneManager::Current()->CreateObject("Thing");
    go->transform().SetPosition(PlayerCharacter::Get()->transform().position() + glm::vec3(1, 0, 0));
    Selectable* s = go->AddComponent<Selectable>();
    for (size_t i = 0; i < can.size(); ++i) {
      // Titles restart at "Action 0" for each object, but actions_ keeps growing through the test,
      // so actions_[i] matches "Action i" only for the first object made.
      actions_.push_back(std::make_unique<FlagAction>("Action " + std::to_string(i), can[i]));
      s->actions.push_back(actions_.back().get());
    }
    return s;
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    // Reads the buttons in menu order and skips those that are switched off or hold no action.
    for (const auto& b : menu_->buttons)
      if (b && b->gameObject().activeSelf() && b->GetAction()) out.push_back(b->GetAction()->title);
    return out;
  }

  ActionSelector* menu_ = nullptr;
  std::vector<std::unique_ptr<FlagAction>> actions_;
};

using Titles = std::vector<std::string>;

// In the second case six actions are doable but there are four buttons, so actions 4 and 5 are
// dropped. In the third none is doable, and the menu still counts as visible, just without
// buttons.
TEST_F(ActionSelectorTest, ShowsTheDoableActionsInOrderUpToTheButtons) {
  const struct {
    std::vector<bool> can;
    Titles shown;
  } cases[] = {
      {{true, false, true, false, true}, {"Action 0", "Action 2", "Action 4"}},
      {{true, true, true, true, true, true}, {"Action 0", "Action 1", "Action 2", "Action 3"}},
      {{false, false}, {}},
  };
  for (const auto& c : cases) {
    Selectable* s = Object(c.can);
    menu_->Show(PlayerCharacter::Get(), s, s->transform().position());
    EXPECT_TRUE(menu_->IsVisible());
    EXPECT_EQ(Shown(), c.shown);
    menu_->Hide();
    // Hide makes the menu invisible at once, but its object stays active while it fades. The wait
    // lets the fade end, so the next case starts from a closed menu.
    Seconds(1.1f);
    EXPECT_FALSE(menu_->gameObject().activeSelf());
  }
}

TEST_F(ActionSelectorTest, UsingAnObjectOpensTheMenuThroughTheWorld) {
  Selectable* s = Object({true, true});
  // The menu is not called here: Use has to reach it by itself and pass on the object.
  s->Use(PlayerCharacter::Get(), s->transform().position());
  EXPECT_TRUE(menu_->IsVisible());
  EXPECT_EQ(menu_->GetSelectable(), s);
  EXPECT_EQ(Shown(), (Titles{"Action 0", "Action 1"}));
}

TEST_F(ActionSelectorTest, ShowingAgainForTheSameObjectChangesNothing) {
  Selectable* s = Object({true, true, false});
  menu_->Show(PlayerCharacter::Get(), s, s->transform().position());
  // The third action becomes doable while the menu is open. A second Show that rebuilt the buttons
  // would list "Action 2" as well.
  actions_[2]->can_ = true;
  menu_->Show(PlayerCharacter::Get(), s, s->transform().position());
  EXPECT_EQ(Shown(), (Titles{"Action 0", "Action 1"}));
}

TEST_F(ActionSelectorTest, ClosesOnWalkingAwayOnRightClickAndWhenTheObjectGoes) {
  Selectable* s = Object({true});
  PlayerCharacter* player = PlayerCharacter::Get();
  const glm::vec3 at = player->transform().position();
  menu_->Show(player, s, at);
  // The distance counts from the point given to Show, not from the object, which stands 1 unit
  // further along x. For a use range of 2 the limit is 2.4 and the player is put at 2.3, then at
  // 2.5; measured from the object that would be 1.3 and 1.5, and the menu would stay open both
  // times.
  player->transform().SetPosition(at + glm::vec3(1.15f * s->use_range, 0, 0));
  Frames(1);
  EXPECT_TRUE(menu_->IsVisible()) << "still within 1.2 x use range";
  player->transform().SetPosition(at + glm::vec3(1.25f * s->use_range, 0, 0));
  Frames(1);
  EXPECT_FALSE(menu_->IsVisible());

  // Back in range before the menu is opened again, so that distance cannot be what closes it in
  // the next two checks.
  player->transform().SetPosition(at);
  Frames(1);
  menu_->Show(player, s, at);
  ASSERT_NE(PlayerControlsMouse::Get(), nullptr);
  // Raises the event directly, without the pointer, and the menu must react with no frame in
  // between.
  PlayerControlsMouse::Get()->onRightClick.Invoke(at);
  EXPECT_FALSE(menu_->IsVisible());

  menu_->Show(player, s, at);
  // The object is freed here, so s must not be used below. The menu notices the loss on the next
  // frame.
  s->gameObject().scene().DestroyImmediate(&s->gameObject());
  Frames(1);
  EXPECT_FALSE(menu_->IsVisible());
}

TEST_F(ActionSelectorTest, ClickRunsTheActionOnlyWhenItStillHolds) {
  Selectable* s = Object({true, true});
  menu_->Show(PlayerCharacter::Get(), s, s->transform().position());
  // The condition fails after the button was filled, so the click has to ask again instead of
  // relying on what held at Show.
  actions_[1]->can_ = false;
  menu_->buttons[1]->OnClick();
  EXPECT_EQ(actions_[1]->done_, 0);
  EXPECT_FALSE(menu_->IsVisible()) << "the menu closes anyway";
  menu_->Show(PlayerCharacter::Get(), s, s->transform().position());
  menu_->buttons[0]->OnClick();
  EXPECT_EQ(actions_[0]->done_, 1);
}

TEST_F(ActionSelectorTest, ReopeningWhileClosingKeepsTheMenu) {
  Selectable* s = Object({true});
  menu_->Show(PlayerCharacter::Get(), s, s->transform().position());
  menu_->Hide();
  Seconds(0.5f);
  menu_->Show(PlayerCharacter::Get(), s, s->transform().position());
  // With the 0.5 s before it, this ends 1.3 s after Hide, later than the 1.1 s after which a
  // hidden menu is known to be inactive. A switch-off left over from that Hide would show here.
  Seconds(0.8f);
  EXPECT_TRUE(menu_->gameObject().activeSelf());
  EXPECT_TRUE(menu_->IsVisible());
}

TEST_F(ActionSelectorTest, ThePadPicksFromTheMenuAndBClosesIt) {
  Selectable* s = Object({true, true});
  menu_->Show(PlayerCharacter::Get(), s, s->transform().position());
  // The first press enters the menu on button 0 and the second moves to button 1, so "a" must run
  // the second action and leave the first alone.
  PressKey("Pad dpdown");
  PressKey("Pad dpdown");
  PressKey("Pad a");
  EXPECT_EQ(actions_[0]->done_, 0);
  EXPECT_EQ(actions_[1]->done_, 1);
  EXPECT_FALSE(menu_->IsVisible());
  menu_->Show(PlayerCharacter::Get(), s, s->transform().position());
  PressKey("Pad b");
  EXPECT_FALSE(menu_->IsVisible());
}

// The item menu lists the slot's item's actions whose condition holds, and a
// click cancels the selection before it runs.
TEST_F(ActionSelectorTest, ItemMenuFiltersTheItemsActions) {
  ActionSelectorUI* items = ActionSelectorUI::Get();
  ASSERT_NE(items, nullptr);
  auto* wood = dynamic_cast<ItemData*>(CraftData::Get("wood"));
  ASSERT_NE(wood, nullptr);
  wood->actions.clear();  // only this test's actions, not the shipped ones
  for (bool can : {false, true, true}) {
    // The size is read before the push, so the titles run from "Item 0" to "Item 2", and "Item 0"
    // is the one that cannot be done.
    actions_.push_back(std::make_unique<FlagAction>("Item " + std::to_string(actions_.size()), can));
    wood->actions.push_back(actions_.back().get());
  }
  PlayerData::Get()->AddItemAt("wood", 0, 2, 0);
  // Gives the bar time to refresh; until then the slot may not show the wood just added to the
  // record.
  Seconds(0.3f);
  ItemSlot* slot = InventoryBar::Get()->GetSlot(0);
  ASSERT_EQ(slot->GetItem(), wood);
  InventoryBar::Get()->OnClickSlotRight(0, slot->GetCraftable());
  EXPECT_TRUE(items->IsVisible());
  std::vector<std::string> shown;
  for (const auto& b : items->buttons)
    if (b && b->gameObject().activeSelf()) shown.push_back(b->GetAction()->title);
  EXPECT_EQ(shown, (Titles{"Item 1", "Item 2"}));

  // "Item 0" was filtered out, so the first button holds "Item 1", which is actions_[1].
  items->buttons[0]->OnClick();
  EXPECT_EQ(actions_[1]->done_, 1);
  EXPECT_FALSE(items->IsVisible());
  EXPECT_EQ(TheUI::Get()->GetSelectedItemSlot(), nullptr);
  // The wood definition lives until the asset database is cleared, which comes after actions_ is
  // freed in TearDown, so it must not keep these pointers.
  wood->actions.clear();
}

}  // namespace
}  // namespace hollowfen::test
