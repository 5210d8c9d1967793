/*
 * Bakes a collider description and its object's scale into sizes, mesh points or hull planes, then
 * answers bounds, ray and triangle queries from the result. PlaceShape sets the pose first, then
 * fills in the geometry for the kind, and changes the kind when a mesh is missing, unusable or
 * flat. Later queries therefore go by the stored kind, not the described one. Rays meet spheres
 * and capsules in world space but boxes and hulls in the shape's frame, while triangles are made
 * in that frame and go through ToWorld last.
 */
#include "platform/physics/world_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/convex_hull.h"
#include "platform/render/mesh.h"
#include "platform/transform.h"

namespace hollowfen {

namespace {

// A divisor smaller than this counts as zero: the ray then runs along the slab, face or capsule
// axis, and dividing would give a huge or undefined distance.
constexpr float kParallel = 1e-12f;

glm::vec3 Axis(int axis) {
  glm::vec3 a(0.0f);
  a[axis] = 1.0f;
  return a;
}

float MaxOf(const glm::vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Sizes of the primitive kinds; meshes get their points elsewhere.
void SetPrimitiveSizes(WorldShape& s, const ColliderShape& desc, const glm::vec3& scale) {
  const glm::vec3 a = glm::abs(scale);
  switch (desc.kind) {
    case ShapeKind::Box: s.half_extents = a * glm::abs(desc.size) * 0.5f; break;
    case ShapeKind::Sphere: s.radius = std::abs(desc.radius) * MaxOf(a); break;
    case ShapeKind::Capsule: {
      s.axis = std::clamp(desc.axis, 0, 2);
      // The cross-section stays round under uneven scale by taking the larger of the two other
      // axes. Radius 0.5, height 2, axis 1 and scale (1, 3, 2) give across 2, radius 1, half
      // height 3 and half segment 2.
      const float across = std::max(a[(s.axis + 1) % 3], a[(s.axis + 2) % 3]);
      s.radius = std::abs(desc.radius) * across;
      // The height counts the caps, so it can't be less than the diameter; a shorter capsule
      // becomes a sphere with half segment 0, never a negative one.
      const float half_height = std::max(std::abs(desc.height) * a[s.axis] * 0.5f, s.radius);
      s.half_segment = half_height - s.radius;
      break;
    }
    default: break;
  }
}

// Mesh points scaled into the shape's frame; triangles with bad indices are
// dropped and a mirroring scale turns the winding back outward.
void SetMeshPoints(WorldShape& s, const Mesh& mesh, const glm::vec3& scale) {
  s.points.reserve(mesh.vertices.size());
  for (const glm::vec3& v : mesh.vertices) s.points.push_back(v * scale);
  // One or three negative factors mirror the mesh; two amount to a half turn and keep the winding.
  const bool mirrored = scale.x * scale.y * scale.z < 0.0f;
  const size_t n = s.points.size();
  s.triangles.reserve(mesh.triangles.size());
  // The bound also skips an incomplete triple at the end of the index list.
  for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    uint32_t a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
    if (a >= n || b >= n || c >= n) continue;
    if (mirrored) std::swap(b, c);
    s.triangles.insert(s.triangles.end(), {a, b, c});
  }
}

void MakeConvex(WorldShape& s) {
  ConvexHull hull;
  if (ComputeConvexHull(s.points, hull)) {
    // Points and triangles are replaced together, because the hull's indices refer to the hull's
    // own vertices.
    s.points = std::move(hull.vertices);
    s.triangles = std::move(hull.triangles);
    s.planes = std::move(hull.planes);
    return;
  }
  // A flat mesh has no hull: it still collides as its triangles.
  s.kind = s.triangles.empty() ? ShapeKind::None : ShapeKind::TriangleMesh;
}

// Solves t² + 2bt + cc = 0 for a unit direction and takes the smaller root. From 5 away, aimed at
// the centre of a sphere of radius 1: b = -5, cc = 24, disc = 1, t = 4. A cc of zero or less means
// the origin is inside or on the sphere, and a positive b that the centre lies behind.
bool RaySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float& t) {
  const glm::vec3 m = o - c;
  const float b = glm::dot(m, d);
  const float cc = glm::dot(m, m) - r * r;
  if (cc <= 0.0f || b > 0.0f) return false;
  const float disc = b * b - cc;
  if (disc < 0.0f) return false;
  t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

// Clips the ray against the three pairs of box faces; it hits if the latest entry comes no later
// than the earliest exit. The last axis to raise t_near is the face struck.
bool RayBox(const glm::vec3& o, const glm::vec3& d, const glm::vec3& h, float max_t, float& t, glm::vec3& n) {
  if (std::abs(o.x) <= h.x && std::abs(o.y) <= h.y && std::abs(o.z) <= h.z) return false;
  float t_near = 0.0f, t_far = max_t;
  int enter_axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < kParallel) {
      // A ray along this slab can't enter or leave it, so it either misses here or the axis sets
      // no limit.
      if (std::abs(o[i]) > h[i]) return false;
      continue;
    }
    float t0 = (-h[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > t_near) {
      t_near = t0;
      enter_axis = i;
    }
    t_far = std::min(t_far, t1);
    if (t_near > t_far) return false;
  }
  if (enter_axis < 0) return false;
  t = t_near;
  n = glm::vec3(0.0f);
  // The struck face is the one looking against the ray: travel towards +x enters through the -x
  // face.
  n[enter_axis] = d[enter_axis] > 0.0f ? -1.0f : 1.0f;
  return true;
}

float SegmentDistanceSquared(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Equal end points, as in a capsule with no segment, would divide by zero, so k stays 0 and the
  // distance is to a.
  const float k = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  const glm::vec3 q = a + ab * k - p;
  return glm::dot(q, q);
}

// The first entry into the union of the two cap spheres and the side of the
// cylinder between them; the ray starts outside all three.
bool RayCapsule(const glm::vec3& o, const glm::vec3& d, const glm::vec3& a, const glm::vec3& b, float r, float& t,
                glm::vec3& n) {
  if (SegmentDistanceSquared(o, a, b) <= r * r) return false;
  float best = std::numeric_limits<float>::infinity();
  glm::vec3 best_n(0.0f);
  // A cap sphere's entry may lie within the cylinder, but the ray then crossed the side earlier,
  // so keeping the smallest distance gives the true surface.
  for (const glm::vec3& c : {a, b}) {
    float ts;
    if (RaySphere(o, d, c, r, ts) && ts < best) {
      best = ts;
      best_n = (o + d * ts - c) / r;
    }
  }
  // The side's quadratic is multiplied through by baba, which spares normalising the axis. With a
  // = (0,-1,0), b = (0,1,0), r = 1 and a ray from (-5,0,0) along +x: baba = 4, qa = 4, qb = -20,
  // qc = 96, disc = 16, so tc = 4.
  const glm::vec3 ba = b - a, oa = o - a;
  const float baba = glm::dot(ba, ba);
  if (baba > 0.0f) {
    const float bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
    const float qa = baba - bard * bard;
    const float qb = baba * glm::dot(oa, d) - baoa * bard;
    const float qc = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
    const float disc = qb * qb - qa * qc;
    // qa nears zero when the ray runs along the axis; only the caps can then be entered.
    if (qa > kParallel && disc >= 0.0f) {
      const float tc = (-qb - std::sqrt(disc)) / qa;
      const float y = baoa + tc * bard;
      // y is the position along the axis times its length, so 0 to baba spans the segment. Beyond
      // that the infinite cylinder is hit outside the capsule, where only the caps count.
      if (tc >= 0.0f && y > 0.0f && y < baba && tc < best) {
        best = tc;
        const glm::vec3 p = o + d * tc;
        best_n = (p - (a + ba * (y / baba))) / r;
      }
    }
  }
  if (!std::isfinite(best)) return false;
  t = best;
  n = best_n;
  return true;
}

// Clips the ray as RayBox does, with one half-space per plane: xyz is the outward normal and w the
// plane's offset along it.
bool RayHull(const glm::vec3& o, const glm::vec3& d, const std::vector<glm::vec4>& planes, float max_t, float& t,
             glm::vec3& n) {
  float t_near = 0.0f, t_far = max_t;
  int enter = -1;
  bool inside = true;
  for (size_t i = 0; i < planes.size(); ++i) {
    const glm::vec3 pn(planes[i]);
    const float gap = planes[i].w - glm::dot(pn, o);  // positive on the inner side
    if (gap < 0.0f) inside = false;
    const float denom = glm::dot(pn, d);
    if (std::abs(denom) < kParallel) {
      if (gap < 0.0f) return false;
      continue;
    }
    const float ti = gap / denom;
    // Against the normal the ray enters the half-space, so the latest such crossing is kept; along
    // it the ray leaves, and the earliest counts.
    if (denom < 0.0f) {
      if (ti > t_near) {
        t_near = ti;
        enter = static_cast<int>(i);
      }
    } else {
      t_far = std::min(t_far, ti);
    }
    if (t_near > t_far) return false;
  }
  // An origin with no negative gap is inside or on the hull and misses, as does any ray when there
  // are no planes.
  if (inside || enter < 0) return false;
  t = t_near;
  n = glm::vec3(planes[static_cast<size_t>(enter)]);
  return true;
}

void AppendWorld(const WorldShape& s, const std::vector<glm::vec3>& points, const std::vector<uint32_t>& tris,
                 std::vector<glm::vec3>& vertices, std::vector<int>& triangles) {
  // Must be read before the new vertices go in: the buffers may already hold other shapes, so with
  // 8 vertices present local index 0 becomes 8.
  const int base = static_cast<int>(vertices.size());
  for (const glm::vec3& p : points) vertices.push_back(s.ToWorld(p));
  for (uint32_t i : tris) triangles.push_back(base + static_cast<int>(i));
}

void AppendBox(const WorldShape& s, std::vector<glm::vec3>& vertices, std::vector<int>& triangles) {
  std::vector<glm::vec3> corners;
  // Bits 0, 1 and 2 of the index choose the + side in x, y and z; the corner lambda below builds
  // its indices from the same bits.
  for (int i = 0; i < 8; ++i)
    corners.emplace_back(i & 1 ? s.half_extents.x : -s.half_extents.x, i & 2 ? s.half_extents.y : -s.half_extents.y,
                         i & 4 ? s.half_extents.z : -s.half_extents.z);
  std::vector<uint32_t> tris;
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int side = 0; side < 2; ++side) {
      auto corner = [&](int su, int sv) { return static_cast<uint32_t>((side << axis) | (su << u) | (sv << v)); };
      // (axis, u, v) is cyclic, so u then v turns about +axis: outward on the + side.
      uint32_t q[4] = {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
      // The - side looks the other way, so its order is reversed. For axis 0 the + side is 1, 3,
      // 7, 5 and the - side becomes 0, 4, 6, 2.
      if (side == 0) std::swap(q[1], q[3]);
      tris.insert(tris.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
  }
  AppendWorld(s, corners, tris, vertices, triangles);
}

// Spheres and capsules: the hull of two hemispheres of 8 by 3 points, pushed
// out a little so the hull holds the round shape.
void AppendRound(const WorldShape& s, std::vector<glm::vec3>& vertices, std::vector<int>& triangles) {
  const glm::vec3 up = s.kind == ShapeKind::Capsule ? Axis(s.axis) : glm::vec3(0, 1, 0);
  const glm::vec3 side1 = s.kind == ShapeKind::Capsule ? Axis((s.axis + 1) % 3) : glm::vec3(1, 0, 0);
  const glm::vec3 side2 = glm::cross(side1, up);
  // Ring points are 45 degrees apart, so a chord's middle lies at cos(22.5°) of their radius.
  // Dividing by that, a growth of about 8 percent, puts the middles of the widest ring's chords on
  // the true radius.
  const float r = s.radius / std::cos(glm::pi<float>() / 8.0f);
  std::vector<glm::vec3> points;
  for (float cap : {-1.0f, 1.0f}) {
    // A sphere has half segment 0, so both caps share a centre and their widest rings coincide.
    const glm::vec3 c = up * (cap * s.half_segment);
    points.push_back(c + up * (cap * r));
    for (float lat : {0.0f, 45.0f}) {
      const float y = std::sin(glm::radians(lat)) * r * cap, ring = std::cos(glm::radians(lat)) * r;
      for (int k = 0; k < 8; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / 8.0f;
        points.push_back(c + up * y + side1 * (std::cos(a) * ring) + side2 * (std::sin(a) * ring));
      }
    }
  }
  ConvexHull hull;
  if (ComputeConvexHull(points, hull)) AppendWorld(s, hull.vertices, hull.triangles, vertices, triangles);
}

}  // namespace

// Writes only position and rotation. Sizes and points keep the scale they were placed with, so a
// changed scale calls for PlaceShape again.
void PoseShape(WorldShape& s, const ColliderShape& desc, const Transform& transform) {
  s.position = transform.TransformPoint(desc.center);
  s.rotation = transform.rotation();
}

WorldShape PlaceShape(const ColliderShape& desc, const Transform& transform) {
  WorldShape s;
  s.kind = desc.kind;
  const glm::vec3 scale = transform.lossyScale();
  PoseShape(s, desc, transform);
  if (s.kind == ShapeKind::ConvexMesh || s.kind == ShapeKind::TriangleMesh) {
    if (!desc.mesh || desc.mesh->vertices.empty()) {
      s.kind = ShapeKind::None;
      return s;
    }
    SetMeshPoints(s, *desc.mesh, scale);
    // MakeConvex settles its own fallback; a triangle mesh left without one valid triangle becomes
    // None.
    if (s.kind == ShapeKind::ConvexMesh) MakeConvex(s);
    else if (s.triangles.empty()) s.kind = ShapeKind::None;
    return s;
  }
  SetPrimitiveSizes(s, desc, scale);
  return s;
}

Bounds ShapeBounds(const ColliderShape& desc, const Transform& transform) {
  if (desc.kind != ShapeKind::ConvexMesh && desc.kind != ShapeKind::TriangleMesh)
    return PlaceShape(desc, transform).bounds();
  WorldShape frame;
  PoseShape(frame, desc, transform);
  // A mesh without vertices still gets a box, of zero size at the centre, matching what bounds()
  // returns for the None shape PlaceShape makes of it.
  if (!desc.mesh || desc.mesh->vertices.empty()) return Bounds(frame.position, glm::vec3(0.0f));
  const glm::vec3 scale = transform.lossyScale();
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const glm::vec3& v : desc.mesh->vertices) {
    const glm::vec3 p = frame.ToWorld(v * scale);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  Bounds b;
  b.SetMinMax(lo, hi);
  return b;
}

Bounds WorldShape::bounds() const {
  switch (kind) {
    case ShapeKind::Box: {
      const glm::mat3 r = glm::mat3_cast(rotation);
      glm::vec3 ext(0.0f);
      // Each turned box axis adds its absolute reach to every world axis. Half extents (3, 1, 2)
      // turned 90 degrees about y give (2, 1, 3).
      for (int col = 0; col < 3; ++col) ext += glm::abs(r[col]) * half_extents[col];
      Bounds b;
      b.center = position;
      b.extents = ext;
      return b;
    }
    case ShapeKind::Sphere: return Bounds(position, glm::vec3(radius * 2.0f));
    case ShapeKind::Capsule: {
      Bounds b;
      b.center = position;
      // The segment's reach along each world axis, plus the radius, which is the same in every
      // direction.
      b.extents = glm::abs(rotation * Axis(axis)) * half_segment + glm::vec3(radius);
      return b;
    }
    case ShapeKind::ConvexMesh:
    case ShapeKind::TriangleMesh: {
      if (points.empty()) break;
      glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
      for (const glm::vec3& p : points) {
        const glm::vec3 w = ToWorld(p);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
      Bounds b;
      b.SetMinMax(lo, hi);
      return b;
    }
    case ShapeKind::None: break;
  }
  return Bounds(position, glm::vec3(0.0f));
}

bool WorldShape::Raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance, float& distance,
                         glm::vec3& normal) const {
  float t = 0.0f;
  glm::vec3 n(0.0f);
  bool hit = false;
  switch (kind) {
    case ShapeKind::Sphere:
      hit = RaySphere(origin, direction, position, radius, t);
      if (hit) n = (origin + direction * t - position) / radius;
      break;
    case ShapeKind::Capsule: {
      const glm::vec3 a = rotation * (Axis(axis) * half_segment);
      hit = RayCapsule(origin, direction, position - a, position + a, radius, t, n);
      break;
    }
    case ShapeKind::Box:
    case ShapeKind::ConvexMesh: {
      // Most scenery is not turned: the turn would give the same o and d
      // (up to the sign of a zero, which no test below tells apart).
      const bool turned = rotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
      // The conjugate is the inverse only for a unit quaternion. Turning the ray keeps its length,
      // so t found in the shape's frame is also the world distance.
      const glm::quat inv = glm::conjugate(rotation);
      const glm::vec3 o = turned ? inv * (origin - position) : origin - position;
      const glm::vec3 d = turned ? inv * direction : direction;
      hit = kind == ShapeKind::Box ? RayBox(o, d, half_extents, max_distance, t, n)
                                   : RayHull(o, d, planes, max_distance, t, n);
      if (hit) n = rotation * n;
      break;
    }
    // A flat convex mesh that MakeConvex turned into a triangle mesh ends up here too.
    default: return false;
  }
  // The sphere and capsule tests take no limit, so theirs is applied here. The outputs are written
  // only on a hit.
  if (!hit || t > max_distance) return false;
  distance = t;
  normal = n;
  return true;
}

void WorldShape::AppendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& tris) const {
  switch (kind) {
    case ShapeKind::Box: AppendBox(*this, vertices, tris); break;
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: AppendRound(*this, vertices, tris); break;
    case ShapeKind::ConvexMesh:
    case ShapeKind::TriangleMesh: AppendWorld(*this, points, triangles, vertices, tris); break;
    case ShapeKind::None: break;
  }
}

}  // namespace hollowfen
