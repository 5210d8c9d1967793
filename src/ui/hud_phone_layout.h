#pragma once
// The HUD on a phone held upright: the fifteen inventory slots do not fit in
// one row there, nor would they stay a thumb wide. While the screen is taller
// than wide the inventory bar becomes two rows of finger-sized slots at the
// bottom centre with the equipment bar above it; turned back, every rectangle
// it moved is put back as authored.
#include <vector>

#include <glm/glm.hpp>

#include "platform/ref.h"

namespace hollowfen {

class UIRect;

class HudPhoneLayout {
 public:
  // Each frame: lays the bars out for the screen's orientation when it changed.
  void Update();

 private:
  struct Saved {
    Ref<UIRect> rect;
    glm::vec2 anchor_min, anchor_max, pivot, anchored_position, size_delta;
  };
  void Remember(UIRect* rect);
  void Restore();
  void LayOutUpright();

  std::vector<Saved> saved_;
  int orientation_ = 0;  // 0 not laid out yet, 1 wide, 2 upright
};

}  // namespace hollowfen
