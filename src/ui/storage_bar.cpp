/*
 * Fills the slots of an open storage window from the player record and closes the window when the
 * player has gone. ShowStorage, also reached through HudLinks, sets the box and its size, then
 * draws and shows; Update redraws on a timer while the window is visible, and each redraw ends
 * with the range check.
 */
#include "ui/storage_bar.h"

#include "platform/mathf.h"
#include "platform/time.h"
#include "player/hud_links.h"
#include "save/player_data.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_DERIVED_COMPONENT(StorageBar, UIPanel, 0, HF_FIELD(slots))

namespace {
constexpr float kCloseRangeMult = 1.2f;
}

void StorageBar::Awake() {
  UIPanel::Awake();
  _instance = this;
  HudLinks::Get().show_storage = [](const std::string& uid, int max) {
    if (_instance) _instance->ShowStorage(uid, max);
  };
  InitSlots(*this, ItemSlotType::Storage, false);
}

void StorageBar::Start() { ListenWorldRightClick(*this); }

void StorageBar::Update() {
  UIPanel::Update();
  if (IsVisible() && RefreshDue(Time::deltaTime())) RefreshStorage();
}

void StorageBar::OnDestroy() {
  // A bar that is no longer the current one must not clear the link its successor uses.
  if (_instance != this) return;
  _instance = nullptr;
  HudLinks::Get().show_storage = nullptr;
}

void StorageBar::RefreshStorage() {
  PlayerData* record = PlayerData::Get();
  if (!record) return;
  const auto box = record->GetStoredData(storage_uid);
  for (size_t i = 0; i < slots.size(); ++i) {
    const int index = static_cast<int>(i);
    const InventoryItemRef stack = PlayerData::GetStoredItemSlot(box.get(), index);
    // ShowStack handles an occupied slot; the rest are drawn empty below max_items and hidden from
    // there on.
    if (ShowStack(index, stack.get(), false)) continue;
    ItemSlot* slot = GetSlot(index);
    if (!slot) continue;
    if (index < max_items) slot->SetSlot(nullptr, 0, 0, false);
    else slot->Hide();
  }
  CloseWhenOutOfRange();
}

void StorageBar::CloseWhenOutOfRange() {
  const HudLinks& links = HudLinks::Get();
  if (!IsVisible() || !HudLinks::PlayerExists() || !links.player_position) return;
  const Selectable* box = Selectable::GetByUID(storage_uid);
  if (!box) return;
  const float distance = mathf::Distance(links.player_position(), box->transform().position());
  // With a use_range of 2, the window closes beyond 2.4.
  if (distance > kCloseRangeMult * box->use_range) Hide(false);
}

void StorageBar::ShowStorage(const std::string& uid, int max) {
  storage_uid = uid;
  max_items = max;
  // Drawn before Show, so the window never fades in with another box's items.
  RefreshStorage();
  Show(false);
}

void StorageBar::Hide(bool instant) {
  // Visibility drops first, which stops the refreshes: the slots keep their contents during the
  // fade although storage_uid is cleared.
  UIPanel::Hide(instant);
  CancelSelection();
  storage_uid = "";
}

bool StorageBar::OnUICommand(const std::string& command) {
  if (command != "Hide") return false;
  Hide(false);
  return true;
}

}  // namespace hollowfen
