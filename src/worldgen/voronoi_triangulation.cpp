// The Delaunay triangulation behind the Voronoi diagram: sorted incremental
// insertion, the half-edge structure, then edge flips until none is left.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/log.h"
#include "worldgen/position_index.h"
#include "worldgen/voronoi.h"

namespace hollowfen::worldgen {

int Voronoi::max_flip_passes = Voronoi::kMaxFlipPasses;

Vertex* Triangulation::NewVertex(const glm::vec3& position) {
  vertices_.push_back(Vertex{position, nullptr});
  return &vertices_.back();
}

Triangle* Triangulation::NewTriangle(Vertex* a, Vertex* b, Vertex* c) {
  triangle_store_.emplace_back(a, b, c);
  triangles.push_back(&triangle_store_.back());
  return triangles.back();
}

Triangle* Triangulation::NewTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  return NewTriangle(NewVertex(a), NewVertex(b), NewVertex(c));
}

HalfEdge* Triangulation::NewHalfEdge(Vertex* to) {
  half_edge_store_.emplace_back(to);
  return &half_edge_store_.back();
}

namespace {

// An edge of the insertion as plain coordinates, for the sight scans.
struct Segment {
  glm::vec2 a;
  glm::vec2 b;
};

Segment SegmentOf(const Edge& e) {
  return {Voronoi::GetPos2D_XZ(e.v1->position), Voronoi::GetPos2D_XZ(e.v2->position)};
}

// The sight test of the insertion: the segment from the new point to the
// edge's midpoint meets no other edge of the list.
bool IsSightClear(const std::vector<Segment>& segments, const glm::vec2& from, const glm::vec2& to, size_t skip) {
  for (size_t k = 0; k < segments.size(); ++k)
    if (k != skip && Voronoi::AreLinesIntersecting(from, to, segments[k].a, segments[k].b, true)) return false;
  return true;
}

// The sides of the triangles made so far. A side of exactly one triangle lies
// on the hull, and that triangle's third corner tells its inner side.
//
// The sight test alone also passes an inner edge whose sight line runs within
// the end-point margin of the intersection test past a hull corner (a new
// point nearly in line with an inner edge); its triangle would overlap the
// others and break the cells around it, which happened in a few worlds in a
// hundred. An edge is therefore taken only when it is also on the hull with
// the new point strictly outside it, which every edge that truly passes the
// sight test is.
class HullSides {
 public:
  int Side(const glm::vec3& a, const glm::vec3& b) {
    const Key key = KeyOf(a, b);
    auto [it, added] = index_.try_emplace(key, static_cast<int>(sides_.size()));
    if (added) sides_.push_back({});
    return it->second;
  }

  void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    Count(Side(a, b), c);
    Count(Side(b, c), a);
    Count(Side(c, a), b);
  }

  bool IsOutside(int side, const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) const {
    const SideInfo& s = sides_[static_cast<size_t>(side)];
    if (s.triangles != 1) return false;
    return Turn(a, b, p) * Turn(a, b, s.third) < 0.0;
  }

 private:
  using Key = std::array<uint32_t, 4>;
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = 1469598103934665603ULL;
      for (uint32_t v : k) h = (h ^ v) * 1099511628211ULL;
      return static_cast<size_t>(h);
    }
  };
  struct SideInfo {
    int triangles = 0;
    glm::vec3 third{0.0f};
  };

  static Key KeyOf(glm::vec3 a, glm::vec3 b) {
    if (b.x < a.x || (b.x == a.x && b.z < a.z)) std::swap(a, b);
    return {std::bit_cast<uint32_t>(a.x), std::bit_cast<uint32_t>(a.z), std::bit_cast<uint32_t>(b.x),
            std::bit_cast<uint32_t>(b.z)};
  }
  static double Turn(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    return (double(b.x) - a.x) * (double(p.z) - a.z) - (double(b.z) - a.z) * (double(p.x) - a.x);
  }
  void Count(int side, const glm::vec3& third) {
    SideInfo& s = sides_[static_cast<size_t>(side)];
    ++s.triangles;
    s.third = third;
  }

  std::vector<SideInfo> sides_;
  std::unordered_map<Key, int, KeyHash> index_;
};

}  // namespace

void Voronoi::TriangulatePoints(Triangulation& mesh, std::vector<Vertex*> points) {
  if (points.size() < 3) return;
  std::stable_sort(points.begin(), points.end(),
                   [](const Vertex* a, const Vertex* b) { return a->position.x < b->position.x; });

  Triangle* first = mesh.NewTriangle(points[0]->position, points[1]->position, points[2]->position);
  std::vector<Edge> edges{{first->v1, first->v2}, {first->v2, first->v3}, {first->v3, first->v1}};
  std::vector<Segment> segments;
  std::vector<int> edge_sides;
  HullSides hull;
  hull.AddTriangle(first->v1->position, first->v2->position, first->v3->position);
  for (const Edge& e : edges) {
    segments.push_back(SegmentOf(e));
    edge_sides.push_back(hull.Side(e.v1->position, e.v2->position));
  }

  std::vector<size_t> visible;
  for (size_t i = 3; i < points.size(); ++i) {
    const glm::vec3 p = points[i]->position;
    const glm::vec2 p2 = GetPos2D_XZ(p);
    // Decided against the hull as it was before this point, then built in list order.
    visible.clear();
    for (size_t j = 0; j < edges.size(); ++j) {
      const Edge& e = edges[j];
      const glm::vec2 mid = GetPos2D_XZ((e.v1->position + e.v2->position) / 2.0f);
      const bool seen =
          use_index
              ? hull.IsOutside(edge_sides[j], e.v1->position, e.v2->position, p) && IsSightClear(segments, p2, mid, j)
              : IsSightClear(segments, p2, mid, j) && hull.IsOutside(edge_sides[j], e.v1->position, e.v2->position, p);
      if (seen) visible.push_back(j);
    }
    std::vector<Edge> new_edges;
    for (size_t j : visible) {
      const Edge e = edges[j];
      new_edges.push_back({e.v1, mesh.NewVertex(p)});
      new_edges.push_back({e.v2, mesh.NewVertex(p)});
      mesh.NewTriangle(e.v1->position, p, e.v2->position);
      hull.AddTriangle(e.v1->position, p, e.v2->position);
    }
    for (const Edge& e : new_edges) {
      edges.push_back(e);
      segments.push_back(SegmentOf(e));
      edge_sides.push_back(hull.Side(e.v1->position, e.v2->position));
    }
  }
}

void Voronoi::OrientTrianglesClockwise(std::vector<Triangle*>& triangles) {
  for (Triangle* t : triangles) {
    const bool counter_clockwise = OrientationValue(GetPos2D_XZ(t->v1->position), GetPos2D_XZ(t->v2->position),
                                                    GetPos2D_XZ(t->v3->position)) > 0.0f;
    if (counter_clockwise) t->ChangeOrientation();
  }
}

namespace {

const glm::vec3& From(const HalfEdge* e) { return e->prevEdge->v->position; }
const glm::vec3& To(const HalfEdge* e) { return e->v->position; }

bool IsOppositeOf(const HalfEdge* f, const HalfEdge* e) {
  return f != e && Voronoi::ArePositionsEqual(To(f), From(e)) && Voronoi::ArePositionsEqual(From(f), To(e));
}

void MatchOppositesByScan(std::vector<HalfEdge*>& list) {
  for (HalfEdge* e : list) {
    for (HalfEdge* f : list) {
      if (!IsOppositeOf(f, e)) continue;
      e->oppositeEdge = f;
      break;
    }
  }
}

// The same first match in list order, found among the half-edges that end
// near where e starts.
void MatchOppositesByIndex(std::vector<HalfEdge*>& list) {
  PositionIndex by_end;
  for (size_t i = 0; i < list.size(); ++i) by_end.Add(To(list[i]), static_cast<int>(i));
  for (HalfEdge* e : list) {
    int best = -1;
    by_end.ForEachNear(From(e), [&](int i) {
      if ((best < 0 || i < best) && IsOppositeOf(list[static_cast<size_t>(i)], e)) best = i;
    });
    if (best >= 0) e->oppositeEdge = list[static_cast<size_t>(best)];
  }
}

}  // namespace

void Voronoi::BuildHalfEdges(Triangulation& mesh) {
  OrientTrianglesClockwise(mesh.triangles);
  std::vector<HalfEdge*>& list = mesh.halfEdges;
  list.clear();
  list.reserve(mesh.triangles.size() * 3);
  for (Triangle* t : mesh.triangles) {
    HalfEdge* h1 = mesh.NewHalfEdge(t->v1);
    HalfEdge* h2 = mesh.NewHalfEdge(t->v2);
    HalfEdge* h3 = mesh.NewHalfEdge(t->v3);
    h1->nextEdge = h2;
    h2->nextEdge = h3;
    h3->nextEdge = h1;
    h1->prevEdge = h3;
    h2->prevEdge = h1;
    h3->prevEdge = h2;
    t->v1->halfEdge = h2;
    t->v2->halfEdge = h3;
    t->v3->halfEdge = h1;
    t->halfEdge = h1;
    h1->t = h2->t = h3->t = t;
    list.push_back(h1);
    list.push_back(h2);
    list.push_back(h3);
  }
  if (use_index) MatchOppositesByIndex(list);
  else MatchOppositesByScan(list);
}

void Voronoi::FlipEdge(HalfEdge* e1) {
  HalfEdge* e2 = e1->nextEdge;
  HalfEdge* e3 = e1->prevEdge;
  HalfEdge* e4 = e1->oppositeEdge;
  HalfEdge* e5 = e4->nextEdge;
  HalfEdge* e6 = e4->prevEdge;
  Vertex* a = e1->v;
  Vertex* b = e2->v;
  Vertex* c = e3->v;
  Vertex* d = e5->v;
  Triangle* t1 = e1->t;
  Triangle* t2 = e4->t;

  a->halfEdge = e2;
  c->halfEdge = e5;

  e1->nextEdge = e3;
  e1->prevEdge = e5;
  e1->v = b;
  e2->nextEdge = e4;
  e2->prevEdge = e6;
  e3->nextEdge = e5;
  e3->prevEdge = e1;
  e4->nextEdge = e6;
  e4->prevEdge = e2;
  e4->v = d;
  e5->nextEdge = e1;
  e5->prevEdge = e3;
  e6->nextEdge = e2;
  e6->prevEdge = e4;

  e3->t = t1;
  e5->t = t1;
  e2->t = t2;
  e4->t = t2;
  e6->t = t2;

  t1->v1 = b;
  t1->v2 = c;
  t1->v3 = d;
  t1->halfEdge = e3;
  t2->v1 = b;
  t2->v2 = d;
  t2->v3 = a;
  t2->halfEdge = e4;
}

namespace {

bool ShouldFlip(const HalfEdge* e) {
  const glm::vec2 a = Voronoi::GetPos2D_XZ(e->v->position);
  const glm::vec2 b = Voronoi::GetPos2D_XZ(e->nextEdge->v->position);
  const glm::vec2 c = Voronoi::GetPos2D_XZ(e->prevEdge->v->position);
  const glm::vec2 d = Voronoi::GetPos2D_XZ(e->oppositeEdge->nextEdge->v->position);
  return Voronoi::IsPointInsideOutsideOrOnCircle(a, b, c, d) < 0.0f && Voronoi::IsQuadrilateralConvex(a, b, c, d) &&
         Voronoi::IsPointInsideOutsideOrOnCircle(b, c, d, a) >= 0.0f;
}

}  // namespace

std::unique_ptr<Triangulation> Voronoi::TriangulateByFlippingEdges(const std::vector<glm::vec3>& sites) {
  auto mesh = std::make_unique<Triangulation>();
  std::vector<Vertex*> vertices;
  vertices.reserve(sites.size());
  for (const glm::vec3& s : sites) vertices.push_back(mesh->NewVertex(s));
  TriangulatePoints(*mesh, vertices);
  BuildHalfEdges(*mesh);

  for (int passes = 0;; ++passes) {
    if (passes >= max_flip_passes) {
      Log::Error("Stuck in endless loop");
      return mesh;
    }
    bool flipped = false;
    for (HalfEdge* e : mesh->halfEdges) {
      if (!e->oppositeEdge || !ShouldFlip(e)) continue;
      FlipEdge(e);
      flipped = true;
    }
    if (!flipped) return mesh;
  }
}

}  // namespace hollowfen::worldgen
