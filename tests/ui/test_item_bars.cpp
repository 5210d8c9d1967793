// The inventory, equipment and storage bars, driven by clicks through the
// pointer on a real canvas, checked against the player record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "actions/m_action.h"
#include "data/group_data.h"
#include "platform/asset_database.h"
#include "platform/canvas/canvas_group.h"
#include "platform/template.h"
#include "save/unique_id.h"
#include "support/test_dir.h"
#include "ui/equip_bar.h"
#include "ui/hud_fixture.h"
#include "ui/inventory_bar.h"
#include "ui/item_selection.h"
#include "ui/storage_bar.h"
#include "world/selectable.h"

namespace hollowfen::testing_hud {
namespace {

constexpr int kHand = 0;

// A merge action that only notes what it was run on.
class CutAction : public MAction {
 public:
  std::vector<std::string>* runs = nullptr;
  void DoAction(PlayerCharacter*, SlotView* slot, SlotView* other) const override {
    runs->push_back(slot->GetItem()->id + " on " + other->GetItem()->id);
  }
  void DoAction(PlayerCharacter*, SlotView* slot, Selectable* select) const override {
    runs->push_back(slot->GetItem()->id + " on the " + select->gameObject().name);
  }
  using MAction::DoAction;
};

class BarTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    Define("berry", ItemType::Consumable, 20);
    Define("stone");
    Define("knife");
    Define("sword", ItemType::Equipment, 1, EquipSlot::Hand);
    Define("axe", ItemType::Equipment, 5, EquipSlot::Hand);
    Define("helmet", ItemType::Equipment, 1, EquipSlot::Head);
    HudLinks::Get().listen_world_right_click = [this](Component*, std::function<void()> f) {
      world_right_click_.push_back(std::move(f));
    };

    inventory_ = MakeBar<InventoryBar>("Inventory", 15, {10, 600});
    equip_ = MakeBar<EquipBar>("Equip", 4, {1000, 520});
    storage_ = MakeBar<StorageBar>("Storage", 6, {410, 210});
    Wait(0.2f);
  }

  // A bar of `count` slots in a row from `first`, woken once its slots are set.
  template <typename Bar> Bar* MakeBar(const std::string& name, int count, glm::vec2 first) {
    GameObject* go = scene_->CreateObject(name, &canvas_->gameObject());
    go->SetActive(false);
    if constexpr (std::is_same_v<Bar, StorageBar>) go->AddComponent<CanvasGroup>();
    Bar* bar = go->AddComponent<Bar>();
    for (int i = 0; i < count; ++i)
      bar->slots.emplace_back(MakeSlot(name + std::to_string(i), go, first + glm::vec2(60.0f * i, 0.0f)));
    go->SetActive(true);
    return bar;
  }

  // A click, then long enough for a refresh and for no double click.
  void Click(ItemBar* bar, int slot) {
    Press(bar->GetSlot(slot));
    Release();
    Wait(0.4f);
  }

  static std::string Describe(const InventoryItemRef& s) {
    if (!s) return "-";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s x%d", s->item_id.c_str(), s->quantity);
    return buf;
  }
  std::string Inv(int slot) const { return Describe(record_->GetItemSlot(slot)); }
  std::string Worn(int eslot) const { return Describe(record_->GetEquippedItemSlot(eslot)); }
  std::string Box(int slot) const {
    return Describe(PlayerData::GetStoredItemSlot(record_->GetStoredData("chest").get(), slot));
  }
  void Refresh() { Wait(0.2f); }

  InventoryBar* inventory_ = nullptr;
  EquipBar* equip_ = nullptr;
  StorageBar* storage_ = nullptr;
  std::vector<std::function<void()>> world_right_click_;
  std::vector<std::string> runs_;
};

TEST_F(BarTest, SelectingThenClickingAStackOfTheSameItemCombinesThem) {
  record_->AddItemAt("berry", 0, 5, 0);
  record_->AddItemAt("berry", 3, 10, 0);
  Refresh();
  std::vector<ItemSlot*> picked;
  inventory_->onClickSlot.AddListener([&](ItemSlot* s) { picked.push_back(s); });

  Click(inventory_, 0);
  EXPECT_EQ(inventory_->GetSelectedSlotIndex(), 0);
  EXPECT_EQ(picked, (std::vector<ItemSlot*>{inventory_->GetSlot(0)}));
  EXPECT_TRUE(inventory_->GetSlot(0)->IsSelected());
  Click(inventory_, 3);
  EXPECT_EQ(Inv(3), "berry x15");
  EXPECT_EQ(Inv(0), "-");
  EXPECT_FALSE(inventory_->HasSlotSelected());

  // Over the limit nothing moves and the selection stays.
  record_->AddItemAt("berry", 3, 2, 0);
  record_->AddItemAt("berry", 0, 5, 0);
  Refresh();
  Click(inventory_, 0);
  Click(inventory_, 3);
  EXPECT_EQ(Inv(0), "berry x5");
  EXPECT_EQ(Inv(3), "berry x17");
  EXPECT_EQ(inventory_->GetSelectedSlotIndex(), 0);
  // Clicking the selected slot again lets it go.
  Click(inventory_, 0);
  EXPECT_FALSE(inventory_->HasSlotSelected());
  EXPECT_FALSE(inventory_->GetSlot(0)->IsSelected());
}

TEST_F(BarTest, DifferentItemsOrAnEmptySlotSwapPlaces) {
  record_->AddItemAt("sword", 0, 1, 0);
  record_->AddItemAt("stone", 1, 3, 0);
  Refresh();
  Click(inventory_, 0);
  Click(inventory_, 5);
  EXPECT_EQ(Inv(5), "sword x1");
  EXPECT_EQ(Inv(0), "-");
  Click(inventory_, 5);
  Click(inventory_, 1);
  EXPECT_EQ(Inv(1), "sword x1");
  EXPECT_EQ(Inv(5), "stone x3");
  EXPECT_FALSE(inventory_->HasSlotSelected());

  // Clicking an empty slot with nothing selected selects nothing.
  Click(inventory_, 9);
  EXPECT_FALSE(inventory_->HasSlotSelected());
}

TEST_F(BarTest, EquipBarEquipsSwapsAndUnequips) {
  record_->AddItemAt("axe", 0, 1, 0);
  record_->EquipItem(kHand, "sword", 0);
  Refresh();
  EXPECT_EQ(equip_->GetSlot(kHand)->GetItem()->id, "sword");
  EXPECT_TRUE(equip_->GetSlot(kHand)->is_equip);

  // A stack of two axes does not change places with the sword; the selection still goes.
  record_->AddItemAt("axe", 2, 2, 0);
  Refresh();
  Click(inventory_, 2);
  Click(equip_, kHand);
  EXPECT_EQ(Worn(kHand), "sword x1");
  EXPECT_EQ(Inv(2), "axe x2");
  EXPECT_EQ(GetSelectedItemSlot(), nullptr);

  // One axe does.
  Click(inventory_, 0);
  Click(equip_, kHand);
  EXPECT_EQ(Worn(kHand), "axe x1");
  EXPECT_EQ(Inv(0), "sword x1");
  EXPECT_EQ(GetSelectedItemSlot(), nullptr);

  // The worn axe goes to an empty inventory slot.
  Click(equip_, kHand);
  EXPECT_EQ(equip_->GetSelectedSlotIndex(), kHand);
  Click(inventory_, 6);
  EXPECT_EQ(Inv(6), "axe x1");
  EXPECT_EQ(Worn(kHand), "-");

  // A helmet goes into the hand position: the clicked position decides.
  record_->AddItemAt("helmet", 4, 1, 0);
  Refresh();
  Click(inventory_, 4);
  Click(equip_, kHand);
  EXPECT_EQ(Worn(kHand), "helmet x1");
  EXPECT_EQ(Inv(4), "-");

  // Something that is not equipment is not worn: the click selects the worn helmet instead.
  record_->AddItemAt("stone", 7, 1, 0);
  Refresh();
  Click(inventory_, 7);
  Click(equip_, kHand);
  EXPECT_EQ(Worn(kHand), "helmet x1");
  EXPECT_EQ(equip_->GetSelectedSlotIndex(), kHand);
  EXPECT_FALSE(inventory_->HasSlotSelected());
}

TEST_F(BarTest, MergeActionsRunWithTheirOwnerAsTheActingSlot) {
  GroupData sharpenable;
  CutAction cut;
  cut.merge_target = &sharpenable;
  cut.runs = &runs_;
  ItemData::Get("knife")->actions.push_back(&cut);
  ItemData::Get("stone")->groups.push_back(&sharpenable);
  record_->AddItemAt("knife", 0, 1, 0);
  record_->AddItemAt("stone", 1, 1, 0);
  Refresh();

  Click(inventory_, 1);  // the stone, then the knife: the clicked item's action
  Click(inventory_, 0);
  Click(inventory_, 0);  // the knife, then the stone: the selected item's action
  Click(inventory_, 1);
  EXPECT_EQ(runs_, (std::vector<std::string>{"knife on stone", "knife on stone"}));
  EXPECT_EQ(GetSelectedItemSlot(), nullptr);
  EXPECT_EQ(Inv(0), "knife x1");

  // When the other item is not of the action's group the two just swap.
  ItemData::Get("stone")->groups.clear();
  Click(inventory_, 1);
  Click(inventory_, 0);
  EXPECT_EQ(runs_.size(), 2u);
  EXPECT_EQ(Inv(0), "stone x1");
}

TEST_F(BarTest, KeysRightClicksAndWorldClicks) {
  SAction eat;
  ItemData::Get("berry")->actions.push_back(&eat);
  record_->AddItemAt("berry", 0, 3, 0);
  record_->AddItemAt("stone", 1, 1, 0);
  Refresh();
  std::vector<std::string> menu;
  auto& links = HudLinks::Get();
  links.show_item_actions = [&](ItemSlot& s) { menu.push_back("show " + std::to_string(s.index)); };
  links.hide_item_actions = [&] { menu.push_back("hide"); };

  // The key "1" clicks slot 0: once to select, again to let go.
  Key("1");
  Refresh();
  EXPECT_EQ(inventory_->GetSelectedSlotIndex(), 0);
  Key("1");
  Refresh();
  EXPECT_FALSE(inventory_->HasSlotSelected());

  // A right click opens the menu of an item with actions; clicking that slot closes it.
  std::vector<ItemSlot*> right;
  inventory_->onRightClickSlot.AddListener([&](ItemSlot* s) { right.push_back(s); });
  menu.clear();
  Press(inventory_->GetSlot(0), 1);
  Release(1);
  Refresh();
  EXPECT_EQ(inventory_->selected_right_slot, 0);
  EXPECT_TRUE(inventory_->GetSlot(0)->IsSelected());
  Click(inventory_, 0);
  EXPECT_EQ(menu, (std::vector<std::string>{"hide", "show 0", "hide"}));
  EXPECT_EQ(inventory_->selected_right_slot, -1);
  EXPECT_FALSE(inventory_->HasSlotSelected());

  // A double click selects on its first press, then opens the menu (nothing
  // for a stone, which has no actions) and clears the selection.
  Press(inventory_->GetSlot(1));
  Release();
  Press(inventory_->GetSlot(1));
  Release();
  Refresh();
  EXPECT_EQ(right, (std::vector<ItemSlot*>{inventory_->GetSlot(0), inventory_->GetSlot(1)}));
  EXPECT_FALSE(inventory_->HasSlotSelected());
  EXPECT_EQ(inventory_->selected_right_slot, -1);

  // A right click in the world clears the selections.
  ASSERT_EQ(world_right_click_.size(), 3u);
  Click(inventory_, 1);
  ASSERT_TRUE(inventory_->HasSlotSelected());
  for (auto& f : world_right_click_) f();
  EXPECT_FALSE(inventory_->HasSlotSelected());
}

TEST_F(BarTest, StorageWindowMovesItemsAndClosesOutOfRange) {
  record_->AddStoredItemAt("chest", "berry", 1, 4, 0);
  record_->AddStoredItemAt("chest", "sword", 2, 1, 0);
  record_->AddItemAt("berry", 3, 5, 0);
  EXPECT_FALSE(storage_->gameObject().activeSelf());
  storage_->ShowStorage("chest", 4);
  Wait(0.6f);
  EXPECT_FLOAT_EQ(storage_->GetAlpha(), 1.0f);
  EXPECT_EQ(storage_->GetSlot(1)->GetQuantity(), 4);
  EXPECT_TRUE(storage_->GetSlot(3)->gameObject().activeSelf());
  EXPECT_FALSE(storage_->GetSlot(4)->gameObject().activeSelf());  // past the box's size

  // Box to inventory, inventory to box, a stack onto a stack of the box.
  Click(storage_, 1);
  Click(inventory_, 2);
  EXPECT_EQ(Inv(2), "berry x4");
  EXPECT_EQ(Box(1), "-");
  Click(inventory_, 3);
  Click(storage_, 0);
  EXPECT_EQ(Box(0), "berry x5");
  EXPECT_EQ(Inv(3), "-");
  Click(inventory_, 2);
  Click(storage_, 0);
  EXPECT_EQ(Box(0), "berry x9");
  EXPECT_EQ(Inv(2), "-");

  // Worn straight from the box.
  Click(storage_, 2);
  Click(equip_, kHand);
  EXPECT_EQ(Worn(kHand), "sword x1");
  EXPECT_EQ(Box(2), "-");

  // Walking off: beyond 1.2 x the use range the window closes within 0.1 s.
  glm::vec3 player(2.3f, 0, 0);
  auto& links = HudLinks::Get();
  links.player_exists = [] { return true; };
  links.player_position = [&] { return player; };
  GameObject* chest = scene_->CreateObject("Chest");
  chest->SetActive(false);
  chest->AddComponent<UniqueID>()->unique_id = "chest";
  chest->AddComponent<Selectable>()->use_range = 2.0f;
  chest->SetActive(true);
  Click(storage_, 0);
  EXPECT_TRUE(storage_->IsVisible());
  player.x = 2.5f;
  Wait(0.15f);
  EXPECT_FALSE(storage_->IsVisible());
  EXPECT_EQ(storage_->GetStorageUID(), "");
  EXPECT_FALSE(storage_->HasSlotSelected());
}

// The window lets go of its box as it starts to fade out; a click on it in
// those moments must not take the stack away with nowhere to put it.
TEST_F(BarTest, StackingIntoAFadingStorageWindowLosesNothing) {
  record_->AddStoredItemAt("chest", "berry", 0, 2, 0);
  record_->AddItemAt("berry", 3, 5, 0);
  record_->AddItemAt("stone", 4, 1, 0);
  storage_->ShowStorage("chest", 4);
  Wait(0.6f);
  for (int from : {3, 4}) {  // onto the same item, and onto another one
    Click(inventory_, from);
    storage_->Hide(false);
    ASSERT_TRUE(storage_->gameObject().activeSelf());  // still fading
    Press(storage_->GetSlot(0));
    Release();
    EXPECT_EQ(Inv(3), "berry x5") << from;
    EXPECT_EQ(Inv(4), "stone x1") << from;
    EXPECT_EQ(Box(0), "berry x2") << from;
    inventory_->CancelSelection();
    Wait(1.0f);
    storage_->ShowStorage("chest", 4);
    Wait(0.6f);
  }
}

// A world object is used with the worn item, else the inventory's; what is
// selected in a box window is not in the player's hands.
TEST_F(BarTest, AWorldObjectIsUsedWithTheEquippedOrTheInventoryItemNotTheBoxs) {
  GroupData sharpenable;
  CutAction cut;
  cut.merge_target = &sharpenable;
  cut.runs = &runs_;
  ItemData::Get("knife")->actions.push_back(&cut);
  GameObject* whetstone = scene_->CreateObject("Whetstone");
  whetstone->SetActive(false);
  whetstone->AddComponent<Selectable>()->groups = {&sharpenable};
  whetstone->SetActive(true);
  Selectable* select = whetstone->GetComponent<Selectable>();
  record_->AddStoredItemAt("chest", "knife", 0, 1, 0);
  record_->AddItemAt("knife", 2, 1, 0);
  storage_->ShowStorage("chest", 4);
  Wait(0.6f);

  Click(storage_, 0);
  ASSERT_EQ(GetSelectedItemSlot(), storage_->GetSlot(0));
  select->Use(nullptr, glm::vec3(0.0f));
  EXPECT_TRUE(runs_.empty());

  storage_->CancelSelection();
  Click(inventory_, 2);
  select->Use(nullptr, glm::vec3(0.0f));
  EXPECT_EQ(runs_, std::vector<std::string>{"knife on the Whetstone"});
}

// Content builds a bar and its slots: every part found by its path.
TEST(HudContent, TemplatesBuildABarWithItsSlots) {
  const testing_support::TestDir dir;
  const std::filesystem::path root = dir / "content";
  std::filesystem::create_directories(root / "Templates");
  std::ofstream(root / "Templates" / "slot.json") << R"({
    "name": "Slot",
    "components": [{"type": "UIRect", "size_delta": [64, 64]}, {"type": "UIImage", "color": "#202020c0"},
                   {"$type": "ItemSlot", "icon": "Icon", "value": "Count", "highlight": "Glow"}],
    "children": [{"name": "Icon", "components": [{"type": "UIRect"}, {"type": "UIImage"}]},
                 {"name": "Glow", "components": [{"type": "UIImage", "fill_method": "Radial360"}]},
                 {"name": "Count", "components": [{"type": "UIText", "font_size": 18, "alignment": "LowerRight"}]}]
  })";
  std::ofstream(root / "Templates" / "hud.json") << R"({
    "name": "HUD",
    "components": [{"type": "Canvas", "reference_resolution": [1920, 1080], "match_width_or_height": 1}],
    "children": [{"name": "Bar", "components": [{"type": "CanvasGroup", "alpha": 0.5},
                                                {"type": "InventoryBar", "slots": ["Bar/A", "Bar/B"]}],
                  "children": [{"template": "slot", "name": "A"}, {"template": "slot", "name": "B"}]}]
  })";
  AssetDatabase::Load(root);
  Scene scene("content");
  GameObject* hud = scene.Instantiate(*AssetDatabase::FindTemplate("hud"));
  ASSERT_NE(hud, nullptr);
  auto* bar = InventoryBar::Get();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->slots.size(), 2u);
  ItemSlot* b = bar->GetSlot(1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->gameObject().name, "B");
  EXPECT_EQ(b->index, 1);
  EXPECT_EQ(b->type, ItemSlotType::Inventory);
  EXPECT_EQ(&b->icon->gameObject(), scene.Find("HUD/Bar/B/Icon"));
  EXPECT_EQ(b->value->alignment, UITextAlignment::LowerRight);
  EXPECT_EQ(b->highlight->fill_method, UIFillMethod::Radial360);
  EXPECT_FLOAT_EQ(hud->GetComponent<Canvas>()->GetScaleFactor(), 720.0f / 1080.0f);
  EXPECT_NEAR(b->GetComponent<UIRect>()->GetScreenRect().size.x, 64.0f * 720 / 1080, 1e-3f);
}

TEST_F(BarTest, SlotPositionsAreScreenPixels) {
  Input::SetScreenSize(2560, 1440);
  EXPECT_EQ(inventory_->GetSlotWorldPosition(1), glm::vec3(2 * 95.0f, 2 * 625.0f, 0));
  EXPECT_EQ(inventory_->GetSlotWorldPosition(15), glm::vec3(0.0f));
  EXPECT_EQ(inventory_->GetSlot(-1), nullptr);
  EXPECT_EQ(storage_->GetSelectedSlot(), nullptr);
}

}  // namespace
}  // namespace hollowfen::testing_hud
