/*
 * Builds a hull with Bullet's hull computer, then walks the edge ring of each face into a loop of
 * vertex indices that yields one plane and a fan of triangles. Vertices are copied in Bullet's
 * order, because the loops index into them. The output is cleared on entry and again on a late
 * failure, so a false result leaves it empty.
 */
#include "platform/physics/convex_hull.h"

#include <algorithm>

#include <LinearMath/btConvexHullComputer.h>

namespace hollowfen {

namespace {

// Newell's normal: robust for any planar polygon, right-handed in loop order.
glm::vec3 LoopNormal(const std::vector<glm::vec3>& v, const std::vector<uint32_t>& loop) {
  glm::vec3 n(0.0f);
  for (size_t i = 0; i < loop.size(); ++i) {
    const glm::vec3& a = v[loop[i]];
    const glm::vec3& b = v[loop[(i + 1) % loop.size()]];
    // The sum's length is twice the polygon's area: the unit square (0,0,0), (1,0,0), (1,1,0),
    // (0,1,0) gives n = (0,0,2).
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

std::vector<uint32_t> FaceLoop(const btConvexHullComputer& hull, int face) {
  std::vector<uint32_t> loop;
  const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[face]];
  const btConvexHullComputer::Edge* e = first;
  do {
    loop.push_back(static_cast<uint32_t>(e->getSourceVertex()));
    // The size test ends the walk even if the ring never comes back to its first edge.
    e = e->getNextEdgeOfFace();
  } while (e != first && loop.size() <= static_cast<size_t>(hull.vertices.size()));
  return loop;
}

}  // namespace

bool ComputeConvexHull(const std::vector<glm::vec3>& points, ConvexHull& out) {
  out = {};
  // Also keeps points[0] below from being read on an empty vector.
  if (points.size() < 4) return false;
  btConvexHullComputer hull;
  hull.compute(&points[0].x, static_cast<int>(sizeof(glm::vec3)), static_cast<int>(points.size()), 0, 0);
  if (hull.faces.size() < 4 || hull.vertices.size() < 4) return false;

  out.vertices.reserve(static_cast<size_t>(hull.vertices.size()));
  glm::vec3 centroid(0.0f);
  for (int i = 0; i < hull.vertices.size(); ++i) {
    const btVector3& p = hull.vertices[i];
    out.vertices.emplace_back(p.x(), p.y(), p.z());
    centroid += out.vertices.back();
  }
  centroid /= static_cast<float>(out.vertices.size());

  for (int f = 0; f < hull.faces.size(); ++f) {
    std::vector<uint32_t> loop = FaceLoop(hull, f);
    if (loop.size() < 3) continue;
    glm::vec3 n = LoopNormal(out.vertices, loop);
    const float len = glm::length(n);
    // A face with almost no area has no usable direction, and dividing by its length would spoil
    // the plane.
    if (len < 1e-12f) continue;
    n /= len;
    float d = glm::dot(n, out.vertices[loop[0]]);
    // Normal, offset and loop must flip together, or the triangles would wind against their plane.
    // With the centroid at the origin, n = (1,0,0) and d = -1 become (-1,0,0) and 1.
    if (glm::dot(n, centroid) > d) {  // the centroid is inside: face it away
      n = -n;
      d = -d;
      std::reverse(loop.begin(), loop.end());
    }
    out.planes.emplace_back(n, d);
    // A hull face is convex, so a fan from its first vertex covers it: five vertices give (0,1,2),
    // (0,2,3), (0,3,4).
    for (size_t i = 1; i + 1 < loop.size(); ++i) {
      out.triangles.push_back(loop[0]);
      out.triangles.push_back(loop[i]);
      out.triangles.push_back(loop[i + 1]);
    }
  }
  // Faces skipped above may leave too few planes to enclose a volume.
  if (out.planes.size() < 4) {
    out = {};
    return false;
  }
  return true;
}

}  // namespace hollowfen
