/*
 * Mirrors the inventory part of the player record in the slots and, away from mobile, creates the
 * marker that carries the selected item under the pointer. ItemBar does the click handling; Awake
 * wires the slots, digit keys included, and publishes the selected index through HudLinks.
 */
#include "ui/inventory_bar.h"

#include "core/the_game.h"
#include "data/game_data.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "player/hud_links.h"
#include "save/player_data.h"
#include "ui/item_selection.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(InventoryBar, 0, HF_FIELD(slots))

void InventoryBar::Awake() {
  _instance = this;
  HudLinks::Get().inventory_selected_slot = [] { return _instance ? _instance->GetSelectedSlotIndex() : -1; };
  InitSlots(*this, ItemSlotType::Inventory, true);
  LinkSelectionToWorld();
}

void InventoryBar::Start() {
  ListenWorldRightClick(*this);
  if (!TheGame::IsMobile()) CreateSelectMarker();
}

// The marker follows the pointer with the selected item; touch screens have no hover.
void InventoryBar::CreateSelectMarker() {
  const GameData* data = GameData::Get();
  if (!data || !data->item_select_fx) return;
  const auto& exists = HudLinks::Get().has_item_select_fx;
  // ItemSelectedFX sets this hook when it wakes, so a marker already in place keeps a second one
  // from being created.
  if (exists && exists()) return;
  scene().Instantiate(*data->item_select_fx, transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void InventoryBar::Update() {
  if (RefreshDue(Time::deltaTime())) RefreshInventory();
}

void InventoryBar::OnDestroy() {
  // A replaced bar must not clear the hook that now answers for its successor.
  if (_instance != this) return;
  _instance = nullptr;
  HudLinks::Get().inventory_selected_slot = nullptr;
}

void InventoryBar::RefreshInventory() {
  const PlayerData* record = PlayerData::Get();
  if (!record) return;
  for (size_t i = 0; i < slots.size(); ++i) {
    const int index = static_cast<int>(i);
    const InventoryItemRef stack = record->GetItemSlot(index);
    if (ShowStack(index, stack.get(), false)) continue;
    // Reached for an empty stack or an unknown item, so a slot whose item was used up stops
    // showing it.
    if (ItemSlot* slot = GetSlot(index)) slot->SetSlot(nullptr, 0, 0, false);
  }
}

}  // namespace hollowfen
