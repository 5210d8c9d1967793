// The equipment display on the shipped player: equipped items appear at their
// attachment points, leave with their item, and set the pace and the
// animation of attacks.
#include <gtest/gtest.h>

#include "data/craft_data.h"
#include "platform/animation/animator.h"
#include "platform/scene.h"
#include "player/equip_attach.h"
#include "player/equip_item.h"
#include "player/player_character_anim.h"
#include "player/player_character_equip.h"
#include "save/player_data.h"
#include "ui/meadow_scene.h"

namespace hollowfen::test {
namespace {

// Changes the save record or a hand-built model, steps the shipped scene, and then checks what the
// player shows. Equipping only writes to PlayerData; the model turns up in PlayerCharacterEquip
// after frames have run, so each change to the record is followed by Frames before the display is
// read. From there the model follows the attachment point found by GetEquipAttach, and its own
// values decide the attack timing and which animator trigger an attack sets. The fixture holds
// plain pointers to objects of the scene, looked up again for each test.
class EquipmentDisplayTest : public MeadowScene {
 protected:
  void SetUp() override {
    MeadowScene::SetUp();
    player_ = PlayerCharacter::Get();
    equip_ = player_->GetComponent<PlayerCharacterEquip>();
    ASSERT_NE(equip_, nullptr) << "the shipped player shows its equipment";
  }
  static int EquipIndex(EquipSlot slot) { return ItemData::GetEquipIndex(slot); }
  PlayerCharacter* player_ = nullptr;
  PlayerCharacterEquip* equip_ = nullptr;
};

TEST_F(EquipmentDisplayTest, ShippedBodyHasItsAttachmentPoints) {
  // Each row gives the side asked for and the side of the point that answers. Default takes the
  // first point of the slot, so the hand gives Right and the feet give Left, while a point whose
  // own side is Default answers a request for Right, as the head does.
  const struct {
    EquipSlot slot;
    EquipSide side;
    EquipSide found;
  } cases[] = {
      {EquipSlot::Hand, EquipSide::Default, EquipSide::Right},
      {EquipSlot::Feet, EquipSide::Left, EquipSide::Left},
      {EquipSlot::Feet, EquipSide::Right, EquipSide::Right},
      {EquipSlot::Feet, EquipSide::Default, EquipSide::Left},  // the first in the body's order
      {EquipSlot::Head, EquipSide::Right, EquipSide::Default},
      {EquipSlot::Body, EquipSide::Default, EquipSide::Default},
  };
  for (const auto& c : cases) {
    const EquipAttach* point = player_->GetEquipAttach(c.slot, c.side);
    ASSERT_NE(point, nullptr) << static_cast<int>(c.slot);
    EXPECT_EQ(point->side, c.found) << static_cast<int>(c.slot) << " side " << static_cast<int>(c.side);
    EXPECT_EQ(point->GetCharacter(), player_);
  }
  // A request for one side is not answered by a point of the opposite side: the hand has a Right
  // point, yet asking for Left gives null.
  EXPECT_EQ(player_->GetEquipAttach(EquipSlot::Hand, EquipSide::Left), nullptr) << "only the right hand carries";
  EXPECT_EQ(player_->GetEquipAttach(EquipSlot::Slot5, EquipSide::Default), nullptr);
}

TEST_F(EquipmentDisplayTest, AnEquippedStickIsInTheHandUntilItLeaves) {
  PlayerData* record = PlayerData::Get();
  record->EquipItem(EquipIndex(EquipSlot::Hand), "stick", 0);
  Frames(2);
  EquipItem* model = equip_->GetEquippedItem(EquipSlot::Hand);
  ASSERT_NE(model, nullptr);
  const EquipAttach* hand = player_->GetEquipAttach(EquipSlot::Hand, EquipSide::Default);
  EXPECT_LT(glm::distance(model->transform().position(), hand->transform().position()), 1e-4f);

  player_->transform().SetPosition(player_->transform().position() + glm::vec3(2, 0, 1));
  Frames(1);
  // The hand is read again after the move, so this fails if the model was placed once and then
  // left behind.
  EXPECT_LT(glm::distance(model->transform().position(), hand->transform().position()), 1e-4f) << "it follows";
  EXPECT_EQ(player_->GetProjectileSpawnPos(ItemData::Get("stick")), hand->transform().position());

  record->UnequipItem(EquipIndex(EquipSlot::Hand));
  Frames(2);
  EXPECT_EQ(equip_->GetEquippedItem(EquipSlot::Hand), nullptr);
  EXPECT_TRUE(equip_->equipped_items.empty());
  // An empty list alone would not show that the object was destroyed, so the scene is searched
  // too. From here on the old model pointer must not be used.
  EXPECT_EQ(SceneManager::Current()->FindObjectOfType<EquipItem>(), nullptr) << "the model went with the item";

  record->EquipItem(EquipIndex(EquipSlot::Hand), "stick", 0);
  Frames(2);
  EXPECT_NE(equip_->GetEquippedItem(EquipSlot::Hand), nullptr) << "equipping again shows a new model";
}

TEST_F(EquipmentDisplayTest, TheHandModelSetsTheAttackPaceAndAnimation) {
  // With nothing in the hand the character's own windup applies; once a model is there, the
  // model's value replaces it.
  EXPECT_FLOAT_EQ(player_->GetAttackWindup(), player_->attack_windup);
  PlayerData::Get()->EquipItem(EquipIndex(EquipSlot::Hand), "stick", 0);
  Frames(2);
  EquipItem* model = equip_->GetEquippedItem(EquipSlot::Hand);
  ASSERT_NE(model, nullptr);
  EXPECT_FLOAT_EQ(player_->GetAttackWindup(), model->attack_windup);
  EXPECT_FLOAT_EQ(player_->GetAttackWindout(), model->attack_windout);

  Animator* anim = PlayerCharacterAnim::Get()->animator.get();
  ASSERT_NE(anim, nullptr);
  const struct {
    std::string own;
    std::string fired;
  } cases[] = {{"Take", "Take"}, {"", "Attack"}};
  for (const auto& c : cases) {
    // Both triggers are cleared, since one left set by an earlier row or by the scene could
    // satisfy the check without the event doing anything.
    anim->ResetTrigger("Take");
    anim->ResetTrigger("Attack");
    model->attack_melee_anim = c.own;
    // Raising the event directly tests its listeners without a real attack, and the trigger is
    // read before another frame can use it up. An empty name on the model falls back to "Attack".
    player_->onAttack.Invoke(nullptr, false);
    EXPECT_TRUE(anim->IsTriggerSet(c.fired)) << "own name \"" << c.own << "\"";
  }
}

// A pair (boots): each part follows its own foot.
TEST_F(EquipmentDisplayTest, PairsFollowTheirOwnSide) {
  Scene& scene = *SceneManager::Current();
  GameObject* root = scene.CreateObject("Boots");
  GameObject* left = scene.CreateObject("Left", root);
  GameObject* right = scene.CreateObject("Right", root);
  EquipItem* boots = root->AddComponent<EquipItem>();
  boots->child_left = left;
  boots->child_right = right;
  // These boots do not come from the record, so their targets are set by hand. The main target
  // matters even though the parts follow the left and right ones, because the model is removed
  // once it is null.
  boots->target = player_->GetEquipAttach(EquipSlot::Feet, EquipSide::Default);
  boots->target_left = player_->GetEquipAttach(EquipSlot::Feet, EquipSide::Left);
  boots->target_right = player_->GetEquipAttach(EquipSlot::Feet, EquipSide::Right);
  Frames(1);
  EXPECT_LT(glm::distance(left->transform().position(), boots->target_left->transform().position()), 1e-4f);
  EXPECT_LT(glm::distance(right->transform().position(), boots->target_right->transform().position()), 1e-4f);
  // Rules out both parts sitting on the same foot.
  EXPECT_GT(glm::distance(left->transform().position(), right->transform().position()), 0.1f);

  boots->target = nullptr;  // its point is gone: the model goes
  Frames(2);
  EXPECT_EQ(SceneManager::Current()->FindObjectOfType<EquipItem>(), nullptr);
}

}  // namespace
}  // namespace hollowfen::test
