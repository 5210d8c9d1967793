/*
 * Rearranges the inventory and equipment bars when the screen turns upright and puts them back
 * when it turns wide. Update compares the orientation with the last one and does nothing until it
 * changes. Before a rectangle is moved, Remember stores its layout in saved_, and Restore writes
 * those layouts back and empties the list. The inventory bar is placed first because its height
 * decides how far up the equipment bar sits.
 */
#include "ui/hud_phone_layout.h"

#include <algorithm>
#include <functional>

#include "platform/canvas/ui_rect.h"
#include "platform/input/input.h"
#include "ui/equip_bar.h"
#include "ui/inventory_bar.h"

namespace hollowfen {

namespace {

constexpr float kSlot = 52;  // canvas units; at least 48 px on an upright phone
// The pitch is the slot size plus a gap of 4, the same as the padding at the edges.
constexpr float kPitch = 56;
constexpr float kPad = 4;
constexpr int kPerRow = 8;
constexpr float kBottom = 12;

// Rows of slots from the bar's top-left corner.
void PlaceSlots(const std::vector<Ref<ItemSlot>>& slots, const std::function<void(UIRect*)>& remember) {
  for (size_t i = 0; i < slots.size(); ++i) {
    UIRect* r = slots[i] ? slots[i]->GetComponent<UIRect>() : nullptr;
    if (!r) continue;
    remember(r);
    const int row = static_cast<int>(i) / kPerRow;
    const int col = static_cast<int>(i) % kPerRow;
    r->anchor_min = r->anchor_max = glm::vec2(0.0f);
    r->pivot = glm::vec2(0.0f);
    // Position follows from the index, so a skipped slot leaves a gap. Slot 10 is in row 1, column
    // 2, at x = 4 + 56 * 2 = 116 and y = 4 + 56 = 60.
    r->anchored_position = glm::vec2(kPad + kPitch * static_cast<float>(col), kPad + kPitch * static_cast<float>(row));
    r->size_delta = glm::vec2(kSlot);
  }
}

}  // namespace

void HudPhoneLayout::Update() {
  // A square screen counts as wide.
  const int now = Input::screenHeight() > Input::screenWidth() ? 2 : 1;
  if (now == orientation_) return;
  orientation_ = now;
  Restore();
  if (now == 2) LayOutUpright();
}

void HudPhoneLayout::Remember(UIRect* rect) {
  if (!rect) return;
  // The first layout stored for a rectangle wins; a second entry would record a position this
  // class had already changed.
  for (const Saved& s : saved_)
    if (s.rect == rect) return;
  saved_.push_back(
      {Ref<UIRect>(rect), rect->anchor_min, rect->anchor_max, rect->pivot, rect->anchored_position, rect->size_delta});
}

void HudPhoneLayout::Restore() {
  for (const Saved& s : saved_) {
    UIRect* r = s.rect.get();
    // A rectangle destroyed since it was moved is skipped.
    if (!r) continue;
    r->anchor_min = s.anchor_min;
    r->anchor_max = s.anchor_max;
    r->pivot = s.pivot;
    r->anchored_position = s.anchored_position;
    r->size_delta = s.size_delta;
  }
  saved_.clear();
}

void HudPhoneLayout::LayOutUpright() {
  auto remember = [this](UIRect* r) { Remember(r); };
  float top = kBottom;
  if (InventoryBar* inv = InventoryBar::Get()) {
    if (UIRect* r = inv->GetComponent<UIRect>()) {
      Remember(r);
      // Division rounded up: 15 slots give (15 + 7) / 8 = 2 rows.
      const int rows = (static_cast<int>(inv->slots.size()) + kPerRow - 1) / kPerRow;
      const int cols = std::min<int>(kPerRow, static_cast<int>(inv->slots.size()));
      r->anchor_min = r->anchor_max = r->pivot = glm::vec2(0.5f, 1.0f);
      r->size_delta = glm::vec2(kPad + kPitch * static_cast<float>(cols), kPad + kPitch * static_cast<float>(rows));
      r->anchored_position = glm::vec2(0.0f, -kBottom);
      // The equipment bar starts 8 units above the inventory bar. With two rows the height is 4 +
      // 56 * 2 = 116, so top becomes 12 + 116 + 8 = 136.
      top += r->size_delta.y + 8;
      PlaceSlots(inv->slots, remember);
    }
  }
  if (EquipBar* equip = EquipBar::Get()) {
    if (UIRect* r = equip->GetComponent<UIRect>()) {
      Remember(r);
      const int cols = std::min<int>(kPerRow, static_cast<int>(equip->slots.size()));
      r->anchor_min = r->anchor_max = r->pivot = glm::vec2(0.5f, 1.0f);
      r->size_delta = glm::vec2(kPad + kPitch * static_cast<float>(cols), kPad + kPitch);
      r->anchored_position = glm::vec2(0.0f, -top);
      PlaceSlots(equip->slots, remember);
    }
  }
}

}  // namespace hollowfen
