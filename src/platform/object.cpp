#include "platform/object.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace hollowfen {

// Slot 0 is never used so that a zeroed handle always reads as none.
std::vector<Object::HandleSlot>& Object::Slots() {
  static std::vector<HandleSlot> slots(1);
  return slots;
}

namespace {
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> free_slots;
  return free_slots;
}
}  // namespace

Object::Object() {
  auto& slots = Slots();
  auto& free_slots = FreeSlots();
  if (!free_slots.empty()) {
    handle_index_ = free_slots.back();
    free_slots.pop_back();
  } else {
    handle_index_ = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
    slots_ = slots.data();
    slot_count_ = static_cast<uint32_t>(slots.size());
  }
  HandleSlot& s = slots[handle_index_];
  s.object = this;
  handle_generation_ = s.generation;
}

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
  if (handle_generation_ == 0) return;
  HandleSlot& s = Slots()[handle_index_];
  s.object = nullptr;
  // Generation 0 means none, so skip it when the counter wraps.
  if (++s.generation == 0) s.generation = 1;
  FreeSlots().push_back(handle_index_);
  handle_generation_ = 0;
}

uint32_t Object::LiveCount() { return static_cast<uint32_t>(Slots().size() - 1 - FreeSlots().size()); }

void Object::ResetHandles() {
  if (LiveCount() != 0) return;
  auto& free_slots = FreeSlots();
  // Handed out from the back: the lowest index goes first.
  std::sort(free_slots.begin(), free_slots.end(), std::greater<>());
}

}  // namespace hollowfen
