#pragma once
// Shows every equipped item on the character's body: each frame it mirrors
// the player record's equipment, creating the model of a newly equipped item
// at its attachment point and removing the model of one that left.
#include <map>
#include <string>

#include "data/enums.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class EquipItem;
class PlayerCharacter;

class PlayerCharacterEquip : public Component {
 public:
  HF_COMPONENT_TYPE(PlayerCharacterEquip)

  Ref<PlayerCharacter> character;
  // Item id -> its model; none when the item has no model to show, so it is not tried again.
  std::map<std::string, Ref<EquipItem>> equipped_items;

  void Awake() override;
  void Update() override;

  EquipItem* GetEquippedItem(EquipSlot slot) const;
  void EquipAddedItem(EquipSlot slot, const std::string& item_id);
  void UnequipRemovedItem(const std::string& item_id);
};

}  // namespace hollowfen
