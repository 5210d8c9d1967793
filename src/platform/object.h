#pragma once
// Base of everything a weak handle (Ref) can point at: scene objects and
// components. Each live object owns one slot of a generational handle table;
// removing the object bumps the slot's generation, so old handles read as none.
#include <cstdint>
#include <vector>

namespace hollowfen {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t handle_index() const { return handle_index_; }
  uint32_t handle_generation() const { return handle_generation_; }
  // False once the object has been removed (handles to it read as none).
  bool IsAlive() const { return handle_generation_ != 0; }

  // Looks up a live object by handle; null when it has been removed. Inline:
  // every Ref read in the frame goes through it.
  static Object* Lookup(uint32_t index, uint32_t generation) {
    if (index >= slot_count_) return nullptr;
    const HandleSlot& s = slots_[index];
    return s.generation == generation ? s.object : nullptr;
  }
  // Objects alive now, in every scene.
  static uint32_t LiveCount();
  // With nothing alive, hands out slots from the first again, as at start;
  // generations keep counting, so a handle kept from before still reads as none.
  static void ResetHandles();

 protected:
  friend class Scene;
  // Makes every handle to this object read as none. Idempotent.
  void ReleaseHandle();

 private:
  struct HandleSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  // A view of the slot table, set whenever it grows; constant-initialised, so
  // a handle read before any object exists finds nothing.
  static inline const HandleSlot* slots_ = nullptr;
  static inline uint32_t slot_count_ = 0;
  static std::vector<HandleSlot>& Slots();

  uint32_t handle_index_ = 0;
  uint32_t handle_generation_ = 0;
};

}  // namespace hollowfen
