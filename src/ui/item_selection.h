#pragma once
// The one item selection across the three bars. These are the HUD manager's
// CancelSelection and GetSelectedItemSlot, as the bars call them; the HUD
// manager takes them over through HudLinks once it exists.
namespace hollowfen {

class ItemSlot;

// Clears the equipment bar, the crafting bar, the inventory bar and the
// storage bar (both of its selections), and gives up the player's building.
void CancelItemSelection();
// The equipment bar's selected slot, else the storage bar's, else the
// inventory bar's; null when none.
ItemSlot* GetSelectedItemSlot();

// The item a world object is used with: the equipment bar's selected slot,
// else the inventory bar's. A box's content is not at hand in the world.
ItemSlot* GetMergeSelectedSlot();

// Gives the world objects GetMergeSelectedSlot and CancelItemSelection
// (WorldLinks), unless something already answers them. The bars do this at
// creation.
void LinkSelectionToWorld();

}  // namespace hollowfen
