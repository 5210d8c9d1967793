#include "platform/object.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace hollowfen {

namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// Slot 0 is never used so that a zeroed handle always reads as none.
std::vector<Slot>& Slots() {
  static std::vector<Slot> slots(1);
  return slots;
}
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
  }
  Slot& s = slots[handle_index_];
  s.object = this;
  handle_generation_ = s.generation;
}

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
  if (handle_generation_ == 0) return;
  Slot& s = Slots()[handle_index_];
  s.object = nullptr;
  // Generation 0 means none, so skip it when the counter wraps.
  if (++s.generation == 0) s.generation = 1;
  FreeSlots().push_back(handle_index_);
  handle_generation_ = 0;
}

Object* Object::Lookup(uint32_t index, uint32_t generation) {
  auto& slots = Slots();
  if (index >= slots.size()) return nullptr;
  const Slot& s = slots[index];
  return s.generation == generation ? s.object : nullptr;
}

uint32_t Object::LiveCount() { return static_cast<uint32_t>(Slots().size() - 1 - FreeSlots().size()); }

void Object::ResetHandles() {
  if (LiveCount() != 0) return;
  auto& free_slots = FreeSlots();
  // Handed out from the back: the lowest index goes first.
  std::sort(free_slots.begin(), free_slots.end(), std::greater<>());
}

}  // namespace hollowfen
