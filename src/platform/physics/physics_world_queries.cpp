// Ray casts and overlaps: the query tree finds candidates by their bounds,
// then each candidate's exact shape decides.
#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "platform/game_object.h"
#include "platform/physics/dbvt_walk.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/transform.h"

namespace hollowfen {

using physics_detail::ColliderEntry;

namespace {

// Longer rays are cut here: far beyond any world, and keeps the maths finite.
constexpr float kLongestRay = 1e6f;

btVector3 Bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 Glm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

bool Accepts(const ColliderEntry& e, int layer_mask, bool ignore_triggers) {
  const Collider* c = e.collider;
  if (!c || !e.shape) return false;
  if (ignore_triggers && c->is_trigger) return false;
  return LayerMask::Contains(layer_mask, c->gameObject().layer);
}

// Front faces only, nearest hit.
struct NearestTriangle : btTriangleRaycastCallback {
  NearestTriangle(const btVector3& from, const btVector3& to)
      : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
  btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
    hit_normal = normal;
    hit = true;
    return fraction;
  }
  btVector3 hit_normal{0, 0, 0};
  bool hit = false;
};

bool RayEntry(const ColliderEntry& e, const glm::vec3& o, const glm::vec3& d, float max_t, float& t, glm::vec3& n) {
  if (e.geom.kind != ShapeKind::TriangleMesh) return e.geom.Raycast(o, d, max_t, t, n);
  const glm::quat inv = glm::conjugate(e.geom.rotation);
  const btVector3 from = Bt(inv * (o - e.geom.position));
  const btVector3 to = from + Bt(inv * d) * max_t;
  NearestTriangle nearest(from, to);
  static_cast<btBvhTriangleMeshShape*>(e.shape.get())->performRaycast(&nearest, from, to);
  if (!nearest.hit) return false;
  t = nearest.m_hitFraction * max_t;
  n = e.geom.rotation * Glm(nearest.hit_normal);
  return true;
}

// Front-to-back walk of the query tree along a ray; `max_t` may shrink as
// `leaf` finds nearer hits, which prunes what is left.
class RayWalk {
 public:
  RayWalk(const glm::vec3& o, const glm::vec3& d) : o_(o) {
    for (int i = 0; i < 3; ++i) inv_[i] = d[i] != 0.0f ? 1.0f / d[i] : std::copysign(1e30f, d[i]);
  }

  // The trees one after another, sharing max_t; the trigger tree only when
  // triggers count.
  template <typename Leaf>
  void Run(const PhysicsWorld::Impl& m, bool ignore_triggers, const float& max_t, Leaf&& leaf) {
    for (int i = 0; i < physics_detail::kTreeCount; ++i)
      if (!(ignore_triggers && i == physics_detail::kTriggerTree)) Run(m.trees[i]->m_root, max_t, leaf);
  }

  template <typename Leaf> void Run(const btDbvtNode* root, const float& max_t, Leaf& leaf) {
    if (!root) return;
    float t;
    if (!Enter(root, max_t, t)) return;
    // Queries never nest, so one stack serves them all.
    static thread_local std::vector<Item> stack;
    stack.clear();
    stack.push_back({root, t});
    while (!stack.empty()) {
      const Item item = stack.back();
      stack.pop_back();
      if (item.t > max_t) continue;
      if (item.node->isleaf()) {
        leaf(static_cast<ColliderEntry*>(item.node->data));
        continue;
      }
      const btDbvtNode* a = item.node->childs[0];
      const btDbvtNode* b = item.node->childs[1];
      float ta, tb;
      const bool ha = Enter(a, max_t, ta), hb = Enter(b, max_t, tb);
      if (ha && hb && tb < ta) {
        std::swap(a, b);
        std::swap(ta, tb);
      }
      // Nearer child on top of the stack.
      if (hb) stack.push_back({b, tb});
      if (ha) stack.push_back({a, ta});
    }
  }

  // Whether the ray meets the box [lo, hi] within max_t.
  bool Meets(const glm::vec3& lo, const glm::vec3& hi, float max_t) const {
    float t_near;
    return Slabs(lo, hi, max_t, t_near);
  }

 private:
  struct Item {
    const btDbvtNode* node;
    float t;
  };

  bool Enter(const btDbvtNode* node, float max_t, float& t_near) const {
    const btVector3& lo = node->volume.Mins();
    const btVector3& hi = node->volume.Maxs();
    return Slabs(glm::vec3(lo.x(), lo.y(), lo.z()), glm::vec3(hi.x(), hi.y(), hi.z()), max_t, t_near);
  }

  // Whether the ray meets the box [lo, hi] within max_t; t_near is where it enters.
  bool Slabs(const glm::vec3& lo, const glm::vec3& hi, float max_t, float& t_near) const {
    float t0 = 0.0f, t1 = max_t;
    for (int i = 0; i < 3; ++i) {
      float a = (lo[i] - o_[i]) * inv_[i], b = (hi[i] - o_[i]) * inv_[i];
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
    }
    t_near = t0;
    return t0 <= t1;
  }

  glm::vec3 o_;
  glm::vec3 inv_;
};

// The leaves whose bounds meet `box`, appended to `out`.
void LeavesInBox(const btDbvtNode* root, const btDbvtVolume& box, std::vector<ColliderEntry*>& out) {
  physics_detail::VisitLeavesInBox(root, box, [&](void* data) {
    out.push_back(static_cast<ColliderEntry*>(data));
    return true;
  });
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The body tree's leaves meeting the box [lo, hi], as LeavesInBox finds them
// (in another order).
void BodyLeavesInBox(PhysicsWorld::Impl& m, const glm::vec3& lo, const glm::vec3& hi,
                     std::vector<ColliderEntry*>& out) {
  physics_detail::SortedLeaves& list = m.body_leaves;
  const btDbvtNode* root = m.trees[physics_detail::kBodyTree]->m_root;
  if (list.generation != m.body_generation) {
    list.generation = m.body_generation;
    list.leaves.clear();
    list.widest = 0.0f;
    list.usable = true;
    physics_detail::VisitEveryLeafNode(root, [&](const btDbvtNode* leaf) {
      const glm::vec3 a = Glm(leaf->volume.Mins()), b = Glm(leaf->volume.Maxs());
      if (!Finite(a) || !Finite(b)) list.usable = false;
      list.leaves.push_back({a, b, static_cast<ColliderEntry*>(leaf->data)});
      list.widest = std::max(list.widest, b.x - a.x);
    });
    if (list.usable)
      std::sort(list.leaves.begin(), list.leaves.end(), [](const auto& x, const auto& y) { return x.hi.x < y.hi.x; });
  }
  if (!list.usable || !Finite(lo) || !Finite(hi)) {
    LeavesInBox(root, btDbvtVolume::FromMM(Bt(lo), Bt(hi)), out);
    return;
  }
  // A leaf reaching past lo.x comes at or after `first`; one whose high x is
  // further than its width past hi.x starts past it (with room for rounding).
  auto first =
      std::partition_point(list.leaves.begin(), list.leaves.end(), [&](const auto& leaf) { return leaf.hi.x < lo.x; });
  const float stop = hi.x + list.widest + 1e-3f + 1e-5f * (std::abs(hi.x) + list.widest);
  for (auto it = first; it != list.leaves.end() && it->hi.x <= stop; ++it)
    // As the tree's own test: bounds that touch count.
    if (glm::all(glm::lessThanEqual(it->lo, hi)) && glm::all(glm::lessThanEqual(lo, it->hi))) out.push_back(it->entry);
}

// A creature casts its rays round where it stood the step before: the statics
// round its last box serve while its rays stay inside. The box is only filled
// when the caller's rays come back inside it, so a caller casting from place
// to place pays a plain walk, not a larger one. Gives the same leaves as a
// walk of the static tree with `lo`, `hi`.
constexpr float kNearStaticsMargin = 1.0f;
constexpr size_t kMostNearStatics = 4096;  // callers remembered; more start afresh

void NearStaticsOf(PhysicsWorld::Impl& m, const Transform& caller, const glm::vec3& lo, const glm::vec3& hi,
                   std::vector<ColliderEntry*>& out) {
  if (m.near_statics_generation != m.static_generation || m.near_statics.size() >= kMostNearStatics) {
    m.near_statics.clear();
    m.near_statics_generation = m.static_generation;
    m.near_caller = nullptr;
  }
  if (m.near_caller != &caller) {
    m.near_slots = &m.near_statics[&caller];
    m.near_caller = &caller;
  }
  auto& slots = *m.near_slots;
  physics_detail::NearStatics* near = nullptr;
  for (auto& s : slots)
    if (s.used && glm::all(glm::lessThanEqual(s.lo, lo)) && glm::all(glm::lessThanEqual(hi, s.hi))) near = &s;
  if (!near) {
    near = slots[0].used <= slots[1].used ? &slots[0] : &slots[1];
    near->lo = lo - glm::vec3(kNearStaticsMargin);
    near->hi = hi + glm::vec3(kNearStaticsMargin);
    near->filled = false;
    near->used = ++m.query_clock;
    LeavesInBox(m.trees[physics_detail::kStaticTree]->m_root, btDbvtVolume::FromMM(Bt(lo), Bt(hi)), out);
    return;
  }
  near->used = ++m.query_clock;
  if (!near->filled) {
    near->Clear();
    physics_detail::VisitLeafNodesInBox(
        m.trees[physics_detail::kStaticTree]->m_root, btDbvtVolume::FromMM(Bt(near->lo), Bt(near->hi)),
        [&](const btDbvtNode* leaf) {
          near->Add({Glm(leaf->volume.Mins()), Glm(leaf->volume.Maxs()), static_cast<ColliderEntry*>(leaf->data)});
          return true;
        });
    near->filled = true;
  }
  // As the tree's own test: bounds that touch count.
  near->ForEach([&](const physics_detail::NearStatics::Leaf& leaf) {
    if (glm::all(glm::lessThanEqual(leaf.lo, hi)) && glm::all(glm::lessThanEqual(lo, leaf.hi)))
      out.push_back(leaf.entry);
  });
}

struct CollectLeaves : btDbvt::ICollide {
  explicit CollectLeaves(std::vector<ColliderEntry*>& out) : found(out) {}
  void Process(const btDbvtNode* leaf) override { found.push_back(static_cast<ColliderEntry*>(leaf->data)); }
  std::vector<ColliderEntry*>& found;
};

struct TouchTest : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= 0) touching = true;
    return 0;
  }
  bool touching = false;
};

bool BySerial(const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; }

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance, int layer_mask,
                           bool ignore_triggers, RaycastHit* hit) {
  Impl& m = *impl_;
  m.SyncFresh();
  const float len = glm::length(direction);
  if (!(len > 1e-20f) || !(max_distance >= 0.0f)) return false;
  const glm::vec3 d = direction / len;
  float best = std::min(max_distance, kLongestRay);
  const ColliderEntry* found = nullptr;
  glm::vec3 found_normal(0.0f);
  RayWalk walk(origin, d);
  walk.Run(m, ignore_triggers, best, [&](ColliderEntry* e) {
    if (!Accepts(*e, layer_mask, ignore_triggers)) return;
    float t;
    glm::vec3 n;
    if (!RayEntry(*e, origin, d, best, t, n)) return;
    // Equal distances go to the earlier collider, whatever the tree's shape.
    if (found && (t > best || (t == best && e->serial > found->serial))) return;
    best = t;
    found = e;
    found_normal = n;
  });
  if (!found) return false;
  if (hit) {
    hit->collider = found->collider;
    hit->distance = best;
    hit->point = origin + d * best;
    hit->normal = found_normal;
  }
  return true;
}

void PhysicsWorld::RaycastMany(std::span<const Ray> rays, float max_distance, int layer_mask, bool ignore_triggers,
                               const Transform* ignore, std::span<RaycastHit> hits) {
  const RayBatch batch{rays, max_distance, layer_mask, ignore_triggers, hits};
  RaycastMany(std::span(&batch, 1), ignore);
}

void PhysicsWorld::RaycastMany(std::span<const RayBatch> batches, const Transform* ignore) {
  // Which batches a candidate serves is a bit each.
  constexpr size_t kMostBatches = 32;
  if (batches.size() > kMostBatches) {
    for (size_t i = 0; i < batches.size(); i += kMostBatches)
      RaycastMany(batches.subspan(i, std::min(kMostBatches, batches.size() - i)), ignore);
    return;
  }
  Impl& m = *impl_;
  m.SyncFresh();

  // Unit directions, and the box around every ray's length.
  struct Line {
    glm::vec3 o, d;
    float reach;
    uint32_t batch;
    RaycastHit* hit;
  };
  static thread_local std::vector<Line> lines;
  lines.clear();
  glm::vec3 lo(0.0f), hi(0.0f);
  float finite = 0;  // not finite once any ray's ends are not
  bool triggers = false;
  uint32_t wanted = 0;
  for (size_t b = 0; b < batches.size(); ++b) {
    const RayBatch& batch = batches[b];
    const size_t count = std::min(batch.rays.size(), batch.hits.size());
    for (size_t i = 0; i < count; ++i) batch.hits[i] = RaycastHit{};
    if (!(batch.max_distance >= 0.0f)) continue;
    const float reach = std::min(batch.max_distance, kLongestRay);
    for (size_t i = 0; i < count; ++i) {
      const Ray& ray = batch.rays[i];
      const float len = glm::length(ray.direction);
      if (!(len > 1e-20f)) continue;
      const glm::vec3 d = ray.direction / len;
      const glm::vec3 end = ray.origin + d * reach;
      if (lines.empty()) lo = hi = ray.origin;
      lo = glm::min(lo, glm::min(ray.origin, end));
      hi = glm::max(hi, glm::max(ray.origin, end));
      finite += ray.origin.x + ray.origin.y + ray.origin.z + end.x + end.y + end.z;
      lines.push_back({ray.origin, d, reach, 1u << b, &batch.hits[i]});
      wanted |= 1u << b;
      triggers |= !batch.ignore_triggers;
    }
  }
  if (lines.empty()) return;
  if (std::isfinite(finite)) {
    // A little room for rounding: each ray's slab test reaches its exact end.
    const glm::vec3 room = 1e-4f * (glm::max(glm::abs(lo), glm::abs(hi)) + 1.0f);
    lo -= room;
    hi += room;
  } else {
    // As the trees have always been searched for such rays.
    Bounds box;
    for (size_t i = 0; i < lines.size(); ++i) {
      const glm::vec3 end = lines[i].o + lines[i].d * lines[i].reach;
      if (i == 0) box = Bounds((lines[i].o + end) * 0.5f, glm::abs(end - lines[i].o));
      else box.Encapsulate(lines[i].o), box.Encapsulate(end);
    }
    lo = box.min();
    hi = box.max();
  }

  static thread_local std::vector<ColliderEntry*> found;
  found.clear();
  const btDbvtVolume volume = btDbvtVolume::FromMM(Bt(lo), Bt(hi));
  for (int i = 0; i < physics_detail::kTreeCount; ++i) {
    if (!triggers && i == physics_detail::kTriggerTree) continue;
    if (i == physics_detail::kStaticTree && ignore) NearStaticsOf(m, *ignore, lo, hi, found);
    else if (i == physics_detail::kBodyTree) BodyLeavesInBox(m, lo, hi, found);
    else LeavesInBox(m.trees[i]->m_root, volume, found);
  }
  // Each candidate with its box and the batches that take it.
  struct Candidate {
    const ColliderEntry* entry;
    glm::vec3 lo, hi;
    uint32_t batches;
  };
  static thread_local std::vector<Candidate> candidates;
  candidates.clear();
  for (const ColliderEntry* e : found) {
    if (!e->collider || !e->shape || (ignore && e->xform->IsChildOf(ignore))) continue;
    uint32_t takes = 0;
    for (size_t b = 0; b < batches.size(); ++b)
      if ((wanted >> b & 1u) && Accepts(*e, batches[b].layer_mask, batches[b].ignore_triggers)) takes |= 1u << b;
    if (!takes) continue;
    candidates.push_back({e, e->bounds.min(), e->bounds.max(), takes});
  }
  // In enabling order, so no result hangs on the trees' shapes.
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.entry->serial < b.entry->serial; });

  for (const Line& line : lines) {
    float best = line.reach;
    const ColliderEntry* hit = nullptr;
    glm::vec3 hit_normal(0.0f);
    RayWalk walk(line.o, line.d);
    for (const Candidate& c : candidates) {
      if (!(c.batches & line.batch) || !walk.Meets(c.lo, c.hi, best)) continue;
      float t;
      glm::vec3 n;
      if (!RayEntry(*c.entry, line.o, line.d, best, t, n)) continue;
      if (hit && (t > best || (t == best && c.entry->serial > hit->serial))) continue;
      best = t;
      hit = c.entry;
      hit_normal = n;
    }
    if (!hit) continue;
    line.hit->collider = hit->collider;
    line.hit->distance = best;
    line.hit->point = line.o + line.d * best;
    line.hit->normal = hit_normal;
  }
}

void PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float max_distance, int layer_mask,
                              bool ignore_triggers, std::vector<RaycastHit>& out) {
  Impl& m = *impl_;
  m.SyncFresh();
  out.clear();
  const float len = glm::length(direction);
  if (!(len > 1e-20f) || !(max_distance >= 0.0f)) return;
  const glm::vec3 d = direction / len;
  const float reach = std::min(max_distance, kLongestRay);
  std::vector<std::pair<const ColliderEntry*, RaycastHit>> hits;
  RayWalk walk(origin, d);
  walk.Run(m, ignore_triggers, reach, [&](ColliderEntry* e) {
    if (!Accepts(*e, layer_mask, ignore_triggers)) return;
    RaycastHit h;
    if (!RayEntry(*e, origin, d, reach, h.distance, h.normal)) return;
    h.collider = e->collider;
    h.point = origin + d * h.distance;
    hits.emplace_back(e, h);
  });
  std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
    return a.second.distance != b.second.distance ? a.second.distance < b.second.distance
                                                  : a.first->serial < b.first->serial;
  });
  for (auto& [e, h] : hits) out.push_back(h);
}

namespace {

void Overlap(PhysicsWorld::Impl& m, btCollisionShape& probe_shape, const glm::vec3& center, const Bounds& box,
             int layer_mask, bool ignore_triggers, std::vector<Collider*>& out) {
  out.clear();
  std::vector<ColliderEntry*> candidates;
  CollectLeaves collect(candidates);
  for (int i = 0; i < physics_detail::kTreeCount; ++i)
    if (!(ignore_triggers && i == physics_detail::kTriggerTree))
      m.trees[i]->collideTV(m.trees[i]->m_root, btDbvtVolume::FromMM(Bt(box.min()), Bt(box.max())), collect);
  std::sort(candidates.begin(), candidates.end(), BySerial);
  btCollisionObject probe;
  probe.setCollisionShape(&probe_shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
  for (ColliderEntry* e : candidates) {
    if (!Accepts(*e, layer_mask, ignore_triggers)) continue;
    TouchTest touch;
    m.world->contactPairTest(&probe, e->object.get(), touch);
    if (touch.touching) out.push_back(e->collider);
  }
}

}  // namespace

void PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, int layer_mask, bool ignore_triggers,
                                 std::vector<Collider*>& out) {
  impl_->SyncFresh();
  out.clear();
  if (!(radius >= 0.0f)) return;
  btSphereShape sphere(radius);
  Overlap(*impl_, sphere, center, Bounds(center, glm::vec3(radius * 2.0f)), layer_mask, ignore_triggers, out);
}

void PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& half_extents, int layer_mask,
                              bool ignore_triggers, std::vector<Collider*>& out) {
  impl_->SyncFresh();
  out.clear();
  const glm::vec3 half = glm::abs(half_extents);
  if (!std::isfinite(half.x + half.y + half.z)) return;
  btBoxShape box(Bt(half));
  box.setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z))));
  Overlap(*impl_, box, center, Bounds(center, half * 2.0f), layer_mask, ignore_triggers, out);
}

}  // namespace hollowfen
