#pragma once
// What an action needs of the slot it is done on: which bar and square, and
// the thing shown there with its count and durability. The HUD's ItemSlot is
// one; the actions see no more of it than this.
#include <cstdint>

#include "platform/enum_info.h"

namespace hollowfen {

class CraftData;
class ItemData;

// The numbers are stored in content and saves.
enum class ItemSlotType : int32_t { None = 0, Inventory = 5, Equipment = 10, Storage = 15 };
HF_ENUM_NAMES(ItemSlotType, {"None", ItemSlotType::None}, {"Inventory", ItemSlotType::Inventory},
              {"Equipment", ItemSlotType::Equipment}, {"Storage", ItemSlotType::Storage})

struct SlotView {
  ItemSlotType type = ItemSlotType::None;
  int index = -1;
  bool is_equip = false;
  const CraftData* item = nullptr;
  int quantity = 0;
  float durability = 0;

  const ItemData* GetItem() const;
};

}  // namespace hollowfen
