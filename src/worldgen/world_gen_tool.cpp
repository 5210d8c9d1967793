/*
 * Geometry for zone polygons: distance to an edge line, containment, area and bounds. The
 * functions share no state; all but GetEdgeDist ignore y.
 */
#include "worldgen/world_gen_tool.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hollowfen::worldgen {

namespace {

glm::vec3 Normalized(const glm::vec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.00001f ? v / length : glm::vec3(0.0f);
}

}  // namespace

float WorldGenTool::GetEdgeDist(const glm::vec3& pos, const glm::vec3& a, const glm::vec3& b) {
  // With a unit direction the length of the cross product is the distance: a (0,0,0), b (10,0,0)
  // and pos (3,0,4) give 4. Coinciding a and b give 0.
  const glm::vec3 c = glm::cross(Normalized(b - a), pos - a);
  return std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
}

bool WorldGenTool::IsPointInPolygon(const glm::vec3& point, const std::vector<glm::vec3>& polygon) {
  bool inside = false;
  if (polygon.empty()) return inside;
  size_t j = polygon.size() - 1;
  for (size_t i = 0; i < polygon.size(); j = i++) {
    const glm::vec3& pi = polygon[i];
    const glm::vec3& pj = polygon[j];
    // The first test holds only when the edge's ends lie on different sides of point.z, so the
    // division never meets a zero pj.z - pi.z.
    if ((point.z < pj.z) != (point.z < pi.z) && point.x - pi.x < (point.z - pi.z) * (pj.x - pi.x) / (pj.z - pi.z))
      inside = !inside;
  }
  return inside;
}

float WorldGenTool::AreaSizePolygon(const std::vector<glm::vec3>& polygon) {
  float sum = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const glm::vec3& a = polygon[i];
    const glm::vec3& b = polygon[(i + 1) % polygon.size()];
    sum += a.x * b.z - b.x * a.z;
  }
  // The sign of the sum depends on the winding; abs accepts both.
  return std::abs(sum * 0.5f);
}

glm::vec3 WorldGenTool::GetPolygonMin(const std::vector<glm::vec3>& polygon) {
  // An empty polygon returns these start values, with min above max.
  glm::vec3 min(std::numeric_limits<float>::max(), 0.0f, std::numeric_limits<float>::max());
  for (const glm::vec3& p : polygon) {
    min.x = std::min(min.x, p.x);
    min.z = std::min(min.z, p.z);
  }
  return min;
}

glm::vec3 WorldGenTool::GetPolygonMax(const std::vector<glm::vec3>& polygon) {
  glm::vec3 max(-std::numeric_limits<float>::max(), 0.0f, -std::numeric_limits<float>::max());
  for (const glm::vec3& p : polygon) {
    max.x = std::max(max.x, p.x);
    max.z = std::max(max.z, p.z);
  }
  return max;
}

}  // namespace hollowfen::worldgen
