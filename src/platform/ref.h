#pragma once
// Ref<T>: the one weak handle for stored references to scene objects and
// components. It never owns; it reads as none once its target is removed.
#include <cstdint>

#include "platform/object.h"

namespace hollowfen {

template <typename T> class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Set(target); }
  template <typename U> Ref(const Ref<U>& other) { Set(other.get()); }

  Ref& operator=(T* target) {
    Set(target);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    index_ = generation_ = 0;
    return *this;
  }

  T* get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(Object::Lookup(index_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { index_ = generation_ = 0; }

 private:
  void Set(T* target) {
    const Object* o = target;
    if (o == nullptr || !o->IsAlive()) {
      index_ = generation_ = 0;
      return;
    }
    index_ = o->handle_index();
    generation_ = o->handle_generation();
  }
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace hollowfen
