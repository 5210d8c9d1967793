#pragma once
// Splits the square map of a generated world into zones: random sites, a
// Delaunay triangulation (sorted incremental insertion, then edge flips), the
// Voronoi cells from the circumcentres of neighbouring triangles, and every
// cell border chained and clipped to the map square.
//
// Everything is planar in x-z: a position (x, y, z) is used as (x, z) and every
// point produced has y = 0. The random sites and the cell colours come from the
// shared generator in a fixed order (x then z per site, then r, g, b per cell),
// so a seeded generator always gives the same diagram.
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace hollowfen::worldgen {

struct HalfEdge;
struct Triangle;

struct Vertex {
  glm::vec3 position{0.0f};
  HalfEdge* halfEdge = nullptr;  // one half-edge leaving this vertex
};

struct HalfEdge {
  explicit HalfEdge(Vertex* to) : v(to) {}
  Vertex* v;  // the vertex it points to
  Triangle* t = nullptr;
  HalfEdge* nextEdge = nullptr;
  HalfEdge* prevEdge = nullptr;
  HalfEdge* oppositeEdge = nullptr;  // none on the outer boundary
};

struct Triangle {
  Triangle(Vertex* a, Vertex* b, Vertex* c) : v1(a), v2(b), v3(c) {}
  Vertex* v1;
  Vertex* v2;
  Vertex* v3;
  HalfEdge* halfEdge = nullptr;
  void ChangeOrientation() { std::swap(v1, v2); }
};

struct Edge {
  Vertex* v1;
  Vertex* v2;
};

// A clipping line in x-z; the side the normal points to is inside.
struct Plane {
  glm::vec3 pos{0.0f};
  glm::vec3 normal{0.0f};
};

struct VoronoiEdge {
  glm::vec3 v1{0.0f};
  glm::vec3 v2{0.0f};
  glm::vec3 sitePos{0.0f};  // the site whose cell this edge bounds
};

struct VoronoiCell {
  glm::vec3 sitePos{0.0f};
  glm::vec4 color{1.0f};
  std::vector<VoronoiEdge> edges;
  std::vector<glm::vec3> borderCoordinates;  // after clipping
};

// Owns the vertices, half-edges and triangles of one triangulation; the lists
// point into it. Vertices are never shared between triangles: corners match by
// position.
class Triangulation {
 public:
  Vertex* NewVertex(const glm::vec3& position);
  Triangle* NewTriangle(Vertex* a, Vertex* b, Vertex* c);
  Triangle* NewTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
  HalfEdge* NewHalfEdge(Vertex* to);

  std::vector<Triangle*> triangles;
  std::vector<HalfEdge*> halfEdges;

 private:
  std::deque<Vertex> vertices_;
  std::deque<Triangle> triangle_store_;
  std::deque<HalfEdge> half_edge_store_;
};

class Voronoi {
 public:
  static constexpr int kMaxFlipPasses = 100000;
  // Flip passes allowed before giving up with "Stuck in endless loop" (tests lower it).
  static int max_flip_passes;

  // Results of the last Generate.
  static std::vector<glm::vec3> sites;  // random sites in draw order, then the four far sites
  static std::vector<VoronoiCell> cells;

  // As plain scans the opposite matching, the sight tests of the insertion
  // and the cell lookup are quadratic. With this set (the default) opposites
  // and cells are found through position indexes and an edge's sight test
  // runs only when it is a hull side facing the new point; the results are
  // exactly the same, and tests run both ways and compare.
  static bool use_index;

  static void Generate(float map_size, float nb_points);
  static std::vector<VoronoiCell> GenerateVoronoiDiagram(const std::vector<glm::vec3>& sites);
  static void ClipDiagram(std::vector<VoronoiCell>& cells, float halfWidth);

  // ---- Triangulation ----
  static std::unique_ptr<Triangulation> TriangulateByFlippingEdges(const std::vector<glm::vec3>& sites);
  // A triangulation of the convex hull, not yet Delaunay.
  static void TriangulatePoints(Triangulation& mesh, std::vector<Vertex*> points);
  // Orients every triangle clockwise, then links three half-edges per triangle
  // and matches opposites by position.
  static void BuildHalfEdges(Triangulation& mesh);
  static void OrientTrianglesClockwise(std::vector<Triangle*>& triangles);
  static void FlipEdge(HalfEdge* e1);

  // ---- Cells ----
  static void TryAddVoronoiEdgeFromTriangleEdge(const HalfEdge* e, const glm::vec3& voronoiVertex,
                                                std::vector<VoronoiEdge>& allEdges);
  static int TryFindCellPos(const VoronoiEdge& e, const std::vector<VoronoiCell>& cells);
  // Sutherland-Hodgman against each plane in turn.
  static std::vector<glm::vec3> ClipPolygon(const std::vector<glm::vec3>& polygon, const std::vector<Plane>& planes);

  // ---- Predicates (2D points are (x, z)) ----
  static glm::vec2 GetPos2D_XZ(const glm::vec3& p) { return {p.x, p.z}; }
  static float OrientationValue(const glm::vec2& p1, const glm::vec2& p2, const glm::vec2& p3);
  static bool IsTriangleOrientedClockwise(const glm::vec2& p1, const glm::vec2& p2, const glm::vec2& p3);
  // Negative: d strictly inside the circle through the clockwise a, b, c; 0 on it; positive outside.
  static float IsPointInsideOutsideOrOnCircle(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c,
                                              const glm::vec2& d);
  // The two-slope formula; a triangle it cannot handle (a vertical side, a
  // horizontal first side, collinear corners) gets the determinant formula.
  static glm::vec3 CalculateCircleCenter(const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3);
  static bool IsQuadrilateralConvex(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d);
  static bool AreLinesIntersecting(const glm::vec2& p1, const glm::vec2& p2, const glm::vec2& p3, const glm::vec2& p4,
                                   bool shouldIncludeEndPoints);
  static bool AreEdgesIntersecting(const Edge& a, const Edge& b);
  static float DistanceFromPointToPlane(const glm::vec3& normal, const glm::vec3& pos, const glm::vec3& point);
  static glm::vec3 GetRayPlaneIntersectionCoordinate(const glm::vec3& planePos, const glm::vec3& planeNormal,
                                                     const glm::vec3& rayStart, const glm::vec3& rayDir);
  static int ClampListIndex(int index, int size);
  static bool ArePositionsEqual(const glm::vec3& a, const glm::vec3& b);
};

}  // namespace hollowfen::worldgen
