/*
 * Turns random sites into the coloured, clipped zones of the square map. Generate draws the sites,
 * GenerateVoronoiDiagram turns neighbouring triangles into cell edges and groups them by site, and
 * ClipDiagram makes each cell's border from those edges. Colours are drawn last, so the diagram's
 * geometry depends on the site draws alone. The results live in static members that each run
 * clears and refills, so two runs must not overlap.
 */
#include "worldgen/voronoi.h"

#include <cmath>

#include "platform/random.h"
#include "worldgen/position_index.h"

namespace hollowfen::worldgen {

std::vector<glm::vec3> Voronoi::sites;
std::vector<VoronoiCell> Voronoi::cells;
bool Voronoi::use_index = true;

void Voronoi::Generate(float map_size, float nb_points) {
  sites.clear();
  cells.clear();
  // nb_points is a float: a fraction still makes one more site.
  while (static_cast<float>(sites.size()) < nb_points) {
    // Drawn in separate statements because C++ leaves the evaluation order of function arguments
    // open, and a seeded run needs x before z.
    const float x = Random::Range(-map_size, map_size);
    const float z = Random::Range(-map_size, map_size);
    sites.emplace_back(x, 0.0f, z);
  }
  // Far sites whose diamond holds the whole map: every random site gets a closed cell.
  sites.emplace_back(0.0f, 0.0f, 3.0f * map_size);
  sites.emplace_back(0.0f, 0.0f, -3.0f * map_size);
  sites.emplace_back(3.0f * map_size, 0.0f, 0.0f);
  sites.emplace_back(-3.0f * map_size, 0.0f, 0.0f);

  // The far sites go in as well, so the list can hold their cells too. Cells come in the order
  // their first edge was found, so cells[i] need not belong to sites[i].
  std::vector<VoronoiCell> list = GenerateVoronoiDiagram(sites);
  ClipDiagram(list, map_size);
  for (VoronoiCell& cell : list) {
    const float r = Random::Range(0.0f, 1.0f);
    const float g = Random::Range(0.0f, 1.0f);
    const float b = Random::Range(0.0f, 1.0f);
    cell.color = glm::vec4(r, g, b, 1.0f);
  }
  for (VoronoiCell& cell : list) cells.push_back(std::move(cell));
}

// Adds the line between the circumcentres of the two triangles that share e, as a border piece of
// the site where e starts (e->prevEdge->v). The opposite half-edge, handled from its own triangle,
// adds the same line for the site at the other end. An outer half-edge has no second circumcentre
// and adds nothing, so the cell of a site on the hull stays open.
void Voronoi::TryAddVoronoiEdgeFromTriangleEdge(const HalfEdge* e, const glm::vec3& voronoiVertex,
                                                std::vector<VoronoiEdge>& allEdges) {
  const HalfEdge* o = e->oppositeEdge;
  if (!o) return;
  const glm::vec3 neighbour =
      CalculateCircleCenter(o->v->position, o->nextEdge->v->position, o->nextEdge->nextEdge->v->position);
  allEdges.push_back(VoronoiEdge{voronoiVertex, neighbour, e->prevEdge->v->position});
}

int Voronoi::TryFindCellPos(const VoronoiEdge& e, const std::vector<VoronoiCell>& cells) {
  for (size_t i = 0; i < cells.size(); ++i)
    if (ArePositionsEqual(e.sitePos, cells[i].sitePos)) return static_cast<int>(i);
  return -1;
}

namespace {

// TryFindCellPos through an index of the cells made so far: the first cell in
// list order among those whose site is equal.
class CellFinder {
 public:
  explicit CellFinder(const std::vector<VoronoiCell>& cells) : cells_(cells) {}

  int Find(const VoronoiEdge& e) const {
    if (!Voronoi::use_index) return Voronoi::TryFindCellPos(e, cells_);
    int best = -1;
    // The index hands out items in no fixed order, so the lowest matching number is kept; that is
    // the cell the plain scan would stop at.
    index_.ForEachNear(e.sitePos, [&](int i) {
      if ((best < 0 || i < best) && Voronoi::ArePositionsEqual(e.sitePos, cells_[static_cast<size_t>(i)].sitePos))
        best = i;
    });
    return best;
  }
  // Call this only after cell i is in the list, since its site is read from there. A cell that is
  // not reported is invisible to the indexed search and would be created twice.
  void Added(int i) { index_.Add(cells_[static_cast<size_t>(i)].sitePos, i); }

 private:
  // A reference to the vector itself, not to its elements, so it stays valid when push_back
  // reallocates; the vector must outlive the finder.
  const std::vector<VoronoiCell>& cells_;
  PositionIndex index_;
};

}  // namespace

// The parameter hides the static member of the same name. Fewer than three sites give no triangles
// and so an empty result.
std::vector<VoronoiCell> Voronoi::GenerateVoronoiDiagram(const std::vector<glm::vec3>& sites) {
  std::unique_ptr<Triangulation> mesh = TriangulateByFlippingEdges(sites);

  std::vector<VoronoiEdge> allEdges;
  for (const Triangle* t : mesh->triangles) {
    const HalfEdge* e1 = t->halfEdge;
    const HalfEdge* e2 = e1->nextEdge;
    const HalfEdge* e3 = e2->nextEdge;
    const glm::vec3 vertex = CalculateCircleCenter(e1->v->position, e2->v->position, e3->v->position);
    TryAddVoronoiEdgeFromTriangleEdge(e1, vertex, allEdges);
    TryAddVoronoiEdgeFromTriangleEdge(e2, vertex, allEdges);
    TryAddVoronoiEdgeFromTriangleEdge(e3, vertex, allEdges);
  }

  std::vector<VoronoiCell> result;
  CellFinder finder(result);
  for (const VoronoiEdge& e : allEdges) {
    int index = finder.Find(e);
    if (index < 0) {
      VoronoiCell cell;
      cell.sitePos = e.sitePos;
      result.push_back(std::move(cell));
      index = static_cast<int>(result.size()) - 1;
      finder.Added(index);
    }
    result[static_cast<size_t>(index)].edges.push_back(e);
  }
  return result;
}

namespace {

// v over its length, so that an axis-aligned normal is exactly 1 long
// (glm::normalize multiplies by an inverse square root, which can miss by an ulp).
glm::vec3 Normalized(const glm::vec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.00001f ? v / length : glm::vec3(0.0f);
}

float SqrDistance(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Drops edges shorter than 0.1 and turns the rest so that each has its site on
// the same side.
void OrientCellEdges(VoronoiCell& cell) {
  auto& edges = cell.edges;
  // Runs backwards so that an erase only shifts edges already handled.
  for (size_t i = edges.size(); i-- > 0;) {
    VoronoiEdge& e = edges[i];
    if (SqrDistance(e.v1, e.v2) < 0.01f) {
      edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const glm::vec3 a = e.v1;
    const glm::vec3 m = (e.v1 + e.v2) * 0.5f;
    const glm::vec3 s = cell.sitePos;
    // The sign of the cross product tells on which side of v1 to v2 the site lies. For a = (0, 0),
    // m = (1, 0) and a site at (0, 1) in x-z it is 0 * 0 - 1 * 1 = -1, so the ends are swapped.
    if ((m.z - a.z) * (s.x - a.x) - (m.x - a.x) * (s.z - a.z) < 0.0f) std::swap(e.v1, e.v2);
  }
}

// Joins the edges end to start, beginning at the end of the first one; end
// points up to 0.1 apart still join.
void ChainBorder(VoronoiCell& cell) {
  cell.borderCoordinates.clear();
  const auto& edges = cell.edges;
  if (edges.empty()) return;
  glm::vec3 current = edges[0].v2;
  cell.borderCoordinates.push_back(current);
  // Each pass adds at most one point, so n edges give at most n points. A closed cell ends at the
  // start of edge 0, which the wrap-around joins to the first point. When no edge starts near
  // current, later passes find none either and the border stays short.
  for (size_t pass = 1; pass < edges.size(); ++pass) {
    for (size_t k = 1; k < edges.size(); ++k) {
      if (SqrDistance(edges[k].v1, current) >= 0.01f) continue;
      current = edges[k].v2;
      cell.borderCoordinates.push_back(current);
      break;
    }
  }
}

}  // namespace

// Orienting must come first, because ChainBorder only joins a v1 to the previous v2. The clipping
// changes borderCoordinates alone; the cell's edges keep their full length.
void Voronoi::ClipDiagram(std::vector<VoronoiCell>& cells, float halfWidth) {
  for (VoronoiCell& cell : cells) {
    OrientCellEdges(cell);
    ChainBorder(cell);
  }
  const float h = halfWidth;
  const glm::vec3 corners[4] = {{-h, 0.0f, h}, {-h, 0.0f, -h}, {h, 0.0f, -h}, {h, 0.0f, h}};
  std::vector<Plane> planes;
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 p1 = corners[i];
    const glm::vec3 p2 = corners[ClampListIndex(i + 1, 4)];
    // The corners run so that this perpendicular points into the map. With h = 100 the first side
    // goes from (-100, 100) to (-100, -100), giving (200, 0, 0) and, at unit length, (1, 0, 0).
    planes.push_back(Plane{(p1 + p2) * 0.5f, Normalized(glm::vec3(-(p2.z - p1.z), 0.0f, p2.x - p1.x))});
  }
  for (VoronoiCell& cell : cells) cell.borderCoordinates = ClipPolygon(cell.borderCoordinates, planes);
}

std::vector<glm::vec3> Voronoi::ClipPolygon(const std::vector<glm::vec3>& polygon, const std::vector<Plane>& planes) {
  std::vector<glm::vec3> vertices = polygon;
  std::vector<glm::vec3> clipped;
  for (const Plane& plane : planes) {
    clipped.clear();
    const int n = static_cast<int>(vertices.size());
    for (int i = 0; i < n; ++i) {
      const glm::vec3 p = vertices[static_cast<size_t>(i)];
      const glm::vec3 q = vertices[static_cast<size_t>(ClampListIndex(i + 1, n))];
      const float d1 = DistanceFromPointToPlane(plane.normal, plane.pos, p);
      const float d2 = DistanceFromPointToPlane(plane.normal, plane.pos, q);
      if (d1 > 0.0f && d2 > 0.0f) {
        clipped.push_back(q);
      } else if (d1 < 0.0f && d2 > 0.0f) {
        // The crossing goes in before q to keep the points in border order.
        clipped.push_back(GetRayPlaneIntersectionCoordinate(plane.pos, plane.normal, p, Normalized(q - p)));
        clipped.push_back(q);
      } else if (d1 > 0.0f && d2 < 0.0f) {
        clipped.push_back(GetRayPlaneIntersectionCoordinate(plane.pos, plane.normal, p, Normalized(q - p)));
      }
    }
    // The output of this plane becomes the input of the next, and the old buffer is reused after
    // the clear above.
    std::swap(vertices, clipped);
  }
  return vertices;
}

}  // namespace hollowfen::worldgen
