#pragma once
// A player's choice from a settings menu, held until the window's renderer
// takes it between frames (the menus do not reach the renderer). Each setting
// derives its own holder, which names the type and so keeps its own value.
#include <optional>

namespace hollowfen {

template <class Setting, class T> class PendingChoice {
 public:
  // The value chosen since the last call, if any.
  static std::optional<T> Take() {
    const auto v = chosen_;
    chosen_.reset();
    return v;
  }
  static void Reset() { chosen_.reset(); }

 protected:
  static void Hold(T v) { chosen_ = v; }

 private:
  static inline std::optional<T> chosen_;
};

}  // namespace hollowfen
