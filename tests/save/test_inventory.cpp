/*
 * Checks how PlayerData adds, removes, merges, swaps and wears items across the inventory, the
 * worn equipment and the storage boxes. The fixture registers a few item definitions in the global
 * ItemData tables, the tests arrange stacks directly or through the record's own calls, and
 * results are compared as short strings. Many checks look beyond the contents at the enumeration
 * order of the map, or at whether a stack is still the same object. The table tests build a new
 * record for each case, so the cases cannot affect one another.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/craft_data.h"
#include "save/player_data.h"

namespace hollowfen {
namespace {

constexpr int kHand = 0;
constexpr int kHead = 1;

class InventoryTest : public ::testing::Test {
 protected:
  // The limits and slots are picked for the cases below: spear fills up at 3, helmet and cap
  // cannot stack at all, and stick has a hand slot without being equipment. The ids "mystery" and
  // "relic" are left out on purpose, to act as unknown items.
  void SetUp() override {
    Define("berry", ItemType::Consumable, 20, EquipSlot::None);
    Define("wood", ItemType::Basic, 20, EquipSlot::None);
    Define("sword", ItemType::Equipment, 20, EquipSlot::Hand);
    Define("axe", ItemType::Equipment, 20, EquipSlot::Hand);
    Define("spear", ItemType::Equipment, 3, EquipSlot::Hand);
    Define("stick", ItemType::Basic, 20, EquipSlot::Hand);
    Define("helmet", ItemType::Equipment, 1, EquipSlot::Head);
    Define("cap", ItemType::Equipment, 1, EquipSlot::Head);
  }
  // The tables hold raw pointers into items_, which is destroyed with the fixture after this runs.
  // Without the clearing, the next test would start with dangling entries.
  void TearDown() override {
    ItemData::item_dict.clear();
    ItemData::item_data.clear();
  }

  // The raw pointers are taken before the move, which would leave item null. They stay good
  // afterwards, since moving a unique_ptr or growing the vector does not move the definition
  // itself.
  void Define(const std::string& id, ItemType type, int inventory_max, EquipSlot slot) {
    auto item = std::make_unique<ItemData>();
    item->id = id;
    item->type = type;
    item->inventory_max = inventory_max;
    item->equip_slot = slot;
    ItemData::item_dict[id] = item.get();
    ItemData::item_data.push_back(item.get());
    items_.push_back(std::move(item));
  }

  // Stores a stack directly, so the test decides the enumeration order.
  void Put(int slot, const std::string& id, int quantity, float durability = 0) {
    // No limit or id check applies here, which lets tests set up unknown ids, zero quantities and
    // slots past the inventory's size.
    p.inventory->set(slot, std::make_shared<InventoryItemData>(id, quantity, durability));
  }

  // "id x quantity @ durability", or "-" for no entry.
  static std::string Describe(const InventoryItemRef& s) {
    // A missing entry and an entry of quantity 0 read differently, "-" against "berry x0 @0";
    // several tests depend on that. With %g a whole durability prints without decimals, so 20 is
    // "@20".
    if (!s) return "-";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s x%d @%g", s->item_id.c_str(), s->quantity, s->durability);
    return buf;
  }
  std::string Inv(int slot) const { return Describe(p.GetItemSlot(slot)); }
  std::string Worn(int eslot) const { return Describe(p.GetEquippedItemSlot(eslot)); }

  PlayerData p;
  std::vector<std::unique_ptr<ItemData>> items_;
};

// An addition is never split between stacks. Three berries do not top up the 18 but open slot 1,
// then two more fit slot 0 exactly at 20. The 25 fit neither 20 nor 3, so they go whole into slot
// 2.
TEST_F(InventoryTest, StacksAreUsedOnlyWhenTheyTakeEverything) {
  Put(0, "berry", 18);
  EXPECT_EQ(p.AddItem("berry", 3, 0), 1);  // 18 + 3 > 20
  EXPECT_EQ(Inv(1), "berry x3 @0");
  EXPECT_EQ(p.AddItem("berry", 2, 0), 0);
  EXPECT_EQ(Inv(0), "berry x20 @0");
  // A new stack in an empty slot ignores the limit.
  EXPECT_EQ(p.AddItem("berry", 25, 0), 2);
  EXPECT_EQ(Inv(2), "berry x25 @0");
}

// Both stacks have room, and slot 4 wins over the lower slot 2 because it was stored first.
TEST_F(InventoryTest, EnumerationOrderChoosesAmongStacks) {
  Put(4, "wood", 5);
  Put(2, "wood", 5);
  EXPECT_EQ(p.AddItem("wood", 1, 0), 4);

  // A slot freed and then refilled takes the freed place in the order.
  p.RemoveItemAt(4, 6);
  Put(7, "wood", 5);
  // Removing all 6 from slot 4 dropped its entry, so slot 7 took over the first place, ahead of
  // the older slot 2.
  EXPECT_EQ(p.inventory->keys(), (std::vector<int32_t>{7, 2}));
  EXPECT_EQ(p.AddItem("wood", 1, 0), 7);
}

TEST_F(InventoryTest, FullInventoryRefusesAndStaysUnchanged) {
  for (int slot = 0; slot < PlayerData::inventory_size; ++slot) Put(slot, "berry", 20);
  // These are shared pointers, so the comparison further down asks whether each slot still holds
  // the same object, not merely equal contents.
  std::vector<InventoryItemRef> before;
  for (int slot = 0; slot < PlayerData::inventory_size; ++slot) before.push_back(p.GetItemSlot(slot));

  EXPECT_EQ(p.AddItem("berry", 1, 0), -1);
  EXPECT_EQ(p.AddItem("wood", 1, 0), -1);
  EXPECT_FALSE(p.CanTakeItem("berry", 1));
  EXPECT_EQ(p.GetFirstEmptySlot(), -1);
  for (int slot = 0; slot < PlayerData::inventory_size; ++slot) EXPECT_EQ(p.GetItemSlot(slot), before[slot]);
  EXPECT_EQ(p.inventory->size(), 15u);

  // An entry worn down to 0 counts as an empty slot.
  Put(9, "wood", 0);
  // The entry is still in the map with its old id. AddItem overwrites it, so the wood id is gone
  // and the new durability 3 is not averaged with anything.
  EXPECT_TRUE(p.CanTakeItem("berry", 1));
  EXPECT_EQ(p.AddItem("berry", 1, 3), 9);
  EXPECT_EQ(Inv(9), "berry x1 @3");
}

// With no definition to give a limit, 999 applies: 998 + 1 still fits slot 0, while one more would
// make 1000 and opens slot 1. Counting needs no definition and sums both, 999 + 1.
TEST_F(InventoryTest, UnknownIdsStackTo999AndStillCount) {
  Put(0, "mystery", 998);
  EXPECT_EQ(p.AddItem("mystery", 1, 0), 0);
  EXPECT_EQ(p.AddItem("mystery", 1, 0), 1);
  EXPECT_EQ(p.CountItemType("mystery"), 1000);
  EXPECT_TRUE(p.HasItem("mystery", 1000));
  EXPECT_FALSE(p.HasItem("mystery", 1001));
  // An empty id is refused with -1, the same answer a full inventory gives.
  EXPECT_EQ(p.AddItem("", 1, 0), -1);
}

TEST_F(InventoryTest, SlotsBeyondTheBarAreNotSearched) {
  Put(20, "berry", 1);
  // The stack in slot 20 has room but lies past the 15 slots searched, so the answer is slot 0,
  // the first empty one.
  EXPECT_EQ(p.GetFirstItemSlot("berry", 19), 0);
  EXPECT_EQ(p.AddItem("berry", 1, 0), 0);
  // Counting walks the whole map instead, so the berry in slot 20 is included: 1 + 1.
  EXPECT_EQ(p.CountItemType("berry"), 2);
}

TEST_F(InventoryTest, AddItemAtMergesReplacesOrRefuses) {
  struct Case {
    const char* name;
    const char* existing_id;  // nullptr: no entry
    int existing_quantity;
    float existing_durability;
    const char* added_id;
    const char* expected;
  };
  // The added item is one piece at durability 20. Merging weighs durability by quantity: (4 * 10 +
  // 1 * 20) / 5 = 12. A different item in the slot blocks the addition, unless its quantity is 0,
  // when it is replaced as if the slot were empty.
  const Case cases[] = {
      {"empty slot", nullptr, 0, 0, "berry", "berry x1 @20"},
      {"same item: weighted durability", "berry", 4, 10, "berry", "berry x5 @12"},
      {"another item", "wood", 4, 10, "berry", "wood x4 @10"},
      {"another item worn to 0", "wood", 0, 10, "berry", "berry x1 @20"},
  };
  for (const Case& c : cases) {
    PlayerData fresh;
    if (c.existing_id)
      fresh.inventory->set(
          3, std::make_shared<InventoryItemData>(c.existing_id, c.existing_quantity, c.existing_durability));
    // Holding the old pointer shows whether a merge edits the stack or stores a new one. Code that
    // kept a reference from before goes on seeing the old quantity.
    const InventoryItemRef old = fresh.GetItemSlot(3);
    fresh.AddItemAt(c.added_id, 3, 1, 20);
    EXPECT_EQ(Describe(fresh.GetItemSlot(3)), c.expected) << c.name;
    if (old) {
      EXPECT_EQ(old->quantity, c.existing_quantity) << c.name << ": the old stack is never edited";
    }
  }
}

TEST_F(InventoryTest, RemoveItemTakesInEnumerationOrder) {
  Put(3, "berry", 5);
  Put(1, "wood", 2);
  Put(0, "berry", 4);
  // Slot 3 was stored first, so its 5 go first and the remaining 2 come from the 4 in slot 0. The
  // wood between them is passed over.
  p.RemoveItem("berry", 7);
  EXPECT_EQ(Inv(3), "-");
  EXPECT_EQ(Inv(0), "berry x2 @0");
  EXPECT_EQ(Inv(1), "wood x2 @0");

  p.RemoveItem("berry", 50);  // more than held: all of it, quietly
  EXPECT_EQ(p.CountItemType("berry"), 0);
  EXPECT_EQ(p.inventory->keys(), (std::vector<int32_t>{1}));
}

TEST_F(InventoryTest, RemoveItemAt) {
  Put(0, "berry", 3, 7);
  p.RemoveItemAt(0, 5);
  // Taking 5 from 3 erases the entry rather than leaving a quantity of 0 or below.
  EXPECT_FALSE(p.inventory->contains(0));

  Put(1, "berry", 3, 7);
  const InventoryItemRef old = p.GetItemSlot(1);
  p.RemoveItemAt(1, 1);
  EXPECT_EQ(Inv(1), "berry x2 @7");
  // A partial removal also stores a new stack, and the pointer taken before still shows 3.
  EXPECT_EQ(old->quantity, 3);

  Put(2, "berry", 0);
  p.RemoveItemAt(2, 1);  // an empty slot is left alone
  EXPECT_EQ(Inv(2), "berry x0 @0");
  p.RemoveItemAt(9, 1);
  EXPECT_FALSE(p.inventory->contains(9));
}

TEST_F(InventoryTest, SwapItemSlots) {
  Put(0, "berry", 1);
  Put(1, "wood", 2);
  p.SwapItemSlots(0, 1);
  EXPECT_EQ(Inv(0), "wood x2 @0");
  EXPECT_EQ(Inv(1), "berry x1 @0");
  // When both slots have entries only the values change places, so the keys keep their order.
  EXPECT_EQ(p.inventory->keys(), (std::vector<int32_t>{0, 1}));

  // Moving into a slot with no entry: the moved stack goes to the end and its
  // old place is the next one reused.
  const InventoryItemRef wood = p.GetItemSlot(0);
  p.SwapItemSlots(0, 5);
  EXPECT_EQ(p.GetItemSlot(5), wood);
  EXPECT_FALSE(p.inventory->contains(0));
  // This order shows that slot 5 is set before slot 0 is removed. The other way round, slot 5
  // would reuse the freed first place and the keys would be 5, 1.
  EXPECT_EQ(p.inventory->keys(), (std::vector<int32_t>{1, 5}));
  p.AddItemAt("berry", 9, 1, 0);
  EXPECT_EQ(p.inventory->keys(), (std::vector<int32_t>{9, 1, 5}));

  // Swapping two slots without entries adds none.
  p.SwapItemSlots(11, 12);
  EXPECT_EQ(p.inventory->keys(), (std::vector<int32_t>{9, 1, 5}));
}

TEST_F(InventoryTest, SlotQueriesAndWear) {
  Put(0, "berry", 2, 10);
  Put(1, "berry", 0, 10);
  EXPECT_TRUE(p.HasItemIn(0));
  EXPECT_FALSE(p.HasItemIn(1));
  // A stack of quantity 0 is still returned, so a non-null GetItemSlot does not mean that the slot
  // holds an item; HasItemIn also looks at the quantity.
  EXPECT_NE(p.GetItemSlot(1), nullptr);
  EXPECT_FALSE(p.HasItemIn(2));
  EXPECT_TRUE(p.IsItemIn("berry", 0));
  EXPECT_FALSE(p.IsItemIn("berry", 1));
  EXPECT_FALSE(p.IsItemIn("wood", 0));
  EXPECT_EQ(p.GetFirstEmptySlot(), 1);

  // Wear edits the stack in place and may go below zero; removal is the clock's job.
  const InventoryItemRef stack = p.GetItemSlot(0);
  // Unlike quantity changes, this writes to the shared stack, so the pointer taken above sees 10 -
  // 12 = -2.
  p.AddItemDurability(0, -12);
  EXPECT_EQ(stack->durability, -2.f);
  EXPECT_EQ(p.GetItemSlot(0), stack);
  p.AddItemDurability(7, 5);
  EXPECT_FALSE(p.inventory->contains(7));

  p.EquipItem(kHand, "sword", 3);
  p.AddEquipDurability(kHand, -1);
  // Nothing is worn on the head, and wearing it down must not create an entry.
  p.AddEquipDurability(kHead, -1);
  EXPECT_EQ(Worn(kHand), "sword x1 @2");
  EXPECT_EQ(Worn(kHead), "-");
}

TEST_F(InventoryTest, EquipItemTo) {
  struct Case {
    const char* name;
    const char* worn;  // nullptr: empty
    const char* stack;
    int quantity;
    int eslot;
    const char* expect_worn;
    const char* expect_slot;
  };
  // The worn item has durability 40 and the stack 30, which tells the two apart after a swap. A
  // swap needs a stack of exactly one, because the worn piece goes back into the same slot. From a
  // stack of two into an empty hand, one piece moves and one stays. The unknown "relic" is lost
  // when overwritten: slot 3 ends empty and does not receive it.
  const Case cases[] = {
      {"from a stack into an empty hand", nullptr, "sword", 2, kHand, "sword x1 @30", "sword x1 @30"},
      {"a stack cannot swap with worn equipment", "axe", "sword", 2, kHand, "axe x1 @40", "sword x2 @30"},
      {"a single piece swaps", "axe", "sword", 1, kHand, "sword x1 @30", "axe x1 @40"},
      {"a worn unknown id is overwritten", "relic", "sword", 1, kHand, "sword x1 @30", "-"},
      {"the type is not checked into an empty slot", nullptr, "stick", 1, kHand, "stick x1 @30", "-"},
      {"only equipment swaps", "axe", "stick", 1, kHand, "axe x1 @40", "stick x1 @30"},
      {"unknown items are not equipped", nullptr, "relic", 1, kHand, "-", "relic x1 @30"},
      {"no negative slot", nullptr, "sword", 1, -1, "-", "sword x1 @30"},
  };
  for (const Case& c : cases) {
    PlayerData fresh;
    // EquipItem stores the id without looking it up, which is how the unknown "relic" can be worn
    // at all.
    if (c.worn) fresh.EquipItem(kHand, c.worn, 40);
    fresh.inventory->set(3, std::make_shared<InventoryItemData>(c.stack, c.quantity, 30));
    fresh.EquipItemTo(3, c.eslot);
    EXPECT_EQ(Describe(fresh.GetEquippedItemSlot(kHand)), c.expect_worn) << c.name;
    EXPECT_EQ(Describe(fresh.GetItemSlot(3)), c.expect_slot) << c.name;
  }
  p.EquipItemTo(5, kHand);  // empty slot
  EXPECT_TRUE(p.equipped_items->empty());
}

TEST_F(InventoryTest, UnequipItemTo) {
  struct Case {
    const char* name;
    int eslot;
    const char* worn;
    const char* stack;  // nullptr: empty slot
    int quantity;
    const char* expect_worn;
    const char* expect_slot;
  };
  // The worn piece has durability 30 and the stack 10. A merge is possible while the limit allows
  // it: two swords average (10 + 30) / 2 = 20, but a fourth spear would pass its limit of 3.
  // Helmets have a limit of 1 and so cannot merge; they swap instead, which takes a single piece
  // of equipment made for the same slot. In the other cases both sides stay as they were.
  const Case cases[] = {
      {"into an empty slot", kHand, "sword", nullptr, 0, "-", "sword x1 @30"},
      {"onto its own stack", kHand, "sword", "sword", 1, "-", "sword x2 @20"},
      {"onto its own full stack", kHand, "spear", "spear", 3, "spear x1 @30", "spear x3 @10"},
      {"single pieces of the same slot swap", kHead, "helmet", "helmet", 1, "helmet x1 @10", "helmet x1 @30"},
      {"another piece for the same slot", kHead, "helmet", "cap", 1, "cap x1 @10", "helmet x1 @30"},
      {"a piece for another slot", kHand, "sword", "cap", 1, "sword x1 @30", "cap x1 @10"},
      {"a stack of the same slot", kHand, "sword", "axe", 2, "sword x1 @30", "axe x2 @10"},
      {"not equipment", kHand, "sword", "stick", 1, "sword x1 @30", "stick x1 @10"},
      {"a worn unknown id stays", kHand, "relic", nullptr, 0, "relic x1 @30", "-"},
  };
  for (const Case& c : cases) {
    PlayerData fresh;
    fresh.EquipItem(c.eslot, c.worn, 30);
    if (c.stack) fresh.inventory->set(6, std::make_shared<InventoryItemData>(c.stack, c.quantity, 10));
    fresh.UnequipItemTo(c.eslot, 6);
    EXPECT_EQ(Describe(fresh.GetEquippedItemSlot(c.eslot)), c.expect_worn) << c.name;
    EXPECT_EQ(Describe(fresh.GetItemSlot(6)), c.expect_slot) << c.name;
  }
  p.UnequipItemTo(kHand, 0);  // nothing worn
  EXPECT_TRUE(p.inventory->empty());
}

// Reading a box has a side effect: asking for an id not yet there adds an empty box to the record.
// An empty id gives null and adds nothing. Later calls return the same object, so changes through
// one pointer are seen through the others.
TEST_F(InventoryTest, AskingForABoxCreatesIt) {
  EXPECT_EQ(p.GetStoredData(""), nullptr);
  EXPECT_TRUE(p.stored_items->empty());
  const auto box = p.GetStoredData("chest1");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->items.empty());
  EXPECT_TRUE(p.stored_items->contains("chest1"));
  EXPECT_EQ(p.GetStoredData("chest1"), box);

  p.RemoveStorage("chest1");
  EXPECT_FALSE(p.stored_items->contains("chest1"));
  // The slot lookup accepts a null box, so the result of GetStoredData can be passed on without a
  // check.
  EXPECT_EQ(PlayerData::GetStoredItemSlot(nullptr, 0), nullptr);
}

TEST_F(InventoryTest, BoxSlotsFollowTheInventoryRulesWithoutALimit) {
  // Berries stop at 20 in the inventory, yet here 500 + 500 share one slot, at durability (500 *
  // 10 + 500 * 20) / 1000 = 15. A different item is still turned away from an occupied slot.
  p.AddStoredItemAt("chest", "berry", 0, 500, 10);
  p.AddStoredItemAt("chest", "berry", 0, 500, 20);
  // This pointer stays in use to the end of the test, which works because the calls change this
  // box and do not put another in its place.
  const auto box = p.GetStoredData("chest");
  EXPECT_EQ(Describe(PlayerData::GetStoredItemSlot(box.get(), 0)), "berry x1000 @15");
  p.AddStoredItemAt("chest", "wood", 0, 1, 0);
  EXPECT_EQ(Describe(PlayerData::GetStoredItemSlot(box.get(), 0)), "berry x1000 @15");

  p.AddStoredItemAt("chest", "wood", 2, 3, 0);
  p.SwapStoredItemSlots("chest", 0, 2);
  EXPECT_EQ(Describe(PlayerData::GetStoredItemSlot(box.get(), 0)), "wood x3 @0");
  EXPECT_EQ(Describe(PlayerData::GetStoredItemSlot(box.get(), 2)), "berry x1000 @15");

  p.RemoveStoredItemAt("chest", 2, 999);
  EXPECT_EQ(Describe(PlayerData::GetStoredItemSlot(box.get(), 2)), "berry x1 @15");
  p.RemoveStoredItemAt("chest", 2, 1);
  // As in the inventory, taking the last piece erases the entry.
  EXPECT_FALSE(box->items.contains(2));

  // A box nobody asked for yet is created by the first change.
  p.RemoveStoredItemAt("crate", 0, 1);
  EXPECT_TRUE(p.stored_items->contains("crate"));
}

TEST_F(InventoryTest, BoxAndInventoryExchange) {
  Put(2, "berry", 4);
  // The inventory slot comes before the box slot in the arguments. With the box slot empty the
  // exchange becomes a plain move, and the inventory entry is erased instead of being left at
  // quantity 0.
  p.SwapStoredItemWithInventory("chest", 2, 0);
  const auto box = p.GetStoredData("chest");
  EXPECT_FALSE(p.inventory->contains(2));
  EXPECT_EQ(Describe(PlayerData::GetStoredItemSlot(box.get(), 0)), "berry x4 @0");

  Put(2, "wood", 1);
  p.SwapStoredItemWithInventory("chest", 2, 0);
  EXPECT_EQ(Inv(2), "berry x4 @0");
  EXPECT_EQ(Describe(PlayerData::GetStoredItemSlot(box.get(), 0)), "wood x1 @0");

  p.AddStoredItemAt("chest", "sword", 1, 1, 30);
  p.EquipItem(kHand, "axe", 40);
  // The worn axe goes into the very box slot the sword came from, so no free slot is needed.
  p.EquipItemFromStorage("chest", 1, kHand);
  EXPECT_EQ(Worn(kHand), "sword x1 @30");
  EXPECT_EQ(Describe(PlayerData::GetStoredItemSlot(box.get(), 1)), "axe x1 @40");

  p.UnequipItemToStorage("chest", kHand, 5);
  EXPECT_EQ(Worn(kHand), "-");
  EXPECT_EQ(Describe(PlayerData::GetStoredItemSlot(box.get(), 5)), "sword x1 @30");
}

// Slot 0 and the hand are filled first so that a call which wrongly went ahead would show, by
// moving the berries or the sword away. The last checks also cover that no box was created under
// the empty id.
TEST_F(InventoryTest, EmptyBoxUidDoesNothing) {
  Put(0, "berry", 4);
  p.EquipItem(kHand, "sword", 30);
  p.AddStoredItemAt("", "berry", 0, 1, 0);
  p.RemoveStoredItemAt("", 0, 1);
  p.SwapStoredItemSlots("", 0, 1);
  p.SwapStoredItemWithInventory("", 0, 0);
  p.EquipItemFromStorage("", 0, kHand);
  p.UnequipItemToStorage("", kHand, 0);
  p.RemoveStorage("");
  EXPECT_TRUE(p.stored_items->empty());
  EXPECT_EQ(Inv(0), "berry x4 @0");
  EXPECT_EQ(Worn(kHand), "sword x1 @30");
}

}  // namespace
}  // namespace hollowfen
