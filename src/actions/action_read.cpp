/*
 * Hands the title and description of a slot's item to the HUD's read hook; an empty slot or an
 * unset hook does nothing.
 */
#include "actions/action_read.h"

#include "data/craft_data.h"
#include "player/hud_links.h"
#include "world/slot_view.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionRead, SAction)

void ActionRead::DoAction(PlayerCharacter*, SlotView* slot) const {
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  const auto& show = HudLinks::Get().show_read_panel;
  if (item && show) show(item->title, item->desc);
}

}  // namespace hollowfen
