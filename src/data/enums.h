/*
 * Fixes the numbers behind the content's choices and ties each one to its text name through the
 * HF_ENUM_NAMES tables at the end. A new enumerator therefore needs two edits, the value and its
 * name entry. Zero is the neutral or default choice in every enum here.
 */
#pragma once
// Enumerations of the content. Values are explicit and stored as 32-bit integers
// in save files, so they never change.
#include <cstdint>

#include "platform/enum_info.h"

namespace hollowfen {

// ItemData starts as Basic, so an item whose content leaves the type out stays 0.
enum class ItemType : int32_t { Basic = 0, Consumable = 10, Equipment = 20 };

// With None, HasDurability answers false however large the durability number is.
enum class DurabilityType : int32_t { None = 0, UsageCount = 5, UsageTime = 8, Spoilage = 10 };

// Only Hand, Head, Body and Feet have a place in ItemData::GetEquipIndex (0 to 3). Slot5 to Slot9
// give -1 there, so a slot's value must not be used as an index.
enum class EquipSlot : int32_t {
  None = 0,
  Hand = 10,
  Head = 20,
  Body = 30,
  Feet = 40,
  Slot5 = 50,
  Slot6 = 60,
  Slot7 = 70,
  Slot8 = 80,
  Slot9 = 90
};

enum class EquipSide : int32_t { Default = 0, Right = 2, Left = 4 };

// These numbers are unrelated to those of BonusType: Health is 2 here while HealthUp is 10 there,
// so going from one to the other takes an explicit mapping and not a cast.
enum class AttributeType : int32_t {
  None = 0,
  Health = 2,
  Happiness = 4,
  Hunger = 6,
  Thirst = 8,
  Attribute5 = 50,
  Attribute6 = 60,
  Attribute7 = 70,
  Attribute8 = 80,
  Attribute9 = 90
};

enum class BonusType : int32_t {
  None = 0,
  SpeedBoost = 5,
  AttackBoost = 7,
  ArmorBoost = 8,
  HealthUp = 10,
  HungerUp = 11,
  ThirstUp = 12,
  HappyUp = 13,
  Invulnerable = 20
};

// Names as content files write them.
HF_ENUM_NAMES(ItemType, {"Basic", ItemType::Basic}, {"Consumable", ItemType::Consumable},
              {"Equipment", ItemType::Equipment})
HF_ENUM_NAMES(DurabilityType, {"None", DurabilityType::None}, {"UsageCount", DurabilityType::UsageCount},
              {"UsageTime", DurabilityType::UsageTime}, {"Spoilage", DurabilityType::Spoilage})
HF_ENUM_NAMES(EquipSlot, {"None", EquipSlot::None}, {"Hand", EquipSlot::Hand}, {"Head", EquipSlot::Head},
              {"Body", EquipSlot::Body}, {"Feet", EquipSlot::Feet}, {"Slot5", EquipSlot::Slot5},
              {"Slot6", EquipSlot::Slot6}, {"Slot7", EquipSlot::Slot7}, {"Slot8", EquipSlot::Slot8},
              {"Slot9", EquipSlot::Slot9})
HF_ENUM_NAMES(EquipSide, {"Default", EquipSide::Default}, {"Right", EquipSide::Right}, {"Left", EquipSide::Left})
HF_ENUM_NAMES(AttributeType, {"None", AttributeType::None}, {"Health", AttributeType::Health},
              {"Happiness", AttributeType::Happiness}, {"Hunger", AttributeType::Hunger},
              {"Thirst", AttributeType::Thirst}, {"Attribute5", AttributeType::Attribute5},
              {"Attribute6", AttributeType::Attribute6}, {"Attribute7", AttributeType::Attribute7},
              {"Attribute8", AttributeType::Attribute8}, {"Attribute9", AttributeType::Attribute9})
HF_ENUM_NAMES(BonusType, {"None", BonusType::None}, {"SpeedBoost", BonusType::SpeedBoost},
              {"AttackBoost", BonusType::AttackBoost}, {"ArmorBoost", BonusType::ArmorBoost},
              {"HealthUp", BonusType::HealthUp}, {"HungerUp", BonusType::HungerUp}, {"ThirstUp", BonusType::ThirstUp},
              {"HappyUp", BonusType::HappyUp}, {"Invulnerable", BonusType::Invulnerable})

}  // namespace hollowfen
