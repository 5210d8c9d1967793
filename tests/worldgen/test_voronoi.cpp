// The Voronoi diagram: its predicates, the Delaunay triangulation, border
// chaining and clipping, the site count, reproducibility, and the indexed
// searches giving exactly what the plain scans give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/random.h"
#include "worldgen/voronoi.h"

using namespace hollowfen;
using namespace hollowfen::worldgen;

namespace {

glm::vec2 P(float x, float z) { return {x, z}; }
glm::vec3 V(float x, float z) { return {x, 0.0f, z}; }

// ---- Predicates ----

TEST(VoronoiPredicates, OrientationCountsCollinearAsClockwise) {
  struct Case {
    glm::vec2 a, b, c;
    bool clockwise;
  };
  const Case cases[] = {
      {P(0, 0), P(0, 1), P(1, 0), true},  // up, then right: clockwise seen from above
      {P(0, 0), P(1, 0), P(0, 1), false},
      {P(0, 0), P(1, 1), P(2, 2), true},  // collinear: value 0
      {P(5, 5), P(5, 9), P(8, 1), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Voronoi::IsTriangleOrientedClockwise(c.a, c.b, c.c), c.clockwise) << c.a.x << "," << c.b.x;
  EXPECT_EQ(Voronoi::OrientationValue(P(0, 0), P(0, 1), P(1, 0)), -1.0f);
}

TEST(VoronoiPredicates, InCircleSignForAClockwiseTriangle) {
  // Clockwise corners on the unit circle.
  const glm::vec2 a = P(0, 1), b = P(1, 0), c = P(0, -1);
  ASSERT_TRUE(Voronoi::IsTriangleOrientedClockwise(a, b, c));
  EXPECT_LT(Voronoi::IsPointInsideOutsideOrOnCircle(a, b, c, P(0, 0)), 0.0f);
  EXPECT_LT(Voronoi::IsPointInsideOutsideOrOnCircle(a, b, c, P(-0.9f, 0.1f)), 0.0f);
  EXPECT_EQ(Voronoi::IsPointInsideOutsideOrOnCircle(a, b, c, P(-1, 0)), 0.0f);
  EXPECT_GT(Voronoi::IsPointInsideOutsideOrOnCircle(a, b, c, P(2, 0)), 0.0f);
  EXPECT_GT(Voronoi::IsPointInsideOutsideOrOnCircle(a, b, c, P(-1.01f, 0)), 0.0f);
}

TEST(VoronoiPredicates, CircleCentreOfOrdinaryAndDegenerateTriangles) {
  // Ordinary: the two-slope formula's own point, (3, -1) here exactly.
  EXPECT_EQ(Voronoi::CalculateCircleCenter(V(0, 0), V(4, 2), V(6, -2)), V(3, -1));
  // Triangles the slopes cannot handle still get their true centre.
  struct Case {
    glm::vec3 a, b, c, centre;
  };
  const Case cases[] = {
      {V(0, 0), V(0, 4), V(2, 2), V(0, 2)},            // vertical first side
      {V(2, 2), V(0, 0), V(0, 4), V(0, 2)},            // vertical second side
      {V(0, 0), V(4, 0), V(2, 3), V(2, 5.0f / 6.0f)},  // horizontal first side
      {V(-600, 0), V(0, 600), V(0, -600), V(0, 0)},    // the far sites' first triangle
  };
  for (const Case& c : cases) {
    glm::vec3 got = Voronoi::CalculateCircleCenter(c.a, c.b, c.c);
    EXPECT_NEAR(got.x, c.centre.x, 1e-4f);
    EXPECT_NEAR(got.z, c.centre.z, 1e-4f);
    EXPECT_EQ(got.y, 0.0f);
  }
  // Collinear corners have no circle: a finite point between them.
  glm::vec3 flat = Voronoi::CalculateCircleCenter(V(0, 0), V(1, 1), V(3, 3));
  EXPECT_TRUE(std::isfinite(flat.x) && std::isfinite(flat.z));
  EXPECT_EQ(flat, V(1.5f, 1.5f));
}

TEST(VoronoiPredicates, QuadrilateralConvexity) {
  struct Case {
    glm::vec2 a, b, c, d;
    bool convex;
  };
  const Case cases[] = {
      {P(0, 0), P(0, 1), P(1, 1), P(1, 0), true},   // square, clockwise
      {P(0, 0), P(1, 0), P(1, 1), P(0, 1), true},   // square, the other way
      {P(0, 0), P(1, 1), P(2, 0), P(1, -3), true},  // kite
      {P(0, 0), P(1, 1), P(2, 0), P(1, 3), false},  // b inside triangle acd
      {P(0, 0), P(2, 2), P(4, 0), P(2, 1), false},  // d inside triangle abc (a dart)
      {P(0, 0), P(0, 2), P(2, 2), P(0.5f, 1.5f), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Voronoi::IsQuadrilateralConvex(c.a, c.b, c.c, c.d), c.convex) << "(" << c.d.x << ", " << c.d.y << ")";
}

TEST(VoronoiPredicates, SegmentIntersectionAndItsEndPointMargin) {
  struct Case {
    glm::vec2 p1, p2, p3, p4;
    bool with_ends, without_ends;
  };
  const Case cases[] = {
      {P(0, 0), P(2, 2), P(0, 2), P(2, 0), true, true},                     // crossing
      {P(0, 0), P(1, 0), P(0, 1), P(1, 1), false, false},                   // parallel: D = 0
      {P(0, 0), P(2, 0), P(1, 0), P(1, 5), false, false},                   // T: touches at ub = 0
      {P(0, 0), P(1, 0), P(1, 0), P(2, 3), false, false},                   // shared end point
      {P(0, 0), P(1, 0), P(0.00002f, -1), P(0.00002f, 1), true, true},      // just inside the end margin
      {P(0, 0), P(1, 0), P(0.000005f, -1), P(0.000005f, 1), false, false},  // within it
      {P(0, 0), P(1, 0), P(0.999995f, -1), P(0.999995f, 1), false, false},
      {P(0, 0), P(1, 0), P(3, -1), P(3, 1), false, false},  // lines meet beyond p2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Voronoi::AreLinesIntersecting(c.p1, c.p2, c.p3, c.p4, true), c.with_ends) << c.p3.x;
    EXPECT_EQ(Voronoi::AreLinesIntersecting(c.p1, c.p2, c.p3, c.p4, false), c.without_ends) << c.p3.x;
  }
}

TEST(VoronoiPredicates, IndexWrapAndPositionEquality) {
  const int cases[][3] = {{0, 4, 0}, {3, 4, 3}, {4, 4, 0}, {5, 4, 1}, {-1, 4, 3}, {-9, 4, 3}};
  for (const auto& c : cases) EXPECT_EQ(Voronoi::ClampListIndex(c[0], c[1]), c[2]) << c[0];
  EXPECT_TRUE(Voronoi::ArePositionsEqual(V(1, 1), V(1.000009f, 1)));
  EXPECT_FALSE(Voronoi::ArePositionsEqual(V(1, 1), V(1.00002f, 1)));
  EXPECT_FALSE(Voronoi::ArePositionsEqual(V(1, 1), glm::vec3(1, 0.0001f, 1)));
}

// ---- Clipping ----

std::vector<Plane> SquarePlanes(float h) {
  // The same four lines ClipDiagram uses, normals inward.
  return {{V(-h, 0), {1, 0, 0}}, {V(0, -h), {0, 0, 1}}, {V(h, 0), {-1, 0, 0}}, {V(0, h), {0, 0, -1}}};
}

TEST(VoronoiClipping, SutherlandHodgmanCases) {
  const std::vector<Plane> planes = SquarePlanes(10);
  // Inside: kept whole (each plane emits from the second vertex on, so it comes back turned).
  std::vector<glm::vec3> inside{V(-1, -1), V(-1, 1), V(1, 1), V(1, -1)};
  std::vector<glm::vec3> kept = Voronoi::ClipPolygon(inside, planes);
  ASSERT_EQ(kept.size(), 4u);
  for (const glm::vec3& p : inside) EXPECT_NE(std::find(kept.begin(), kept.end(), p), kept.end());

  // Across the right side: the outside corners are replaced by the crossings at x = 10.
  std::vector<glm::vec3> across = Voronoi::ClipPolygon({V(5, -2), V(5, 2), V(15, 2), V(15, -2)}, planes);
  ASSERT_EQ(across.size(), 4u);
  for (const glm::vec3& p : across) {
    EXPECT_LE(p.x, 10.0f + 1e-4f);
    EXPECT_GE(p.x, 5.0f);
  }
  EXPECT_EQ(std::count_if(across.begin(), across.end(), [](auto& p) { return std::abs(p.x - 10) < 1e-4f; }), 2);

  // Wholly outside: nothing.
  EXPECT_TRUE(Voronoi::ClipPolygon({V(20, 20), V(20, 30), V(30, 30)}, planes).empty());
  EXPECT_TRUE(Voronoi::ClipPolygon({}, planes).empty());

  // A vertex exactly on a line (distance 0) is not emitted; neither is the
  // vertex after it, which would only be emitted as the end of the pair that
  // starts on the line.
  std::vector<glm::vec3> touching = Voronoi::ClipPolygon({V(0, 0), V(10, 5), V(0, 8)}, {planes[2]});
  EXPECT_EQ(touching, std::vector<glm::vec3>{V(0, 0)});
}

VoronoiCell CellWith(glm::vec3 site, std::vector<std::pair<glm::vec3, glm::vec3>> edges) {
  VoronoiCell cell;
  cell.sitePos = site;
  for (auto& [a, b] : edges) cell.edges.push_back({a, b, site});
  return cell;
}

TEST(VoronoiClipping, ChainingDropsShortEdgesTurnsEdgesAndToleratesGaps) {
  // A square cell around the origin whose edges come in any direction, with
  // one edge shorter than 0.1 and end points up to 0.09 apart.
  std::vector<VoronoiCell> cells{CellWith(V(0, 0), {
                                                       {V(-5, -5), V(-5, 5)},
                                                       {V(5, 5.05f), V(-5, 5)},     // reversed, 0.05 off
                                                       {V(5, 5), V(5.02f, 5.01f)},  // shorter than 0.1
                                                       {V(5, -5), V(5.0f, 5.0f)},
                                                       {V(-5.09f, -5), V(5, -5)},  // reversed, 0.09 off
                                                   })};
  Voronoi::ClipDiagram(cells, 100);
  const VoronoiCell& cell = cells[0];
  EXPECT_EQ(cell.edges.size(), 4u);
  ASSERT_EQ(cell.borderCoordinates.size(), 4u);
  // Every edge now runs with the site on the same side.
  for (const VoronoiEdge& e : cell.edges) {
    glm::vec3 m = (e.v1 + e.v2) * 0.5f;
    EXPECT_GE((m.z - e.v1.z) * (0 - e.v1.x) - (m.x - e.v1.x) * (0 - e.v1.z), 0.0f);
  }
  for (const glm::vec3& p : cell.borderCoordinates) {
    EXPECT_NEAR(std::abs(p.x), 5.0f, 0.1f);
    EXPECT_NEAR(std::abs(p.z), 5.0f, 0.1f);
  }
  // A gap over 0.1 breaks the chain: fewer corners than edges.
  std::vector<VoronoiCell> broken{
      CellWith(V(0, 0), {{V(-5, -5), V(-5, 5)}, {V(-5, 5.11f), V(5, 5)}, {V(5, 5), V(5, -5)}, {V(5, -5), V(-5, -5)}})};
  Voronoi::ClipDiagram(broken, 100);
  EXPECT_LT(broken[0].borderCoordinates.size(), 4u);
  // A cell whose only edge is too short has no border at all.
  std::vector<VoronoiCell> tiny{CellWith(V(0, 0), {{V(1, 1), V(1.05f, 1)}})};
  Voronoi::ClipDiagram(tiny, 100);
  EXPECT_TRUE(tiny[0].edges.empty());
  EXPECT_TRUE(tiny[0].borderCoordinates.empty());
}

TEST(VoronoiClipping, BordersStayInsideTheMapSquare) {
  std::vector<VoronoiCell> cells{CellWith(
      V(0, 0),
      {{V(-50, -50), V(-50, 50)}, {V(-50, 50), V(50, 50)}, {V(50, 50), V(50, -50)}, {V(50, -50), V(-50, -50)}})};
  Voronoi::ClipDiagram(cells, 20);
  ASSERT_EQ(cells[0].borderCoordinates.size(), 4u);
  for (const glm::vec3& p : cells[0].borderCoordinates) {
    EXPECT_NEAR(std::abs(p.x), 20.0f, 1e-4f);
    EXPECT_NEAR(std::abs(p.z), 20.0f, 1e-4f);
  }
}

// ---- Sites and the whole diagram ----

TEST(VoronoiGenerate, SiteCountIsTheFirstWholeNumberNotBelowNbPoints) {
  const std::pair<float, size_t> cases[] = {{10, 10}, {10.5f, 11}, {10.2f, 11}, {9.99f, 10}, {0, 0}, {1, 1}};
  for (auto [nb, count] : cases) {
    Random::InitState(3);
    Voronoi::Generate(200, nb);
    EXPECT_EQ(Voronoi::sites.size(), count + 4) << nb;
  }
}

TEST(VoronoiGenerate, SitesLieInTheMapAndFarSitesComeLast) {
  Random::InitState(99);
  Voronoi::Generate(200, 100);
  const auto& s = Voronoi::sites;
  ASSERT_EQ(s.size(), 104u);
  for (size_t i = 0; i < 100; ++i) {
    EXPECT_LE(std::abs(s[i].x), 200.0f);
    EXPECT_LE(std::abs(s[i].z), 200.0f);
    EXPECT_EQ(s[i].y, 0.0f);
  }
  EXPECT_EQ(s[100], V(0, 600));
  EXPECT_EQ(s[101], V(0, -600));
  EXPECT_EQ(s[102], V(600, 0));
  EXPECT_EQ(s[103], V(-600, 0));
  // Draw order: x then z from the seeded generator.
  Random::InitState(99);
  float x = Random::Range(-200.0f, 200.0f);
  float z = Random::Range(-200.0f, 200.0f);
  EXPECT_EQ(s[0], V(x, z));
}

TEST(VoronoiGenerate, OnlyTheFourFarSites) {
  Random::InitState(1);
  Voronoi::Generate(200, 0);
  EXPECT_EQ(Voronoi::sites.size(), 4u);
  // Two triangles share one side: the two sites on it get one edge each.
  ASSERT_EQ(Voronoi::cells.size(), 2u);
  for (const VoronoiCell& c : Voronoi::cells) EXPECT_EQ(c.edges.size(), 0u);  // both ends at the centre: too short
}

double Area(const std::vector<glm::vec3>& poly) {
  double sum = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const glm::vec3& a = poly[i];
    const glm::vec3& b = poly[(i + 1) % poly.size()];
    sum += double(a.x) * b.z - double(b.x) * a.z;
  }
  return std::abs(sum) / 2;
}

bool Inside(const glm::vec3& p, const std::vector<glm::vec3>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    if ((poly[i].z > p.z) != (poly[j].z > p.z) &&
        p.x < (poly[j].x - poly[i].x) * (p.z - poly[i].z) / (poly[j].z - poly[i].z) + poly[i].x)
      in = !in;
  }
  return in;
}

TEST(VoronoiGenerate, CellsTileTheMapAndHoldTheirSites) {
  for (int seed : {1, 2, 3, 77, 522, 915, 1312}) {
    Random::InitState(seed);
    Voronoi::Generate(200, 100);
    double total = 0;
    int closed = 0;
    for (const VoronoiCell& c : Voronoi::cells) {
      total += Area(c.borderCoordinates);
      const bool random_site = std::abs(c.sitePos.x) <= 200 && std::abs(c.sitePos.z) <= 200;
      if (!random_site) continue;
      ++closed;
      ASSERT_GE(c.borderCoordinates.size(), 3u) << seed;
      EXPECT_TRUE(Inside(c.sitePos, c.borderCoordinates)) << seed;
      for (const glm::vec3& p : c.borderCoordinates) {
        EXPECT_LE(std::abs(p.x), 200.0f + 1e-3f);
        EXPECT_LE(std::abs(p.z), 200.0f + 1e-3f);
      }
    }
    EXPECT_EQ(closed, 100) << seed;
    // Edges under 0.1 are dropped and the chain bridges the gap, which tilts
    // long neighbouring edges a little: the cells cover the map to a few units.
    EXPECT_NEAR(total, 400.0 * 400.0, 20.0) << seed;
  }
}

// Every inner side of the result passes the empty-circle test; the count of
// triangles is that of a triangulation of the hull (2n - 2 - hull corners).
TEST(VoronoiTriangulation, FlipsReachADelaunayTriangulationOfTheHull) {
  Random::InitState(5);
  std::vector<glm::vec3> pts;
  for (int i = 0; i < 60; ++i) pts.push_back(V(Random::Range(-50.0f, 50.0f), Random::Range(-50.0f, 50.0f)));
  auto mesh = Voronoi::TriangulateByFlippingEdges(pts);

  std::vector<glm::vec2> sorted;
  for (auto& p : pts) sorted.push_back(Voronoi::GetPos2D_XZ(p));
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<glm::vec2> hull(2 * sorted.size());
  size_t k = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0) --k;
    hull[k++] = sorted[i];
  }
  for (size_t i = sorted.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0) --k;
    hull[k++] = sorted[i];
  }
  const size_t hull_corners = k - 1;
  EXPECT_EQ(mesh->triangles.size(), 2 * pts.size() - 2 - hull_corners);

  for (const HalfEdge* e : mesh->halfEdges) {
    if (!e->oppositeEdge) continue;
    EXPECT_EQ(e->oppositeEdge->oppositeEdge, e);
    glm::vec2 a = Voronoi::GetPos2D_XZ(e->v->position);
    glm::vec2 b = Voronoi::GetPos2D_XZ(e->nextEdge->v->position);
    glm::vec2 c = Voronoi::GetPos2D_XZ(e->prevEdge->v->position);
    glm::vec2 d = Voronoi::GetPos2D_XZ(e->oppositeEdge->nextEdge->v->position);
    EXPECT_TRUE(Voronoi::IsTriangleOrientedClockwise(a, b, c));
    EXPECT_GE(Voronoi::IsPointInsideOutsideOrOnCircle(a, b, c, d), -1e-2f);
  }
}

TEST(VoronoiTriangulation, TheFlipGuardLogsAndKeepsWhatItHas) {
  Random::InitState(5);
  std::vector<glm::vec3> pts;
  for (int i = 0; i < 60; ++i) pts.push_back(V(Random::Range(-50.0f, 50.0f), Random::Range(-50.0f, 50.0f)));
  {
    LogCapture log;
    auto mesh = Voronoi::TriangulateByFlippingEdges(pts);
    EXPECT_FALSE(log.Contains("Stuck in endless loop"));
  }
  const int saved = Voronoi::max_flip_passes;
  Voronoi::max_flip_passes = 1;  // one pass is never enough for 60 random points
  LogCapture log;
  auto mesh = Voronoi::TriangulateByFlippingEdges(pts);
  Voronoi::max_flip_passes = saved;
  EXPECT_EQ(log.lines(), std::vector<std::string>{"Stuck in endless loop"});
  EXPECT_FALSE(mesh->triangles.empty());
}

// ---- Reproducibility and the two search paths ----

struct Snapshot {
  std::vector<glm::vec3> sites;
  std::vector<VoronoiCell> cells;
};

Snapshot Diagram(int seed, float map_size, float nb, bool use_index) {
  Voronoi::use_index = use_index;
  Random::InitState(seed);
  Voronoi::Generate(map_size, nb);
  Voronoi::use_index = true;
  return {Voronoi::sites, Voronoi::cells};
}

// Bit for bit, so that the world built from it is the same.
::testing::AssertionResult Same(const Snapshot& a, const Snapshot& b) {
  if (a.sites != b.sites) return ::testing::AssertionFailure() << "sites differ";
  if (a.cells.size() != b.cells.size()) return ::testing::AssertionFailure() << "cell counts differ";
  for (size_t i = 0; i < a.cells.size(); ++i) {
    const VoronoiCell& x = a.cells[i];
    const VoronoiCell& y = b.cells[i];
    if (x.sitePos != y.sitePos || x.color != y.color || x.borderCoordinates != y.borderCoordinates ||
        x.edges.size() != y.edges.size())
      return ::testing::AssertionFailure() << "cell " << i << " differs";
    for (size_t k = 0; k < x.edges.size(); ++k)
      if (x.edges[k].v1 != y.edges[k].v1 || x.edges[k].v2 != y.edges[k].v2 || x.edges[k].sitePos != y.edges[k].sitePos)
        return ::testing::AssertionFailure() << "cell " << i << " edge " << k << " differs";
  }
  return ::testing::AssertionSuccess();
}

TEST(VoronoiGenerate, SameSeedSameDiagramOtherSeedOther) {
  Snapshot a = Diagram(42, 200, 100, true);
  EXPECT_TRUE(Same(a, Diagram(42, 200, 100, true)));
  EXPECT_FALSE(Same(a, Diagram(43, 200, 100, true)));
  // The colours are drawn after the sites, per cell in order.
  Random::InitState(42);
  for (int i = 0; i < 200; ++i) Random::Range(-200.0f, 200.0f);
  EXPECT_EQ(a.cells[0].color.x, Random::Range(0.0f, 1.0f));
}

TEST(VoronoiGenerate, IndexedSearchesGiveExactlyThePlainScansResults) {
  // Many small worlds, a few default-sized ones, and site sets with exact
  // ties (equal x, points on a grid) where tolerances and orders matter.
  for (int seed = 1; seed <= 300; ++seed)
    ASSERT_TRUE(Same(Diagram(seed, 200, 25, true), Diagram(seed, 200, 25, false))) << seed;
  for (int seed : {7, 1000, -5})
    ASSERT_TRUE(Same(Diagram(seed, 200, 100, true), Diagram(seed, 200, 100, false))) << seed;
  for (int seed : {11, 12}) ASSERT_TRUE(Same(Diagram(seed, 20, 60.5f, true), Diagram(seed, 20, 60.5f, false))) << seed;

  std::vector<glm::vec3> grid;
  for (int x = -3; x <= 3; ++x)
    for (int z = -3; z <= 3; ++z) grid.push_back(V(x * 10.0f + (z % 2) * 0.5f, z * 10.0f));
  grid.push_back(V(0, 300));
  grid.push_back(V(0, -300));
  grid.push_back(V(300, 0));
  grid.push_back(V(-300, 0));
  Voronoi::use_index = false;
  std::vector<VoronoiCell> plain = Voronoi::GenerateVoronoiDiagram(grid);
  Voronoi::use_index = true;
  std::vector<VoronoiCell> indexed = Voronoi::GenerateVoronoiDiagram(grid);
  EXPECT_TRUE(Same({grid, plain}, {grid, indexed}));
}

}  // namespace
