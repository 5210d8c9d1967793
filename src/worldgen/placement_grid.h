#pragma once
// Spawned objects of one zone by square grid cell, for the spacing tests. A
// query names the farthest distance that can matter; it visits every cell
// within that distance plus a margin of one unit, so every object it skips is
// clearly too far away and the answer is the plain scan's.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace hollowfen::worldgen {

class PlacementGrid {
 public:
  struct Entry {
    glm::vec3 pos;
    float radius;
  };

  void Add(const glm::vec3& pos, float radius) {
    cells_[Key(CellOf(pos.x), CellOf(pos.z))].push_back({pos, radius});
    max_radius_ = std::max(max_radius_, radius);
  }
  float maxRadius() const { return max_radius_; }

  // True when fn(entry) holds for some entry within `reach` of pos.
  template <typename Fn> bool Any(const glm::vec3& pos, float reach, Fn&& fn) const {
    const float r = reach + 1.0f;
    // A reach wider than the cells kept (or not finite): look at them all.
    const float span = std::floor(2.0f * r / kCell) + 2.0f;
    if (!(span * span <= static_cast<float>(cells_.size()))) {
      for (const auto& [key, entries] : cells_)
        for (const Entry& e : entries)
          if (fn(e)) return true;
      return false;
    }
    const int64_t x0 = CellOf(pos.x - r), x1 = CellOf(pos.x + r);
    const int64_t z0 = CellOf(pos.z - r), z1 = CellOf(pos.z + r);
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t z = z0; z <= z1; ++z) {
        auto it = cells_.find(Key(x, z));
        if (it == cells_.end()) continue;
        for (const Entry& e : it->second)
          if (fn(e)) return true;
      }
    return false;
  }

 private:
  static constexpr float kCell = 4.0f;
  static int64_t CellOf(float v) { return static_cast<int64_t>(std::floor(v / kCell)); }
  static uint64_t Key(int64_t x, int64_t z) {
    return (static_cast<uint64_t>(x) << 32) ^ (static_cast<uint64_t>(z) & 0xffffffffULL);
  }
  std::unordered_map<uint64_t, std::vector<Entry>> cells_;
  float max_radius_ = 0;
};

}  // namespace hollowfen::worldgen
