/*
 * Answers path and nearest-point queries on the baked mesh through Detour. Both queries turn the
 * area mask into a polygon filter, take the query lock and snap the given points to polygons with
 * FindAnchor. CalculatePath then searches a chain of polygons between its two anchors and
 * straightens it into corners, while SamplePosition returns the snapped point itself. With no mesh
 * or an empty mask they fail before locking.
 */
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <mutex>

#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_impl.h"

namespace hollowfen {

namespace {

// Longest path, in polygons and in corners; far more than a walk across the
// largest world needs.
constexpr int kMaxPathPolygons = 4096;

// Areas map one to one onto polygon flag bits (see the bake).
bool MakeFilter(int area_mask, dtQueryFilter& filter) {
  // Keeps the low 16 bits, one per area: kAllAreas (-1) becomes 0xffff, while 0x10000 becomes 0
  // and is refused.
  const auto flags = static_cast<unsigned short>(static_cast<unsigned>(area_mask) & 0xffffu);
  filter.setIncludeFlags(flags);
  filter.setExcludeFlags(0);
  return flags != 0;
}

const float* Ptr(const glm::vec3& v) { return &v.x; }
float* Ptr(glm::vec3& v) { return &v.x; }

struct Anchor {
  dtPolyRef ref = 0;
  glm::vec3 point{0.0f};
};

bool FindAnchor(const dtNavMeshQuery& query, const glm::vec3& point, const glm::vec3& extents,
                const dtQueryFilter& filter, Anchor& out) {
  const dtStatus status = query.findNearestPoly(Ptr(point), Ptr(extents), &filter, &out.ref, Ptr(out.point));
  // Detour reports success even when the box holds no matching polygon, so the reference must be
  // checked too.
  return dtStatusSucceed(status) && out.ref != 0;
}

}  // namespace

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, int area_mask, NavPath& out) const {
  // Reset first, so an early return leaves no corners of an earlier query in a reused NavPath.
  out.status = NavPathStatus::Invalid;
  out.corners.clear();
  if (!impl_->query) return false;
  dtQueryFilter filter;
  if (!MakeFilter(area_mask, filter)) return false;

  std::lock_guard lock(impl_->query_mutex);
  const dtNavMeshQuery& query = *impl_->query;
  Anchor start, end;
  if (!FindAnchor(query, from, impl_->search_extents, filter, start)) return false;
  if (!FindAnchor(query, to, impl_->search_extents, filter, end)) return false;

  thread_local std::vector<dtPolyRef> polys(kMaxPathPolygons);
  thread_local std::vector<glm::vec3> corners(kMaxPathPolygons);
  int poly_count = 0;
  dtStatus status = query.findPath(start.ref, end.ref, Ptr(start.point), Ptr(end.point), &filter, polys.data(),
                                   &poly_count, kMaxPathPolygons);
  if (dtStatusFailed(status) || poly_count == 0) return false;

  // Short of the end polygon, the walk ends where the last polygon comes
  // closest to the end point.
  bool partial = polys[size_t(poly_count) - 1] != end.ref;
  glm::vec3 last = end.point;
  if (partial) query.closestPointOnPoly(polys[size_t(poly_count) - 1], Ptr(end.point), Ptr(last), nullptr);

  int corner_count = 0;
  // Corners are written as one flat float array, which relies on vec3 being three packed floats.
  status = query.findStraightPath(Ptr(start.point), Ptr(last), polys.data(), poly_count, Ptr(corners[0]), nullptr,
                                  nullptr, &corner_count, kMaxPathPolygons);
  if (dtStatusFailed(status) || corner_count == 0) return false;
  // A full corner buffer still counts as success in Detour, though the path is cut short.
  partial = partial || dtStatusDetail(status, DT_BUFFER_TOO_SMALL);
  out.corners.assign(corners.begin(), corners.begin() + corner_count);
  out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return true;
}

bool NavMesh::SamplePosition(const glm::vec3& point, float max_distance, glm::vec3& out, int area_mask) const {
  if (!impl_->query || !(max_distance >= 0)) return false;
  dtQueryFilter filter;
  if (!MakeFilter(area_mask, filter)) return false;
  std::lock_guard lock(impl_->query_mutex);
  Anchor found;
  if (!FindAnchor(*impl_->query, point, glm::vec3(max_distance), filter, found)) return false;
  // The search volume is a box: with max_distance 2, a point offset by (1.5, 0, 1.5) is inside it
  // but about 2.12 away.
  if (glm::distance(found.point, point) > max_distance) return false;
  out = found.point;
  return true;
}

}  // namespace hollowfen
