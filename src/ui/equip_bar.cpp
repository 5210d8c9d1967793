/*
 * Shows what the player wears by copying the equipped stacks of the player record into the slots,
 * with clicks and selection handled by ItemBar. Awake publishes the selected index through
 * HudLinks, where -1 means no selection or no bar.
 */
#include "ui/equip_bar.h"

#include "platform/time.h"
#include "player/hud_links.h"
#include "save/player_data.h"
#include "ui/item_selection.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(EquipBar, 0, HF_FIELD(slots))

void EquipBar::Awake() {
  _instance = this;
  HudLinks::Get().equip_selected_slot = [] { return _instance ? _instance->GetSelectedSlotIndex() : -1; };
  InitSlots(*this, ItemSlotType::Equipment, false);
  LinkSelectionToWorld();
}

void EquipBar::Start() { ListenWorldRightClick(*this); }

void EquipBar::Update() {
  if (RefreshDue(Time::deltaTime())) RefreshEquip();
}

void EquipBar::OnDestroy() {
  // Only the current bar may take the hook down; a replaced one would cut off its successor.
  if (_instance != this) return;
  _instance = nullptr;
  HudLinks::Get().equip_selected_slot = nullptr;
}

void EquipBar::RefreshEquip() {
  const PlayerData* record = PlayerData::Get();
  if (!record) return;
  for (size_t i = 0; i < slots.size(); ++i) {
    const int index = static_cast<int>(i);
    const InventoryItemRef stack = record->GetEquippedItemSlot(index);
    // An empty position or an unknown item makes ShowStack return false, and the slot is then
    // cleared so the old item does not linger.
    if (ShowStack(index, stack.get(), true)) continue;
    if (ItemSlot* slot = GetSlot(index)) slot->SetSlot(nullptr, 0, 0, false);
  }
}

}  // namespace hollowfen
