#include "actions/m_action.h"

#include "data/craft_data.h"
#include "data/group_data.h"
#include "ui/item_slot.h"
#include "world/selectable.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_ASSET(MAction, SAction, HF_FIELD(merge_target))

void MAction::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
  const auto& where = WorldLinks::Get().character_position;
  const glm::vec3 from = where ? where(character) : glm::vec3(0.0f);
  if (Selectable* target = Selectable::GetNearestGroup(merge_target, from, kTargetSearchRange))
    DoAction(character, slot, target);
}

bool MAction::CanDoAction(PlayerCharacter*, ItemSlot* slot_other) const {
  const ItemData* item = slot_other ? slot_other->GetItem() : nullptr;
  return item && item->HasGroup(merge_target);
}

bool MAction::CanDoAction(PlayerCharacter*, Selectable* select) const {
  return select && select->HasGroup(merge_target);
}

void MAction::DoAction(PlayerCharacter*, ItemSlot*, ItemSlot*) const {}
void MAction::DoAction(PlayerCharacter*, ItemSlot*, Selectable*) const {}

}  // namespace hollowfen
