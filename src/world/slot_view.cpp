/*
 * Finds the item behind a slot, or null when empty.
 */
#include "world/slot_view.h"

#include "data/craft_data.h"

namespace hollowfen {

const ItemData* SlotView::GetItem() const { return item ? item->GetItem() : nullptr; }

}  // namespace hollowfen
