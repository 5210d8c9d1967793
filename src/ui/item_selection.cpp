/*
 * Answers what is selected, and clears it, by asking the bar singletons on each call; nothing is
 * remembered here. CancelItemSelection and GetSelectedItemSlot hand the whole job to their
 * HudLinks callback when one is set, while GetMergeSelectedSlot goes straight to the bars.
 * LinkSelectionToWorld puts two of the three within reach of the world code.
 */
#include "ui/item_selection.h"

#include "player/hud_links.h"
#include "player/player_character.h"
#include "ui/craft_bar.h"
#include "ui/equip_bar.h"
#include "ui/inventory_bar.h"
#include "ui/storage_bar.h"
#include "world/world_links.h"

namespace hollowfen {

void CancelItemSelection() {
  if (const auto& cancel = HudLinks::Get().cancel_selection) {
    cancel();
    return;
  }
  // A missing bar or player is skipped and the rest are still cleared.
  if (EquipBar* bar = EquipBar::Get()) bar->CancelSelection();
  if (CraftBar* bar = CraftBar::Get()) bar->CancelSelection();
  if (InventoryBar* bar = InventoryBar::Get()) bar->CancelSelection();
  if (StorageBar* bar = StorageBar::Get()) bar->CancelSelection();
  if (PlayerCharacter* player = PlayerCharacter::Get()) player->CancelBuilding();
}

ItemSlot* GetSelectedItemSlot() {
  // A set callback's answer is final: when it returns null, the bars are not asked.
  if (const auto& selected = HudLinks::Get().selected_item_slot) return selected();
  const EquipBar* equip = EquipBar::Get();
  if (ItemSlot* slot = equip ? equip->GetSelectedSlot() : nullptr) return slot;
  const StorageBar* storage = StorageBar::Get();
  if (ItemSlot* slot = storage ? storage->GetSelectedSlot() : nullptr) return slot;
  const InventoryBar* inventory = InventoryBar::Get();
  return inventory ? inventory->GetSelectedSlot() : nullptr;
}

ItemSlot* GetMergeSelectedSlot() {
  const EquipBar* equip = EquipBar::Get();
  if (ItemSlot* slot = equip ? equip->GetSelectedSlot() : nullptr) return slot;
  const InventoryBar* inventory = InventoryBar::Get();
  return inventory ? inventory->GetSelectedSlot() : nullptr;
}

void LinkSelectionToWorld() {
  WorldLinks& links = WorldLinks::Get();
  if (!links.selected_item_slot) links.selected_item_slot = &GetMergeSelectedSlot;
  if (!links.cancel_selection) links.cancel_selection = &CancelItemSelection;
}

}  // namespace hollowfen
