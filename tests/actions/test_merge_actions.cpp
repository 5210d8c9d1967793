// The merge actions with the real character and record: cooking on a fire,
// cutting with a tool, filling at water and at a provider, and what each
// refuses (an unlit fire, a full pack, no water near, an empty well).
#include "actions/action_add_fuel.h"
#include "actions/action_cook.h"
#include "actions/action_cut.h"
#include "actions/action_fill.h"
#include "actions/action_fill_provider.h"
#include "actions/action_scene.h"
#include "world/firepit.h"
#include "world/item_provider.h"

namespace hollowfen::test {
namespace {

using Type = ItemSlotType;

// Fixture for merging a slot with an object or another slot. SetUp builds the player and hooks the
// take effect into fx_, so a test can see both what changed in the pack and where the item
// appeared to come from. Tests set the stock directly through record_ and then hand slots to the
// action.
class MergeActions : public ActionScene {
 protected:
  // The base scene comes first, since the player is built in it. The hook captures this, so it
  // must not be called once the fixture is gone.
  void SetUp() override {
    ActionScene::SetUp();
    MakePlayer();
    Frames(1);
    // A null item is stored as an empty id, so the hook itself never dereferences it.
    WorldLinks::Get().take_fx = [this](const ItemData* item, const glm::vec3& from, int slot) {
      fx_.push_back({item ? item->id : "", from, slot});
    };
    // The stack limit of 1 makes one filler take up a whole slot.
    filler_ = Define("filler", ItemType::Basic, 1);
  }

  // A null group leaves the object outside every group, which is how the tests make a target an
  // action must refuse. The radius matters where the distance to the surface counts, as with the
  // pond.
  Selectable* Object(const glm::vec3& pos, const GroupData* group, float radius = 0.5f) {
    GameObject* go = Build("Object", pos, [&](GameObject& g) {
      auto* s = g.AddComponent<Selectable>();
      if (group) s->groups = {group};
      g.AddComponent<SphereCollider>()->radius = radius;
    });
    return go->GetComponent<Selectable>();
  }

  // Every inventory slot but `keep` taken by something that does not stack.
  void FillPackBut(int keep) {
    // Slots that already hold something are visited too. The cooking test relies on this leaving
    // its cooked piece in place.
    for (int i = 0; i < PlayerData::inventory_size; ++i)
      if (i != keep) record_->AddItemAt(filler_->id, i, 1, 0);
  }

  struct Fx {
    std::string item;
    glm::vec3 from;
    int slot;
  };
  std::vector<Fx> fx_;
  ItemData* filler_ = nullptr;
};

// A stack limit of 1 on the cooked piece means a second one needs a slot of its own, which the
// last part of the test takes away.
TEST_F(MergeActions, CookingTurnsOneRawPieceIntoACookedOneOnlyWhenItFits) {
  GroupData* fire = Group("fire");
  ItemData* raw = Define("raw_meat");
  ItemData* cooked = Define("cooked_meat", ItemType::Consumable, 1);
  cooked->durability_type = DurabilityType::Spoilage;
  cooked->durability = 72;
  ActionCook cook;
  cook.merge_target = fire;
  cook.cooked_item = cooked;

  // The two objects differ in group and place alone. Membership of the fire group is what makes a
  // fire lit for this action.
  Selectable* lit = Object({0, 0, 2}, fire);
  Selectable* cold = Object({2, 0, 0}, nullptr);
  EXPECT_TRUE(cook.CanDoAction(player_, lit));
  EXPECT_FALSE(cook.CanDoAction(player_, cold)) << "an unlit fire is not in the fire group";

  record_->AddItemAt(raw->id, 0, 3, 0);
  cook.DoAction(player_, Slot(0), lit);
  EXPECT_EQ(Count(raw), 2);
  EXPECT_EQ(Count(cooked), 1);
  // The slot is looked up, not assumed, and then compared with the one reported to the effect. The
  // durability of 72 comes from the definition, as the raw meat had 0.
  const int where = SlotOf(cooked);
  EXPECT_FLOAT_EQ(record_->GetItemSlot(where)->durability, 72);
  ASSERT_EQ(fx_.size(), 1u);
  EXPECT_EQ(fx_[0].slot, where);
  EXPECT_EQ(fx_[0].from, glm::vec3(0, 0, 2)) << "from the fire";

  // The cooked stack is full (one a stack) and no slot is free: nothing is consumed.
  FillPackBut(0);
  // Slot 0 still holds two raw pieces, so using one would not free it. Both counts must stay as
  // they were.
  cook.DoAction(player_, Slot(0), lit);
  EXPECT_EQ(Count(raw), 2);
  EXPECT_EQ(Count(cooked), 1);
}

// Here the merge target is another slot, not an object: the knife qualifies through its group.
TEST_F(MergeActions, CuttingTakesOneFromTheStackAndLeavesTheToolAlone) {
  GroupData* blades = Group("blade");
  ItemData* knife = Tool("knife", blades, 20);
  ItemData* hide = Define("hide");
  ItemData* strips = Define("leather_strip");
  ActionCut cut;
  cut.merge_target = blades;
  cut.cut_item = strips;
  record_->AddItemAt(hide->id, 0, 3, 0);
  // The knife starts at 20 uses and is read again after the cut, so any wear would show.
  record_->AddItemAt(knife->id, 1, 1, 20);
  ItemSlot* knife_slot = Slot(1);
  ASSERT_TRUE(cut.CanDoAction(player_, knife_slot));
  EXPECT_FALSE(cut.CanDoAction(player_, Slot(0))) << "a hide does not cut a hide";
  cut.DoAction(player_, Slot(0), knife_slot);
  EXPECT_EQ(Count(hide), 2);
  EXPECT_EQ(Count(strips), 1);
  EXPECT_FLOAT_EQ(record_->GetItemSlot(1)->durability, 20);
  ASSERT_EQ(fx_.size(), 1u);
  // No world object takes part, so the effect starts at the character.
  EXPECT_EQ(fx_[0].from, PlayerPos());

  // Cut from an empty slot or a stale slot: nothing happens.
  cut.DoAction(player_, Slot(7), knife_slot);
  EXPECT_EQ(Count(strips), 1);
}

// Covers both forms of DoAction: with a slot alone the action looks for water nearby, with an
// object it uses that one.
TEST_F(MergeActions, FillingSwapsAnEquippedContainerAndGivesAnotherFromTheWater) {
  GroupData* water = Group("water");
  ItemData* bottle = Define("bottle", ItemType::Equipment, 5);
  bottle->equip_slot = EquipSlot::Hand;
  ItemData* full = Define("water_bottle", ItemType::Equipment, 5);
  full->equip_slot = EquipSlot::Hand;
  full->durability_type = DurabilityType::UsageCount;
  full->durability = 4;
  ActionFill fill;
  // The default range is checked before the test widens it below.
  EXPECT_FLOAT_EQ(fill.fill_range, 2);
  fill.merge_target = water;
  fill.filled_item = full;

  // A pond of radius 3 at 5: its shore is 2 away from the character.
  EXPECT_FALSE(fill.CanDoAction(player_, Slot(0))) << "no water anywhere";
  // The shore is at 5 - 3 = 2. A range of 2 refuses it, so the comparison is strict; 2.5 accepts
  // it, though the centre at 5 is still out of reach.
  Selectable* pond = Object({0, 0, 5}, water, 3);
  EXPECT_FALSE(fill.CanDoAction(player_, Slot(0))) << "exactly at the range";
  fill.fill_range = 2.5f;
  EXPECT_TRUE(fill.CanDoAction(player_, Slot(0))) << "the shore counts, not the centre";

  // The empty bottle is replaced in its equipment slot, and the full one starts with the 4 uses of
  // its definition.
  record_->EquipItem(0, bottle->id, 0);
  fill.DoAction(player_, Slot(0, Type::Equipment));
  EXPECT_EQ(record_->GetEquippedItemSlot(0)->item_id, "water_bottle");
  EXPECT_FLOAT_EQ(record_->GetEquippedItemSlot(0)->durability, 4);
  EXPECT_EQ(Count(full), 0) << "nothing added to the pack";

  record_->AddItemAt(bottle->id, 2, 2, 0);
  fill.DoAction(player_, Slot(2), pond);
  EXPECT_EQ(Count(bottle), 1);
  EXPECT_EQ(Count(full), 1);
  // One effect in total: the swap in the hand sent none, the fill from the pack sent this one.
  ASSERT_EQ(fx_.size(), 1u);
  EXPECT_EQ(fx_[0].from, glm::vec3(0, 0, 5));

  // No room for the full bottle (the emptied stack keeps its slot): it lands
  // at the character's feet.
  record_->RemoveItem(full->id, 99);
  // One bottle was left, so slot 2 now holds two. Filling one leaves the other there, and the slot
  // does not come free for the full bottle.
  record_->AddItemAt(bottle->id, 2, 1, 0);
  FillPackBut(2);
  fill.DoAction(player_, Slot(2));
  EXPECT_EQ(Count(bottle), 1);
  EXPECT_EQ(Count(full), 0);
  ASSERT_EQ(ItemsOf(full).size(), 1u);

  // Merged with an object that is not water: nothing.
  fill.DoAction(player_, Slot(2), Object({1, 0, 0}, nullptr));
  EXPECT_EQ(Count(bottle), 1);
}

// Nothing tells this action what the result is: the item comes from the provider, and its stock
// drops with it.
TEST_F(MergeActions, FillingAtAProviderTakesOneUnitOfItsItem) {
  GroupData* wells = Group("well");
  ItemData* bucket = Define("bucket");
  ItemData* water = Define("water_bucket");
  ActionFillProvider fill;
  fill.merge_target = wells;
  Selectable* well = Object({0, 0, 1.5f}, wells);
  auto* provider = well->gameObject().AddComponent<ItemProvider>();
  provider->item = water;
  // A stock of one means a single fill empties the well, which sets up the refusals below.
  provider->nb_item = 1;
  record_->AddItemAt(bucket->id, 0, 2, 0);

  // Offered both for the slot, by finding the well nearby, and for the well itself.
  EXPECT_TRUE(fill.CanDoAction(player_, Slot(0)));
  EXPECT_TRUE(fill.CanDoAction(player_, well));
  fill.DoAction(player_, Slot(0));
  EXPECT_EQ(Count(water), 1);
  EXPECT_EQ(Count(bucket), 1);
  EXPECT_EQ(provider->GetNbItem(), 0);

  EXPECT_FALSE(fill.CanDoAction(player_, Slot(0))) << "an empty well is not offered";
  EXPECT_FALSE(fill.CanDoAction(player_, well));
  // Called although it is not offered: DoAction has to check the stock itself, or the bucket would
  // be lost for nothing.
  fill.DoAction(player_, Slot(0), well);
  EXPECT_EQ(Count(bucket), 1);

  // A stale slot takes nothing from the well.
  provider->nb_item = 1;
  // Slot 9 was never filled. The well has a unit again, so an unchanged stock shows that the slot
  // is checked before the unit is taken.
  fill.DoAction(player_, Slot(9), well);
  EXPECT_EQ(provider->GetNbItem(), 1);
  EXPECT_FALSE(fill.CanDoAction(player_, Object({0, 0, -1.5f}, wells))) << "no provider there";
}

// Follows one fire from cold to burning. Adding fuel asks for the pit's group, cooking for the
// fire group, so the two actions accept the same object at different times.
TEST_F(MergeActions, FuelLightsAFireAndCookingWaitsForTheFlames) {
  GroupData* pits = Group("firepit");
  GroupData* fire = Group("fire");
  ItemData* wood = Define("wood");
  ItemData* raw = Define("raw_fish");
  ItemData* cooked = Define("cooked_fish");
  GameObject* go = Build("Campfire", {0, 0, 2}, [&](GameObject& g) {
    // The object starts in the pit group alone. The fire group is handed to the Firepit and not
    // set here, so cooking is refused while there is no fuel.
    g.AddComponent<Selectable>()->groups = {pits};
    auto* pit = g.AddComponent<Firepit>();
    pit->fire_group = fire;
    pit->start_fuel = 0;
    pit->wood_add_fuel = 3;
  });
  Frames(1);
  Selectable* campfire = go->GetComponent<Selectable>();
  Firepit* pit = go->GetComponent<Firepit>();
  ActionAddFuel fuel;
  fuel.merge_target = pits;
  ActionCook cook;
  cook.merge_target = fire;
  cook.cooked_item = cooked;
  record_->AddItemAt(wood->id, 0, 2, 0);
  record_->AddItemAt(raw->id, 1, 1, 0);

  EXPECT_FALSE(cook.CanDoAction(player_, campfire)) << "cold";
  ASSERT_TRUE(fuel.CanDoAction(player_, campfire)) << "a cold pit still takes wood";
  fuel.DoAction(player_, Slot(0), Object({3, 0, 0}, nullptr));  // not a fire pit
  EXPECT_EQ(Count(wood), 2);
  fuel.DoAction(player_, Slot(0), campfire);
  EXPECT_EQ(Count(wood), 1);
  // Read before another frame passes: 0 + 3 = 3 exactly.
  EXPECT_FLOAT_EQ(pit->fuel, 3);
  // The pit needs a frame to react to its new fuel before cooking is asked for again.
  Frames(1);
  ASSERT_TRUE(cook.CanDoAction(player_, campfire));
  cook.DoAction(player_, Slot(1), campfire);
  EXPECT_EQ(Count(cooked), 1);

  // The wood is gone from the slot: the fire gets nothing for it.
  ItemSlot* stale = Slot(0);
  // The slot was fetched while it still held the last wood; the record loses it only now.
  record_->RemoveItemAt(0, 1);
  // Saved instead of comparing with 3, since frames have passed since the wood went in.
  const float burning = pit->fuel;
  fuel.DoAction(player_, stale, campfire);
  EXPECT_FLOAT_EQ(pit->fuel, burning);
}

}  // namespace
}  // namespace hollowfen::test
