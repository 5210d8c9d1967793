#pragma once
// What the inventory, equipment and storage bars share: their slots, the
// selection, and the rules that turn slot clicks into item operations on the
// player record. Each bar is a component that also derives from ItemBar.
//
// Clicking: one click selects a slot; a click on a second slot then acts on
// the pair (stack, merge action, swap, equip, unequip, store) and, for most
// outcomes, clears the selection. One selection across the bars: selecting
// first cancels every bar's selection (item_selection.h).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/callback_list.h"
#include "platform/ref.h"
#include "ui/item_slot.h"

namespace hollowfen {

class Component;
class CraftData;
class ItemData;
class MAction;
class PlayerData;
struct InventoryItemData;

class ItemBar {
 public:
  virtual ~ItemBar() = default;

  std::vector<Ref<ItemSlot>> slots;
  CallbackList<ItemSlot*> onClickSlot;
  CallbackList<ItemSlot*> onRightClickSlot;
  int selected_slot = -1;
  int selected_right_slot = -1;
  float timer = 0;

  // A click (or, in the inventory, a digit key) on slot position `slot`.
  void OnClickSlot(int slot, const CraftData* item);
  // A right click, double click or long press.
  void OnClickSlotRight(int slot, const CraftData* item);
  void CancelSelection();
  bool HasSlotSelected() const { return selected_slot >= 0; }
  int GetSelectedSlotIndex() const { return selected_slot; }
  ItemSlot* GetSlot(int index) const;
  ItemSlot* GetSelectedSlot() const;

  // Moves between `slot_click` (of this bar) and `slot_other` by the other
  // slot's bar; the record decides what actually moves.
  void SwapSlot(ItemSlot* slot_click, ItemSlot* slot_other);
  // Puts all of `slot_other`'s stack onto `slot_click`'s stack of the same
  // item when it fits under inventory_max (inventory and storage bars).
  void CombineStacks(ItemSlot* slot_click, ItemSlot* slot_other);
  void DoMergeAction(const MAction* action, ItemSlot* slot_action, ItemSlot* slot_other);
  // The slot's centre in screen pixels (top-left, y down; z 0); zero out of range.
  glm::vec3 GetSlotWorldPosition(int slot) const;

 protected:
  // Numbers the slots and gives them the bar's type; wires their events,
  // the digit keys only when `keys`.
  void InitSlots(Component& owner, ItemSlotType bar_type, bool keys);
  // Adds `dt`; true, restarting, once more than 0.1 s have gathered.
  bool RefreshDue(float dt);
  bool IsShownSelected(int index) const { return index == selected_slot || index == selected_right_slot; }
  // Shows a record stack in slot `index` when it names a known item (as one
  // piece when `single`); false, showing nothing, otherwise.
  bool ShowStack(int index, const InventoryItemData* stack, bool single);
  // Listens to the player's right click in the world.
  void ListenWorldRightClick(Component& owner);
  virtual void OnWorldRightClick() { CancelSelection(); }

  ItemSlotType bar_type_ = ItemSlotType::None;

 private:
  void ClearOwnSelection();
  bool TryMerge(ItemSlot* c, ItemSlot* o, const ItemData& ic, const ItemData& io);
  void SwapFromInventoryBar(ItemSlot* c, ItemSlot* o, PlayerData& record);
  void SwapFromStorageBar(ItemSlot* c, ItemSlot* o, PlayerData& record);
  void SwapFromEquipBar(ItemSlot* c, ItemSlot* o, PlayerData& record);
};

}  // namespace hollowfen
