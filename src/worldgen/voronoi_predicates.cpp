/*
 * Holds the geometric tests and constructions that the triangulation, the cell building and the
 * clipping rest on. Orientation, circle and crossing tests take x-z points and decide which edges
 * are made or flipped; the circumcentres become the corners of the cells. The plane helpers work
 * on full 3D vectors in float and serve the clipping. No function keeps state, so the order of
 * calls does not matter, but callers depend on the sign conventions and on how ties are settled.
 */
#include <cmath>

#include "worldgen/voronoi.h"

namespace hollowfen::worldgen {

// The predicates take float positions and evaluate in double: the far sites
// put corners 600 units out, where float products lose the sign of thin
// triangles (an insertion sliver came out "flat", kept the wrong winding and
// left the half-edge build without opposites). Products of floats are exact
// in double, so ordinary triangles get the sign the formula means.

float Voronoi::OrientationValue(const glm::vec2& p1, const glm::vec2& p2, const glm::vec2& p3) {
  const double x1 = p1.x, z1 = p1.y, x2 = p2.x, z2 = p2.y, x3 = p3.x, z3 = p3.y;
  // Twice the signed area, negative for clockwise corners with x to the right and z up. (0, 0),
  // (0, 1), (1, 0) leaves only -z2 * x3 = -1, so it is clockwise.
  return static_cast<float>(x1 * z2 + z1 * x3 + x2 * z3 - x1 * z3 - z2 * x3 - z1 * x2);
}

bool Voronoi::IsTriangleOrientedClockwise(const glm::vec2& p1, const glm::vec2& p2, const glm::vec2& p3) {
  // A flat triangle, with value 0, counts as clockwise. OrientTrianglesClockwise agrees, as it
  // turns only values above 0.
  return OrientationValue(p1, p2, p3) <= 0.0f;
}

// Moves d to the origin and takes the in-circle determinant. The clockwise corners (0, 1), (1, 0),
// (0, -1) with d = (0, 0) give -1 - 1 = -2, so d is inside. Counter-clockwise corners would flip
// the sign, so triangles must be oriented before this is asked.
float Voronoi::IsPointInsideOutsideOrOnCircle(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c,
                                              const glm::vec2& d) {
  const double ax = double(a.x) - d.x, az = double(a.y) - d.y;
  const double bx = double(b.x) - d.x, bz = double(b.y) - d.y;
  const double cx = double(c.x) - d.x, cz = double(c.y) - d.y;
  const double a2 = ax * ax + az * az;
  const double b2 = bx * bx + bz * bz;
  const double c2 = cx * cx + cz * cz;
  return static_cast<float>(ax * bz * c2 + az * cx * b2 + bx * cz * a2 - cx * bz * a2 - ax * cz * b2 - az * bx * c2);
}

namespace {

// The circumcentre from the perpendicular bisectors, in double; for collinear
// corners (no circle) the middle of the two corners farthest apart.
glm::vec3 RobustCircleCenter(const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3) {
  const double ax = p1.x, az = p1.z, bx = p2.x, bz = p2.z, cx = p3.x, cz = p3.z;
  // Four times the signed area, so it is zero when the corners lie on one line and the divisions
  // below have no answer.
  const double d = 2.0 * (ax * (bz - cz) + bx * (cz - az) + cx * (az - bz));
  if (d == 0.0) {
    const glm::vec3* pairs[3][2] = {{&p1, &p2}, {&p2, &p3}, {&p3, &p1}};
    int best = 0;
    // Starts below any squared length, so the first pair is accepted even when all corners
    // coincide. Equal lengths keep the earlier pair.
    float best_len = -1.0f;
    for (int i = 0; i < 3; ++i) {
      glm::vec3 diff = *pairs[i][0] - *pairs[i][1];
      float len = diff.x * diff.x + diff.z * diff.z;
      if (len > best_len) {
        best_len = len;
        best = i;
      }
    }
    glm::vec3 mid = (*pairs[best][0] + *pairs[best][1]) * 0.5f;
    return {mid.x, 0.0f, mid.z};
  }
  const double a2 = ax * ax + az * az, b2 = bx * bx + bz * bz, c2 = cx * cx + cz * cz;
  // For (0, 0), (2, 0), (0, 2) d is 8 and both numerators are 8, which gives the centre (1, 1).
  const double ux = (a2 * (bz - cz) + b2 * (cz - az) + c2 * (az - bz)) / d;
  const double uz = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
  return {static_cast<float>(ux), 0.0f, static_cast<float>(uz)};
}

}  // namespace

glm::vec3 Voronoi::CalculateCircleCenter(const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3) {
  const double x1 = p1.x, z1 = p1.z, x2 = p2.x, z2 = p2.z, x3 = p3.x, z3 = p3.z;
  // The slopes need non-vertical sides, the second formula a non-horizontal
  // first side, and the two slopes must differ.
  if (x2 == x1 || x3 == x2 || z2 == z1) return RobustCircleCenter(p1, p2, p3);
  const double ma = (z2 - z1) / (x2 - x1);
  // mb may be zero, since only ma is divided by below. The side from p3 to p1 has no slope here,
  // so it may be vertical.
  const double mb = (z3 - z2) / (x3 - x2);
  if (mb == ma) return RobustCircleCenter(p1, p2, p3);
  const double cx = (ma * mb * (z1 - z3) + mb * (x1 + x2) - ma * (x2 + x3)) / (2.0 * (mb - ma));
  const double cz = -(cx - (x1 + x2) / 2.0) / ma + (z1 + z2) / 2.0;
  // Slopes that differ by very little can still overflow the division, so such a result is
  // replaced as well.
  if (!std::isfinite(cx) || !std::isfinite(cz)) return RobustCircleCenter(p1, p2, p3);
  return {static_cast<float>(cx), 0.0f, static_cast<float>(cz)};
}

// True when exactly one of abd, bcd and cad winds differently from abc, which means d lies beyond
// just one side of the triangle. If none differs d is inside it, and if two differ d is beyond a
// corner. The last three patterns mirror the first three for a counter-clockwise abc. ShouldFlip
// needs this because flipping the diagonal of a non-convex pair would make overlapping triangles.
bool Voronoi::IsQuadrilateralConvex(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d) {
  const bool abc = IsTriangleOrientedClockwise(a, b, c);
  const bool abd = IsTriangleOrientedClockwise(a, b, d);
  const bool bcd = IsTriangleOrientedClockwise(b, c, d);
  const bool cad = IsTriangleOrientedClockwise(c, a, d);
  if (abc && abd && bcd && !cad) return true;
  if (abc && abd && !bcd && cad) return true;
  if (abc && !abd && bcd && cad) return true;
  if (!abc && !abd && !bcd && cad) return true;
  if (!abc && !abd && bcd && !cad) return true;
  if (!abc && abd && !bcd && !cad) return true;
  return false;
}

bool Voronoi::AreLinesIntersecting(const glm::vec2& p1, const glm::vec2& p2, const glm::vec2& p3, const glm::vec2& p4,
                                   bool shouldIncludeEndPoints) {
  const double x1 = p1.x, z1 = p1.y, x2 = p2.x, z2 = p2.y, x3 = p3.x, z3 = p3.y, x4 = p4.x, z4 = p4.y;
  const double denominator = (x2 - x1) * (z4 - z3) - (z2 - z1) * (x4 - x3);
  // Parallel segments count as not crossing, even when they overlap.
  if (denominator == 0.0) return false;
  // ua and ub are the fractions along p1-p2 and p3-p4 where the lines meet. (0, 0)-(4, 0) and (1,
  // -1)-(1, 3) give 4 / 16 = 0.25 for both.
  const double ua = ((z1 - z3) * (x4 - x3) - (x1 - x3) * (z4 - z3)) / denominator;
  const double ub = ((x2 - x1) * (z1 - z3) - (z2 - z1) * (x1 - x3)) / denominator;
  constexpr double lo = 0.00001;
  constexpr double hi = 0.99999;
  if (shouldIncludeEndPoints) return ua >= lo && ua <= hi && ub >= lo && ub <= hi;
  return ua > lo && ua < hi && ub > lo && ub < hi;
}

bool Voronoi::AreEdgesIntersecting(const Edge& a, const Edge& b) {
  return AreLinesIntersecting(GetPos2D_XZ(a.v1->position), GetPos2D_XZ(a.v2->position), GetPos2D_XZ(b.v1->position),
                              GetPos2D_XZ(b.v2->position), true);
}

// Positive on the side the normal points to; it is a true distance only for a normal of length 1.
float Voronoi::DistanceFromPointToPlane(const glm::vec3& normal, const glm::vec3& pos, const glm::vec3& point) {
  return glm::dot(normal, point - pos);
}

glm::vec3 Voronoi::GetRayPlaneIntersectionCoordinate(const glm::vec3& planePos, const glm::vec3& planeNormal,
                                                     const glm::vec3& rayStart, const glm::vec3& rayDir) {
  const float denominator = glm::dot(planeNormal, rayDir);
  // The ray must not run parallel to the plane, or the denominator is 0. With the plane at x =
  // -100, normal (1, 0, 0), a start at x = -120 and direction (1, 0, 0), t is 20 / 1 and the hit
  // is at x = -100.
  const float t = glm::dot(planeNormal, planePos - rayStart) / denominator;
  return rayStart + rayDir * t;
}

// The second step is for negative indexes, whose remainder is negative in C++: -1 with size 4
// gives -1, then 3. An index of 4 wraps to 0. The size must not be 0.
int Voronoi::ClampListIndex(int index, int size) { return ((index % size) + size) % size; }

// Compares squared lengths, so no root is needed. PositionIndex relies on this tolerance staying
// below its cell width of 1/1024; a wider one would let equal positions fall outside the cells it
// visits.
bool Voronoi::ArePositionsEqual(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z < 0.00001f * 0.00001f;
}

}  // namespace hollowfen::worldgen
