#pragma once
// Finds the items stored at a position equal to a query position (within the
// tolerance of Voronoi::ArePositionsEqual) without scanning every item. Items
// are bucketed by x-z cells much wider than the tolerance; a query visits the
// 3x3 cells around it, so it sees every item that could be equal, and the
// caller still applies the exact test.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace hollowfen::worldgen {

class PositionIndex {
 public:
  void Add(const glm::vec3& pos, int item) { buckets_[Key(CellOf(pos.x), CellOf(pos.z))].push_back(item); }

  // Calls fn(item) for every item in the cells around pos, in no useful order.
  template <typename Fn> void ForEachNear(const glm::vec3& pos, Fn&& fn) const {
    const int64_t cx = CellOf(pos.x);
    const int64_t cz = CellOf(pos.z);
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dz = -1; dz <= 1; ++dz) {
        auto it = buckets_.find(Key(cx + dx, cz + dz));
        if (it == buckets_.end()) continue;
        for (int item : it->second) fn(item);
      }
  }

 private:
  static constexpr double kCellsPerUnit = 1024.0;
  static int64_t CellOf(float v) { return static_cast<int64_t>(std::floor(static_cast<double>(v) * kCellsPerUnit)); }
  static uint64_t Key(int64_t x, int64_t z) {
    return (static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ULL) ^ static_cast<uint64_t>(z);
  }
  std::unordered_map<uint64_t, std::vector<int>> buckets_;
};

}  // namespace hollowfen::worldgen
