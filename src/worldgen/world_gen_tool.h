#pragma once
// Polygon routines of the zones. Polygons are corner positions used in the
// x-z plane, in border order, the last corner joining the first.
#include <vector>

#include <glm/glm.hpp>

namespace hollowfen::worldgen {

class WorldGenTool {
 public:
  // Distance from pos to the infinite line through a and b (not the segment:
  // a point beyond an end but near the line's extension counts as near).
  static float GetEdgeDist(const glm::vec3& pos, const glm::vec3& a, const glm::vec3& b);
  // Crossing test in x-z.
  static bool IsPointInPolygon(const glm::vec3& point, const std::vector<glm::vec3>& polygon);
  // Shoelace area in x-z.
  static float AreaSizePolygon(const std::vector<glm::vec3>& polygon);
  // Smallest / largest x and z over the corners, y = 0.
  static glm::vec3 GetPolygonMin(const std::vector<glm::vec3>& polygon);
  static glm::vec3 GetPolygonMax(const std::vector<glm::vec3>& polygon);
};

}  // namespace hollowfen::worldgen
