#include "actions/action_read.h"

#include "data/craft_data.h"
#include "ui/item_slot.h"
#include "ui/read_panel.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionRead, SAction)

void ActionRead::DoAction(PlayerCharacter*, ItemSlot* slot) const {
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  ReadPanel* panel = ReadPanel::Get();
  if (item && panel) panel->ShowPanel(item->title, item->desc);
}

}  // namespace hollowfen
