#pragma once
// Layer masks: bit n stands for GameObject::layer n (0 to 31).
#include <cstdint>

namespace hollowfen {

struct LayerMask {
  static constexpr int kEverything = ~0;
  // The layer ray casts skip unless a mask names it.
  static constexpr int kIgnoreRaycastLayer = 2;
  // What ray casts hit when no mask is given: every layer but kIgnoreRaycastLayer.
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

  static constexpr int Bit(int layer) { return static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u)); }
  static constexpr bool Contains(int mask, int layer) { return (mask & Bit(layer)) != 0; }
};

}  // namespace hollowfen
