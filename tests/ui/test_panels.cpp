// Panels and item slots: fades, click timing, what a slot shows, bars that
// roll, the attribute bar and the clock.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/ui_button.h"
#include "ui/attribute_bar.h"
#include "ui/black_panel.h"
#include "ui/hud_fixture.h"
#include "ui/progress_bar.h"
#include "ui/read_panel.h"
#include "ui/time_clock_ui.h"
#include "ui/ui_panel.h"

namespace hollowfen::testing_hud {
namespace {

// Exercises panels, item slots, bars and the clock as small objects built by hand, without loading
// a map. A test wires up the component's fields, changes its state or feeds it input, steps time
// with Frame or Wait, and reads back what would be drawn. Many results appear only after a frame,
// so the order of change, frame and check matters. The slot click tests record callbacks in a
// shared list that is emptied at each check, while the attribute and clock tests supply game
// values through HudLinks or the record.
class PanelTest : public HudTest {
 protected:
  template <typename P = UIPanel> P* MakePanel(const std::string& name) {
    GameObject* go = Rect(name, nullptr, {0, 0}, {200, 200});
    go->AddComponent<CanvasGroup>();
    return go->AddComponent<P>();
  }
};

TEST_F(PanelTest, ShowFadesInHideFadesOutThenSwitchesOff) {
  UIPanel* panel = MakePanel("Pause");
  int shows = 0, hides = 0;
  panel->onShow.AddListener([&] { ++shows; });
  panel->onHide.AddListener([&] { ++hides; });
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 0.0f);

  panel->Show();
  Wait(0.25f);
  // The default fade covers two units of alpha a second, so a quarter of a second gives 0.5 and a
  // full fade takes half a second.
  EXPECT_NEAR(panel->GetAlpha(), 0.5f, 1e-4f);
  Wait(0.5f);
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 1.0f);

  panel->Hide();
  Wait(0.25f);
  EXPECT_TRUE(panel->gameObject().activeSelf());
  // Showing during the fade-out turns it round without switching off.
  panel->SetVisible(true);
  Wait(0.1f);
  // The fade-out had come down to 0.5 when it was turned round; 0.1 s at two units a second adds
  // 0.2, which makes 0.7 and shows that the fade resumes from where it was.
  EXPECT_NEAR(panel->GetAlpha(), 0.7f, 1e-4f);
  panel->Toggle();
  // From 0.7 the fade-out needs 0.35 s, so half a second covers both the fade and the switch-off.
  Wait(0.5f);
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_FALSE(panel->IsVisible());
  // The two shows are Show and SetVisible(true), the two hides are Hide and Toggle: the events
  // count changes of the target state, not completed fades.
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(hides, 2);

  // Setting the state it already has does nothing.
  panel->SetVisible(false);
  EXPECT_EQ(hides, 2);
  // Show switches it back on.
  panel->Show(true);
  EXPECT_TRUE(panel->gameObject().activeSelf());
  // Passing true skips the fade: alpha is full although no frame has run since the call.
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 1.0f);
}

TEST_F(PanelTest, ZeroSpeedHidesAtOnceAndSwitchesOffNextFrame) {
  UIPanel* panel = MakePanel("Flash");
  // A speed of zero means no fade at all, so alpha jumps to its end value inside Show and Hide.
  // Only the switching off is left to the next frame's update, which is why the object is still
  // active right after Hide.
  panel->display_speed = 0;
  panel->Show();
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 1.0f);
  Frame();
  panel->Hide();
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 0.0f);
  EXPECT_TRUE(panel->gameObject().activeSelf());
  Frame();
  EXPECT_FALSE(panel->gameObject().activeSelf());
}

TEST_F(PanelTest, BlackPanelAndReadPanel) {
  auto* black = MakePanel<BlackPanel>("Black");
  auto* line = Rect("Line", &black->gameObject(), {0, 0}, {200, 20})->AddComponent<UIText>();
  black->text = line;
  ASSERT_EQ(BlackPanel::Get(), black);
  black->ShowText("Loading", true);
  EXPECT_EQ(line->text, "Loading");
  EXPECT_FLOAT_EQ(black->GetAlpha(), 1.0f);
  black->Hide(true);
  // An instant hide also clears the text, so an old message cannot turn up the next time the panel
  // is shown.
  EXPECT_EQ(line->text, "");

  auto* read = MakePanel<ReadPanel>("Read");
  read->title = Rect("Title", &read->gameObject(), {0, 0}, {200, 20})->AddComponent<UIText>();
  read->desc = Rect("Desc", &read->gameObject(), {0, 20}, {200, 100})->AddComponent<UIText>();
  // The button covers x 50 to 150 and y 150 to 190 in the panel, which stands at the origin, so
  // the press at (100, 170) further down lands on its centre.
  GameObject* ok = Rect("OK", &read->gameObject(), {50, 150}, {100, 40});
  ok->AddComponent<UIImage>();
  ok->AddComponent<UIButton>()->command = "ClickOK";
  ASSERT_EQ(ReadPanel::Get(), read);
  read->ShowPanel("Old map", "An island to the east.");
  Wait(0.6f);
  EXPECT_EQ(read->title->text, "Old map");
  EXPECT_EQ(read->desc->text, "An island to the east.");
  EXPECT_TRUE(read->IsVisible());

  // The OK button closes it.
  Frame([] {
    Input::PointerMove(100, 170);
    Input::Button(0, true);
  });
  Release();
  // IsVisible reports the target state and turns false with the click; the object itself stays
  // active until the fade-out has finished, hence the further wait.
  EXPECT_FALSE(read->IsVisible());
  Wait(0.6f);
  EXPECT_FALSE(read->gameObject().activeSelf());
}

// ---------------------------------------------------------------- slot clicks

class SlotClickTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    slot_ = MakeSlot("Slot", nullptr, {100, 100});
    slot_->type = ItemSlotType::Inventory;
    // Builds a listener that ignores the item it is given and appends its own label, so one list
    // holds the kinds of event in the order they fired.
    auto log = [this](const char* what) { return [this, what](const CraftData*) { events_.push_back(what); }; };
    slot_->onClick.AddListener(log("click"));
    slot_->onClickDouble.AddListener(log("double"));
    slot_->onClickRight.AddListener(log("right"));
    slot_->onClickLong.AddListener(log("long"));
    slot_->onPressKey.AddListener(log("key"));
    Frame();
  }
  // A short tap, then a pause; `gap` counts from this tap's press.
  void Tap(float gap, int button = 0) {
    Press(slot_, button);
    Release(button);
    // Press and Release use up a frame each, so two frames come off the pause and the next Tap's
    // press falls gap seconds after this one's.
    Wait(gap - 2 * kDt);
  }
  // Hands over the list and leaves it empty, so each check sees only what happened since the one
  // before.
  std::vector<std::string> Events() { return std::exchange(events_, {}); }

  ItemSlot* slot_ = nullptr;
  std::vector<std::string> events_;
};

// A gap of 0.2 s makes the second press a double click, while 0.4 s makes it a new single click.
// The first press of a pair reports "click" at once without waiting to see whether another
// follows, so a double click yields "click" and then "double".
TEST_F(SlotClickTest, DoubleClicksNeedTwoPressesWithinThreeTenths) {
  Tap(0.2f);
  Tap(1.0f);
  EXPECT_EQ(Events(), (std::vector<std::string>{"click", "double"}));

  Tap(0.4f);
  Tap(1.0f);
  EXPECT_EQ(Events(), (std::vector<std::string>{"click", "click"}));

  // A third quick press after a double click is a single click again.
  Tap(0.2f);
  Tap(0.15f);
  Tap(1.0f);
  // The double click uses up both presses. The third comes 0.15 s after the second, well inside
  // the window, yet it starts a new count instead of forming another double.
  EXPECT_EQ(Events(), (std::vector<std::string>{"click", "double", "click"}));

  // Other buttons: right click reports itself; the middle one nothing.
  Tap(0.2f, 1);
  Tap(1.0f, 2);
  EXPECT_EQ(Events(), (std::vector<std::string>{"right"}));
}

TEST_F(SlotClickTest, LongPressReportsOncePastHalfASecond) {
  Press(slot_);
  Wait(0.4f);
  // The click is reported while the button is still down, so a long press yields a click first and
  // "long" later.
  EXPECT_EQ(Events(), (std::vector<std::string>{"click"}));
  EXPECT_TRUE(slot_->is_holding);
  Wait(0.2f);
  // The button has now been held for about 0.6 s. The event fires during the hold, not on release,
  // and can_click drops so that the rest of the same press reports nothing more.
  EXPECT_EQ(Events(), (std::vector<std::string>{"long"}));
  EXPECT_FALSE(slot_->can_click);
  Wait(1.0f);
  Release();
  EXPECT_TRUE(Events().empty());

  // Leaving the slot ends the press: no long press then.
  Wait(0.5f);
  Press(slot_);
  // The pointer goes far outside the slot while the button stays down; the following second is
  // twice the time a long press needs.
  Frame([] { Input::PointerMove(1000, 600); });
  Wait(1.0f);
  Release();
  EXPECT_EQ(Events(), (std::vector<std::string>{"click"}));
}

TEST_F(SlotClickTest, DigitKeysAnswerInventorySlotsZeroToNine) {
  struct Case {
    int index;
    const char* key;
    bool answers;
  };
  // The key is the index plus one, with "0" standing for index 9. Index 9 with "1" guards against
  // matching the first digit of 10, and index 12 with "3" against counting round in tens, since 12
  // leaves 2 and would then answer "3".
  const Case cases[] = {{0, "1", true}, {8, "9", true}, {9, "0", true}, {9, "1", false}, {12, "3", false}};
  for (const Case& c : cases) {
    slot_->index = c.index;
    Key(c.key);
    EXPECT_EQ(Events().size(), c.answers ? 1u : 0u) << "index " << c.index << " key " << c.key;
  }
  // The index returns to 0, which "1" would match, so the slot type is the only thing left that
  // can keep it silent.
  slot_->index = 0;
  slot_->type = ItemSlotType::Equipment;
  Key("1");
  EXPECT_TRUE(Events().empty());
}

// ---------------------------------------------------------------- slot display

TEST_F(PanelTest, SlotShowsCountDurabilityAndSpoilage) {
  ItemSlot* slot = MakeSlot("Slot", nullptr, {0, 0});
  Frame();
  ItemData* berry = Define("berry", ItemType::Consumable);
  berry->durability_type = DurabilityType::Spoilage;
  berry->durability = 100;
  ItemData* axe = Define("axe", ItemType::Equipment, 1, EquipSlot::Hand);
  axe->durability_type = DurabilityType::UsageCount;
  axe->durability = 50;
  const glm::vec4 red = HudLinks::FilterRed(), yellow = HudLinks::FilterYellow();

  struct Case {
    const ItemData* item;
    int quantity;
    float durability;
    const char* value;
    const char* dura;
    bool filter;
    glm::vec4 filter_color;
  };
  // Durability text is a share of the item's own maximum: the axe at 40 of 50 reads 80%, and at
  // its full 50 shows nothing. The berry at 80% stays blank because spoilage appears only once it
  // is lower. The filter is yellow at 35% and 21% and red from 20%, so 20 belongs to red. A count
  // appears only above one.
  const Case cases[] = {
      {berry, 1, 100, nullptr, nullptr, false, {}}, {berry, 2, 100, "2", nullptr, false, {}},
      {berry, 3, 80, "3", nullptr, false, {}},  // spoiling but fresh: no durability shown
      {berry, 1, 45, nullptr, "45%", false, {}},    {berry, 1, 35, nullptr, "35%", true, yellow},
      {berry, 1, 21, nullptr, "21%", true, yellow}, {berry, 1, 20, nullptr, "20%", true, red},
      {axe, 1, 40, nullptr, "80%", false, {}},      {axe, 1, 50, nullptr, nullptr, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item->id << " x" << c.quantity << " @" << c.durability);
    slot->SetSlot(c.item, c.quantity, c.durability, false);
    EXPECT_TRUE(slot->icon->enabled());
    EXPECT_EQ(slot->icon->sprite, "Icons/" + c.item->id + ".png");
    EXPECT_FALSE(slot->default_icon->enabled());
    EXPECT_EQ(slot->value->enabled(), c.value != nullptr);
    // The text is compared only when the label should be on, because what a disabled label still
    // holds does not matter.
    if (c.value) {
      EXPECT_EQ(slot->value->text, c.value);
    }
    EXPECT_EQ(slot->dura->enabled(), c.dura != nullptr);
    if (c.dura) {
      EXPECT_EQ(slot->dura->text, c.dura);
    }
    EXPECT_EQ(slot->filter->enabled(), c.filter);
    if (c.filter) {
      EXPECT_EQ(slot->filter->color, c.filter_color);
    }
  }

  slot->SetSlot(axe, 1, 50, true);
  EXPECT_TRUE(slot->IsSelected());
  EXPECT_TRUE(slot->title->enabled());
  EXPECT_EQ(slot->title->text, "The axe");
  EXPECT_EQ(slot->GetItem(), axe);

  // Without an item the quantity and the selected flag are ignored: the slot reports zero although
  // 5 was passed, and it cannot be selected.
  slot->SetSlot(nullptr, 5, 5, true);
  EXPECT_EQ(slot->GetCraftable(), nullptr);
  EXPECT_EQ(slot->GetQuantity(), 0);
  EXPECT_FALSE(slot->icon->enabled());
  EXPECT_FALSE(slot->IsSelected());
  EXPECT_TRUE(slot->default_icon->enabled());
  slot->SelectSlot();  // nothing to highlight
  EXPECT_FALSE(slot->IsSelected());

  // Custom content has no item behind it, yet the slot counts as holding one and shows its title
  // when selected.
  slot->SetSlotCustom("", "Campfire", true);
  EXPECT_FALSE(slot->icon->enabled());
  EXPECT_EQ(slot->GetQuantity(), 1);
  EXPECT_TRUE(slot->title->enabled());
  slot->Hide();
  EXPECT_FALSE(slot->gameObject().activeSelf());
  // Filling a hidden slot switches its object back on, so callers need no separate Show.
  slot->SetSlot(berry, 1, 100, false);
  EXPECT_TRUE(slot->gameObject().activeSelf());
}

TEST_F(PanelTest, GainAnimationPlaysWhenTheContentChanges) {
  std::vector<std::string> triggers;
  HudLinks::Get().animate_trigger = [&](GameObject& go, const std::string& t) {
    triggers.push_back(go.name + " " + t);
  };
  ItemSlot* slot = MakeSlot("Slot", nullptr, {0, 0});
  const ItemData* wood = Define("wood");
  const ItemData* stone = Define("stone");
  slot->SetSlot(wood, 2, 0, false);
  slot->SetSlot(wood, 2, 0, true);  // same thing, same count
  slot->SetSlot(wood, 3, 0, false);
  slot->SetSlot(stone, 3, 0, false);
  slot->SetSlot(nullptr, 0, 0, false);
  // Five calls give three triggers: empty to wood, two to three wood, and wood to stone. A change
  // of selection alone does not play the animation, and neither does emptying the slot.
  EXPECT_EQ(triggers, (std::vector<std::string>{"Slot Gain", "Slot Gain", "Slot Gain"}));
}

// ---------------------------------------------------------------- bars and clock

TEST_F(PanelTest, ProgressBarJumpsOrRollsInTwoSeconds) {
  GameObject* go = Rect("Bar", nullptr, {0, 0}, {100, 10});
  auto* fill = go->AddComponent<UIImage>();
  fill->fill_method = UIFillMethod::Horizontal;
  auto* text = Rect("Text", go, {0, 0}, {100, 10})->AddComponent<UIText>();
  auto* bar = go->AddComponent<ProgressBar>();
  bar->bar_fill = fill;
  bar->bar_text = text;

  bar->SetValue(100);
  Frame();
  EXPECT_FLOAT_EQ(fill->fill_amount, 1.0f);
  EXPECT_EQ(text->text, "100");

  // The roll from 100 to 50 is spread evenly over two seconds, so after one second the value is
  // 75. The value itself moves, not just the fill, so readers of current_value see the steps
  // between.
  bar->SetValueRoll(50);
  Wait(1.0f);
  EXPECT_EQ(bar->current_value, 75);
  EXPECT_NEAR(fill->fill_amount, 0.75f, 1e-4f);
  Wait(1.0f);
  EXPECT_EQ(bar->current_value, 50);
  EXPECT_EQ(text->text, "50");
  Wait(0.5f);
  // Once the target is reached, further time must not carry the value past it.
  EXPECT_EQ(bar->current_value, 50);

  bar->SetMin(50);
  bar->SetMax(150);
  bar->SetValue(75);
  Frame();
  // The fill is the value's place between the limits, (75 - 50) / (150 - 50) = 0.25, not its share
  // of the maximum.
  EXPECT_NEAR(fill->fill_amount, 0.25f, 1e-5f);
}

TEST_F(PanelTest, AttributeBarFollowsThePlayer) {
  GameObject* go = Rect("Hunger", nullptr, {0, 0}, {100, 10});
  // The object stays inactive until the fill and the attribute are assigned, so its components do
  // not start half wired.
  go->SetActive(false);
  auto* fill = go->AddComponent<UIImage>();
  auto* bar = go->AddComponent<ProgressBar>();
  bar->bar_fill = fill;
  go->AddComponent<AttributeBar>()->attribute = AttributeType::Hunger;
  go->SetActive(true);

  Frame();  // no player: the bar stays as it is
  EXPECT_EQ(bar->max_value, 100);
  EXPECT_EQ(bar->current_value, 0);

  auto& links = HudLinks::Get();
  links.player_exists = [] { return true; };
  // Both numbers are exact halves, so rounding halves upward would give 121 and 61. Other
  // attributes return zero, which would expose a bar that asked for the wrong one.
  links.attribute_max = [](AttributeType t) { return t == AttributeType::Hunger ? 120.5f : 0.0f; };
  links.attribute_value = [](AttributeType t) { return t == AttributeType::Hunger ? 60.5f : 0.0f; };
  Frame();
  EXPECT_EQ(bar->max_value, 120);  // halves to even
  EXPECT_EQ(bar->current_value, 60);
  Frame();  // the bar was created first, so it fills from the new values a frame later
  EXPECT_NEAR(fill->fill_amount, 0.5f, 1e-5f);
}

TEST_F(PanelTest, ClockShowsDayTimeAndAFillThatTurnsAtNoon) {
  GameObject* go = Rect("Clock", nullptr, {0, 0}, {100, 100});
  go->SetActive(false);
  auto* clock = go->AddComponent<TimeClockUI>();
  clock->day_txt = Rect("Day", go, {0, 0}, {100, 20})->AddComponent<UIText>();
  clock->time_txt = Rect("Time", go, {0, 20}, {100, 20})->AddComponent<UIText>();
  clock->clock_fill = go->AddComponent<UIImage>();
  go->SetActive(true);

  struct Case {
    float t;
    const char* text;
    float fill;
    bool clockwise;
  };
  // Up to and including noon the fill is the hour over 12 and turns clockwise; after noon it is
  // one minus the hours past noon over 12 and turns the other way. At 13.5 that is 1 - 1.5 / 12 =
  // 0.875. The time text turns the fraction into minutes, so 0.25 becomes 15, and the hour is not
  // padded.
  const Case cases[] = {{18.5f, "18:30", 1.0f - 6.5f / 12.0f, false},
                        {6.0f, "6:00", 0.5f, true},
                        {12.0f, "12:00", 1.0f, true},
                        {13.5f, "13:30", 0.875f, false},
                        {0.25f, "0:15", 0.25f / 12, true}};
  record_->day = 3;
  for (const Case& c : cases) {
    record_->day_time = c.t;
    Frame();
    EXPECT_EQ(clock->time_txt->text, c.text);
    EXPECT_NEAR(clock->clock_fill->fill_amount, c.fill, 1e-5f) << c.t;
    EXPECT_EQ(clock->clock_fill->fill_clockwise, c.clockwise) << c.t;
  }
  EXPECT_EQ(clock->day_txt->text, "DAY 3");
}

}  // namespace
}  // namespace hollowfen::testing_hud
