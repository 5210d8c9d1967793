#pragma once
// A list of listeners on a component field (onUse, onDeath, ...): invoked in
// subscription order, only when it has listeners. A listener subscribed with an
// owner goes away with that owner.
#include <functional>
#include <utility>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"

namespace hollowfen {

template <typename... Args> class CallbackList {
 public:
  using Fn = std::function<void(Args...)>;

  // Listener that lives until the list does (or RemoveAll).
  void AddListener(Fn fn) { listeners_.push_back({Ref<Object>(), false, std::move(fn)}); }
  // Listener that goes away when `owner` is removed.
  void AddListener(Object* owner, Fn fn) { listeners_.push_back({Ref<Object>(owner), true, std::move(fn)}); }
  void RemoveListeners(Object* owner) {
    std::erase_if(listeners_, [owner](const Entry& e) { return e.owned && e.owner.get() == owner; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  bool HasListeners() const { return !listeners_.empty(); }

  void Invoke(Args... args) {
    if (listeners_.empty()) return;
    // A listener may subscribe or unsubscribe while we call: walk a snapshot.
    std::vector<Entry> snapshot = listeners_;
    bool stale = false;
    for (auto& e : snapshot) {
      if (e.owned && !e.owner) {
        stale = true;
        continue;
      }
      e.fn(args...);
    }
    if (stale) std::erase_if(listeners_, [](const Entry& e) { return e.owned && !e.owner; });
  }

 private:
  struct Entry {
    Ref<Object> owner;
    bool owned;
    Fn fn;
  };
  std::vector<Entry> listeners_;
};

}  // namespace hollowfen
