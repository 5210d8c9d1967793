#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/body_islands.h"
#include "platform/physics/capsule_on_prism.h"
#include "platform/physics/dbvt_walk.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh.h"
#include "platform/transform.h"

namespace hollowfen {

using physics_detail::BodyEntry;
using physics_detail::ColliderEntry;
using physics_detail::MeshStamp;
using physics_detail::Placement;

namespace {

// Contacts are kept (and solved ahead of touching) this far apart, so a body
// that moves less than this per Bullet step stops at a wall instead of
// sinking in. Faster bodies make the step run in as many parts as it takes.
// Bullet only looks ahead for convex pairs: mesh triangles and the parts of a
// body with several colliders count once they touch, so there a landing may
// dip by up to one part's move before it is pushed back out.
constexpr btScalar kContactDistance = 0.1f;
constexpr float kSubstepMove = 0.08f;
constexpr int kMaxSubsteps = 8;
// Rounding of convex hulls: the hull is shrunk by this much first, so the
// rounded shape keeps the mesh's size.
constexpr btScalar kHullMargin = 0.02f;
constexpr btScalar kBoxMargin = 0.04f;
// Resting bodies sleep: Bullet skips them until something wakes them. A body
// slower than this for two seconds rests (moves the game drives wake it again
// at once, so only coasting is cut short, and only when nearly stopped).
constexpr btScalar kSleepLinear = 0.05f;
constexpr btScalar kSleepAngular = 0.05f;
// A velocity the game sets wakes a sleeping body when it is above this: the
// creatures' and the player's easing toward a stop never reaches exactly zero.
constexpr float kWakeSpeed = 1e-3f;
// A pose set on a sleeping body wakes it when it moved more than this; less
// is still applied, as rounding of the written-back pose.
constexpr float kWakeMove = 1e-4f;
constexpr float kWakeTurnDot = 1.0f - 1e-7f;
// How far a body part's query leaf reaches past its bounds.
constexpr btScalar kLooseLeaf = 0.2f;

btVector3 Bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion Bt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::vec3 Glm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
glm::quat Glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

MeshStamp StampOf(const ColliderShape& desc) {
  MeshStamp s;
  if (!desc.mesh) return s;
  s.data = desc.mesh->vertices.data();
  s.vertices = desc.mesh->vertices.size();
  s.triangles = desc.mesh->triangles.size();
  s.bounds = desc.mesh->bounds;
  return s;
}

// Whether an entry's own bounds meet `box`: the leaves of body parts are
// looser than their bounds.
bool Meets(const ColliderEntry& e, const btDbvtVolume& box) {
  return Intersect(btDbvtVolume::FromMM(Bt(e.bounds.min()), Bt(e.bounds.max())), box);
}

// Every body whose part's bounds meet `box` (grown by the contact distance).
struct WakeBodies : btDbvt::ICollide {
  explicit WakeBodies(const btDbvtVolume& b) : box(b) {}
  void Process(const btDbvtNode* leaf) override {
    const auto* e = static_cast<const ColliderEntry*>(leaf->data);
    if (e->body && e->body->body && !e->body->body->isActive() && Meets(*e, box)) e->body->body->activate(true);
  }
  btDbvtVolume box;
};

// Whether a part moved against its body, beyond the rounding of world poses.
bool Near(const glm::vec3& a, const glm::vec3& b) {
  return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(1e-3f)));
}
bool Near(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) >= 1.0f - 1e-6f; }

// Which pairs Bullet looks at: never two statics or two parts of one body;
// solid pairs only with a dynamic body on one side; trigger pairs with any body.
struct PairFilter : btOverlapFilterCallback {
  struct Side {
    const BodyEntry* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
  };
  static Side SideOf(const btBroadphaseProxy* proxy) {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    Side s;
    if (obj->getUserIndex() == physics_detail::kBodyObject) {
      s.body = static_cast<const BodyEntry*>(obj->getUserPointer());
      s.dynamic = !s.body->kinematic;
    } else {
      const auto* e = static_cast<const ColliderEntry*>(obj->getUserPointer());
      s.body = e->body;
      s.trigger = e->trigger;
    }
    return s;
  }
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Side a = SideOf(p0), b = SideOf(p1);
    if (!a.body && !b.body) return false;
    if (a.body == b.body) return false;
    if (a.trigger || b.trigger) return true;
    return a.dynamic || b.dynamic;
  }
};

// Bullet's world walks every object it holds a few times a step; thousands
// of them are scenery that never moves by itself. Our bodies are all it needs
// to visit for these two: statics and body triggers get their bounds when
// they are posed, and a body changes between kinematic and dynamic only by
// being built again. (Bullet's own list of moving bodies leaves out the
// kinematic ones: a massless body counts as static there.)
class BodiesFirstWorld : public btDiscreteDynamicsWorld {
 public:
  BodiesFirstWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                   btCollisionConfiguration* config, const std::vector<std::unique_ptr<BodyEntry>>& bodies)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), bodies_(bodies) {}

  void updateAabbs() override {
    for (const auto& b : bodies_)
      if (b && b->body && (m_forceUpdateAllAabbs || b->body->isActive())) updateSingleAabb(b->body.get());
  }

 protected:
  void saveKinematicState(btScalar dt) override {
    for (const auto& b : bodies_) {
      btRigidBody* body = b ? b->body.get() : nullptr;
      if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
        body->saveKinematicState(dt);
    }
  }

  // Islands only ever hold moving bodies. Joints, swept contacts and the
  // sorted contact order (none is used) are Bullet's own pass's business.
  void calculateSimulationIslands() override {
    own_islands_ = m_constraints.size() == 0 && m_predictiveManifolds.size() == 0 &&
                   !getDispatchInfo().m_deterministicOverlappingPairs;
    if (!own_islands_) return btDiscreteDynamicsWorld::calculateSimulationIslands();
    moving_.clear();
    for (const auto& b : bodies_)
      if (b && b->body && !b->body->isStaticOrKinematicObject()) moving_.push_back(b->body.get());
    islands_.Find(*this, moving_);
  }

  void solveConstraints(btContactSolverInfo& info) override {
    if (!own_islands_) return btDiscreteDynamicsWorld::solveConstraints(info);
    islands_.Solve(*this, *m_constraintSolver, info, getDebugDrawer());
  }

 private:
  const std::vector<std::unique_ptr<BodyEntry>>& bodies_;
  bool own_islands_ = false;
  std::vector<btCollisionObject*> moving_;
  physics_detail::BodyIslands islands_;
};

// Every surface here is frictionless, so a contact's friction row can only
// ever hold a zero impulse and move nothing, yet Bullet solves one per contact
// every iteration. Rows that all say so are dropped but one: the finish pass
// reads each contact's row, and that one reads zero as well.
class FrictionlessSolver : public btSequentialImpulseConstraintSolver {
 protected:
  void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override {
    btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
    btConstraintArray& rows = m_tmpSolverContactFrictionConstraintPool;
    if (rows.size() <= 1 || (info.m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS)) return;
    for (int i = 0; i < rows.size(); ++i)
      if (rows[i].m_friction != 0 || rows[i].m_appliedImpulse != 0) return;
    for (int i = 0; i < m_tmpSolverContactConstraintPool.size(); ++i)
      m_tmpSolverContactConstraintPool[i].m_frictionIndex = 0;
    rows.resize(1);
  }
};

btCollisionShape* MakeHull(const WorldShape& geom) {
  auto* hull = new btConvexHullShape();
  btConvexHullComputer shrunk;
  const btScalar shrink = shrunk.compute(&geom.points[0].x, static_cast<int>(sizeof(glm::vec3)),
                                         static_cast<int>(geom.points.size()), kHullMargin, 0.25f);
  if (shrink > 0 && shrunk.vertices.size() >= 4) {
    for (int i = 0; i < shrunk.vertices.size(); ++i) hull->addPoint(shrunk.vertices[i], false);
    hull->setMargin(shrink);
  } else {
    for (const glm::vec3& p : geom.points) hull->addPoint(Bt(p), false);
    hull->setMargin(0.0f);
  }
  hull->recalcLocalAabb();
  return hull;
}

}  // namespace

physics_detail::ColliderEntry::ColliderEntry() = default;
physics_detail::ColliderEntry::~ColliderEntry() = default;
physics_detail::BodyEntry::BodyEntry() = default;
physics_detail::BodyEntry::~BodyEntry() = default;

// ---------------------------------------------------------------- world

PhysicsWorld::Impl::Impl(Scene& s) : scene(s) {
  gContactBreakingThreshold = kContactDistance;
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  capsule_pairs = std::make_unique<physics_detail::CapsuleOnPrismPairs>(*dispatcher);
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<FrictionlessSolver>();
  world = std::make_unique<BodiesFirstWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get(), bodies);
  world->setGravity(Bt(gravity));
  // Statics are moved by hand (Pose); only bodies need Bullet to refresh bounds.
  world->setForceUpdateAllAabbs(false);
  filter = std::make_unique<PairFilter>();
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
  for (auto& t : trees) t = std::make_unique<btDbvt>();
}

PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies)
    if (b) {
      if (b->body) world->removeRigidBody(b->body.get());
      if (b->rb) b->rb->entry_ = nullptr;
    }
  for (auto& e : entries)
    if (e) {
      if (e->placement == Placement::Static || e->placement == Placement::BodyTrigger)
        world->removeCollisionObject(e->object.get());
      if (e->collider) e->collider->entry_ = nullptr;
    }
  bodies.clear();
  entries.clear();
  for (auto& t : trees) t.reset();
  world.reset();
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(scene)) {
  scene.AddFixedStepSystem(this);
}

PhysicsWorld::~PhysicsWorld() { scene_.RemoveFixedStepSystem(this); }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  impl_->gravity = g;
  impl_->world->setGravity(Bt(g));
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

const std::vector<Collider*>& PhysicsWorld::colliders() const {
  Impl& m = *impl_;
  if (m.collider_list_dirty) {
    m.collider_list.clear();
    for (auto& e : m.entries)
      if (e) m.collider_list.push_back(e->collider);
    m.collider_list_dirty = false;
  }
  return m.collider_list;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Add(Collider& collider) {
  if (collider.entry_) return;
  Impl& m = *impl_;
  auto e = std::make_unique<ColliderEntry>();
  e->collider = &collider;
  e->serial = m.next_serial++;
  e->index = m.entries.size();
  collider.entry_ = e.get();
  m.sync.emplace_back();
  m.BuildShape(*e);
  m.InsertLeaf(*e);
  e->fresh = true;
  m.fresh.push_back(e.get());
  m.Queue(*e);
  m.entries.push_back(std::move(e));
  m.collider_list_dirty = true;
}

void PhysicsWorld::Remove(Collider& collider) {
  ColliderEntry* e = collider.entry_;
  if (!e) return;
  Impl& m = *impl_;
  m.Unplace(*e);
  m.RemoveLeaf(*e);
  if (e->fresh) std::erase(m.fresh, e);
  if (e->revised) std::erase(m.revised, e);
  if (e->queued) std::erase(m.pending, e);
  collider.entry_ = nullptr;
  m.sync[e->index] = {};
  m.entries[e->index].reset();
  ++m.entry_holes;
  m.collider_list_dirty = true;
}

void PhysicsWorld::Add(Rigidbody& rb) {
  if (rb.entry_) return;
  Impl& m = *impl_;
  auto b = std::make_unique<BodyEntry>();
  b->rb = &rb;
  b->index = m.bodies.size();
  rb.entry_ = b.get();
  ++m.rigidbody_generation;
  m.bodies.push_back(std::move(b));
  // Colliders below may belong to this body now; they are placed again at the next sync.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>())
    if (c->entry_) m.Unplace(*c->entry_);
}

void PhysicsWorld::Remove(Rigidbody& rb) {
  BodyEntry* b = rb.entry_;
  if (!b) return;
  Impl& m = *impl_;
  m.DropBody(*b);
  std::vector<ColliderEntry*> members = b->parts;
  members.insert(members.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderEntry* e : members) m.Unplace(*e);
  rb.entry_ = nullptr;
  ++m.rigidbody_generation;
  m.bodies[b->index].reset();
  ++m.body_holes;
}

// ---------------------------------------------------------------- shapes

void PhysicsWorld::Impl::BuildShape(ColliderEntry& e) {
  const Transform& t = e.collider->transform();
  e.desc = e.collider->shape();
  e.stamp = StampOf(e.desc);
  e.scale = t.lossyScale();
  e.xform = &t;
  e.watch = e.collider->WatchShape();
  sync[e.index] = {&t, t.change_count(), e.watch};
  e.geom = PlaceShape(e.desc, t);
  e.bounds = e.geom.bounds();
  e.shape.reset();
  e.prism.reset();
  e.mesh.reset();
  const WorldShape& g = e.geom;
  switch (g.kind) {
    case ShapeKind::Box: {
      auto* box = new btBoxShape(Bt(g.half_extents));
      box->setMargin(std::min(kBoxMargin, std::min(g.half_extents.x, std::min(g.half_extents.y, g.half_extents.z))));
      e.shape.reset(box);
      break;
    }
    case ShapeKind::Sphere: e.shape = std::make_unique<btSphereShape>(g.radius); break;
    case ShapeKind::Capsule:
      if (g.axis == 0) e.shape = std::make_unique<btCapsuleShapeX>(g.radius, 2.0f * g.half_segment);
      else if (g.axis == 2) e.shape = std::make_unique<btCapsuleShapeZ>(g.radius, 2.0f * g.half_segment);
      else e.shape = std::make_unique<btCapsuleShape>(g.radius, 2.0f * g.half_segment);
      break;
    case ShapeKind::ConvexMesh:
      e.shape.reset(MakeHull(g));
      e.prism = physics_detail::FindPrismTop(g.planes, e.shape->getMargin());
      e.shape->setUserPointer(e.prism.get());
      break;
    case ShapeKind::TriangleMesh:
      e.mesh = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(g.triangles.size() / 3), reinterpret_cast<int*>(const_cast<uint32_t*>(g.triangles.data())),
          static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(g.points.size()),
          const_cast<btScalar*>(&g.points[0].x), static_cast<int>(sizeof(glm::vec3)));
      e.shape = std::make_unique<btBvhTriangleMeshShape>(e.mesh.get(), true);
      break;
    case ShapeKind::None: break;
  }
  if (!e.object) {
    e.object = std::make_unique<btCollisionObject>();
    e.object->setUserPointer(&e);
    e.object->setUserIndex(physics_detail::kColliderObject);
    e.object->setFriction(0);
    e.object->setRestitution(0);
  }
  e.object->setCollisionShape(e.shape.get());
  e.object->setWorldTransform(btTransform(Bt(g.rotation), Bt(g.position)));
}

// The transform moved: same shape, new pose.
void PhysicsWorld::Impl::Pose(ColliderEntry& e) {
  const Transform& t = *e.xform;
  sync[e.index].seen_change = t.change_count();
  PoseShape(e.geom, e.desc, t);
  // A static moved away from or into sleeping bodies: they must see it.
  if (e.placement == Placement::Static) WakeAround(e.bounds);
  e.bounds = e.geom.bounds();
  if (e.placement == Placement::Static) WakeAround(e.bounds);
  e.object->setWorldTransform(btTransform(Bt(e.geom.rotation), Bt(e.geom.position)));
  if (e.placement == Placement::Static || e.placement == Placement::BodyTrigger)
    world->updateSingleAabb(e.object.get());
  UpdateLeaf(e);
}

void PhysicsWorld::Impl::WakeAround(const Bounds& box) {
  btDbvt& tree = *trees[physics_detail::kBodyTree];
  if (!tree.m_root) return;
  Bounds grown = box;
  grown.Expand(2.0f * kContactDistance);
  const btDbvtVolume volume = btDbvtVolume::FromMM(Bt(grown.min()), Bt(grown.max()));
  WakeBodies wake(volume);
  tree.collideTV(tree.m_root, volume, wake);
}

// A new entry goes to the static or trigger tree; placing it on a body moves it.
void PhysicsWorld::Impl::InsertLeaf(ColliderEntry& e) {
  e.tree = e.collider->is_trigger ? physics_detail::kTriggerTree : physics_detail::kStaticTree;
  e.leaf = trees[e.tree]->insert(btDbvtVolume::FromMM(Bt(e.bounds.min()), Bt(e.bounds.max())), &e);
  if (e.tree == physics_detail::kStaticTree) ++static_generation;
  ++inserts_since_optimize[e.tree];
}

void PhysicsWorld::Impl::RemoveLeaf(ColliderEntry& e) {
  if (e.leaf) trees[e.tree]->remove(e.leaf);
  if (e.leaf && e.tree == physics_detail::kStaticTree) ++static_generation;
  if (e.leaf && e.tree == physics_detail::kBodyTree) ++body_generation;
  e.leaf = nullptr;
}

void PhysicsWorld::Impl::MoveLeaf(ColliderEntry& e, physics_detail::QueryTree tree) {
  if (e.tree == tree) return;
  RemoveLeaf(e);
  e.tree = tree;
  e.leaf = trees[tree]->insert(btDbvtVolume::FromMM(Bt(e.bounds.min()), Bt(e.bounds.max())), &e);
  if (tree == physics_detail::kStaticTree) ++static_generation;
  if (tree == physics_detail::kBodyTree) ++body_generation;
  ++inserts_since_optimize[tree];
}

void PhysicsWorld::Impl::UpdateLeaf(ColliderEntry& e) {
  btDbvtVolume volume = btDbvtVolume::FromMM(Bt(e.bounds.min()), Bt(e.bounds.max()));
  // Body parts move every step: a loose leaf is put back in the tree only once
  // they leave it. Everything that reads these trees tests the exact bounds
  // after; the nearby statics kept for rays need the static tree exact.
  if (e.tree != physics_detail::kStaticTree &&
      (e.placement == Placement::BodyPart || e.placement == Placement::BodyTrigger)) {
    if (trees[e.tree]->update(e.leaf, volume, kLooseLeaf) && e.tree == physics_detail::kBodyTree) ++body_generation;
    return;
  }
  trees[e.tree]->update(e.leaf, volume);
  if (e.tree == physics_detail::kStaticTree) ++static_generation;
  if (e.tree == physics_detail::kBodyTree) ++body_generation;
}

// A tree grown one insert at a time is slow to search: rebuild it after many.
// Only that tree: the creatures' parts going to the body tree at the start
// left the far larger static tree to be rebuilt for nothing.
void PhysicsWorld::Impl::OptimizeTree() {
  for (int i = 0; i < physics_detail::kTreeCount; ++i) {
    size_t& inserts = inserts_since_optimize[i];
    if (inserts < 64 || inserts * 8 < static_cast<size_t>(trees[i]->m_leaves)) continue;
    trees[i]->optimizeTopDown();
    inserts = 0;
  }
}

// ---------------------------------------------------------------- placement

void PhysicsWorld::Impl::Place(ColliderEntry& e) {
  if (!e.shape) {
    e.placement = Placement::Inert;
    return;
  }
  Rigidbody* rb = e.collider->attachedRigidbody();
  BodyEntry* b = rb ? rb->entry_ : nullptr;
  e.body = b;
  e.on_body_object = rb && &rb->gameObject() == &e.collider->gameObject();
  e.owner_generation = rigidbody_generation;
  e.trigger = e.collider->is_trigger;
  MoveLeaf(e, e.trigger ? physics_detail::kTriggerTree : b ? physics_detail::kBodyTree : physics_detail::kStaticTree);
  btCollisionObject& obj = *e.object;
  if (!b) {
    obj.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                          (e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    world->addCollisionObject(&obj);
    obj.forceActivationState(ISLAND_SLEEPING);  // statics are only moved by hand
    e.placement = Placement::Static;
    WakeAround(e.bounds);
    return;
  }
  if (e.trigger) {
    obj.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world->addCollisionObject(&obj);
    obj.forceActivationState(DISABLE_DEACTIVATION);
    b->triggers.push_back(&e);
    e.placement = Placement::BodyTrigger;
    return;
  }
  auto at = std::upper_bound(b->parts.begin(), b->parts.end(), &e,
                             [](const ColliderEntry* x, const ColliderEntry* y) { return x->serial < y->serial; });
  b->parts.insert(at, &e);
  b->rebuild = true;
  e.placement = Placement::BodyPart;
}

void PhysicsWorld::Impl::Unplace(ColliderEntry& e) {
  // What rested on a static or a body part that goes must fall or move.
  switch (e.placement) {
    case Placement::Static:
      world->removeCollisionObject(e.object.get());
      WakeAround(e.bounds);
      break;
    case Placement::BodyTrigger:
      world->removeCollisionObject(e.object.get());
      std::erase(e.body->triggers, &e);
      break;
    case Placement::BodyPart:
      std::erase(e.body->parts, &e);
      DropBody(*e.body);  // its compound holds this shape
      WakeAround(e.bounds);
      break;
    case Placement::Pending:
    case Placement::Inert: break;
  }
  e.placement = Placement::Pending;
  e.body = nullptr;
  Queue(e);
}

void PhysicsWorld::Impl::Queue(ColliderEntry& e) {
  if (e.queued) return;
  e.queued = true;
  pending.push_back(&e);
}

// ---------------------------------------------------------------- bodies

// Takes the Bullet body out; it is built again at the next sync.
void PhysicsWorld::Impl::DropBody(BodyEntry& b) {
  if (b.body) world->removeRigidBody(b.body.get());
  b.body.reset();
  b.compound.reset();
  b.built.clear();
  b.rebuild = true;
}

void PhysicsWorld::Impl::RebuildBody(BodyEntry& b) {
  DropBody(b);
  Rigidbody& rb = *b.rb;
  const Transform& t = rb.transform();
  const glm::vec3 pos = t.position();
  const glm::quat rot = t.rotation();
  const glm::quat inv = glm::conjugate(rot);

  b.com = glm::vec3(0.0f);
  b.com_rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  for (ColliderEntry* p : b.parts) {
    p->local_position = inv * (p->geom.position - pos);
    p->local_rotation = inv * p->geom.rotation;
    b.com += p->local_position;
  }
  if (!b.parts.empty()) b.com /= static_cast<float>(b.parts.size());

  btCollisionShape* shape;
  if (b.parts.empty()) {
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    shape = b.empty.get();
  } else if (b.parts.size() == 1 && b.parts[0]->shape->isConvex()) {
    // One convex part is the body's shape itself: Bullet then keeps contacts
    // ahead of touching, which it does not for the children of a compound.
    ColliderEntry* p = b.parts[0];
    b.com_rotation = p->local_rotation;
    b.built.push_back(p);
    shape = p->shape.get();
  } else {
    b.compound = std::make_unique<btCompoundShape>(false);
    for (ColliderEntry* p : b.parts) {
      b.compound->addChildShape(btTransform(Bt(p->local_rotation), Bt(p->local_position - b.com)), p->shape.get());
      b.built.push_back(p);
    }
    shape = b.compound.get();
  }

  b.kinematic = rb.is_kinematic;
  b.mass = rb.mass;
  const btScalar mass = b.kinematic ? 0.0f : std::max(rb.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
    if (b.parts.empty()) inertia = btVector3(mass, mass, mass);
    else shape->calculateLocalInertia(mass, inertia);
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_startWorldTransform = btTransform(Bt(rot * b.com_rotation), Bt(pos + rot * b.com));
  info.m_friction = 0;
  info.m_restitution = 0;
  b.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *b.body;
  if (b.kinematic) body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setSleepingThresholds(kSleepLinear, kSleepAngular);
  // Kinematic bodies are few and moved by hand: they stay awake, so their
  // trigger contacts keep being found.
  if (b.kinematic) body.forceActivationState(DISABLE_DEACTIVATION);
  body.setUserPointer(&b);
  body.setUserIndex(physics_detail::kBodyObject);
  world->addRigidBody(&body);
  b.seen_change = t.change_count();
  b.target_pending = false;
  b.rebuild = false;
  b.asleep = false;
}

void PhysicsWorld::Impl::SyncBody(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  if (b.body && (rb.is_kinematic != b.kinematic || rb.mass != b.mass)) DropBody(b);
  if (b.rebuild) {
    RebuildBody(b);
    return;
  }
  const Transform& t = rb.transform();
  if (t.change_count() == b.seen_change) return;
  b.seen_change = t.change_count();
  const glm::quat rot = t.rotation();
  const glm::vec3 origin = t.position() + rot * b.com;
  if (!b.kinematic) {
    btRigidBody& body = *b.body;
    const btTransform& was = body.getCenterOfMassTransform();
    const glm::quat turn = rot * b.com_rotation;
    const bool moved = glm::any(glm::greaterThan(glm::abs(Glm(was.getOrigin()) - origin), glm::vec3(kWakeMove))) ||
                       std::abs(glm::dot(Glm(was.getRotation()), turn)) < kWakeTurnDot;
    body.setCenterOfMassTransform(btTransform(Bt(turn), Bt(origin)));
    if (moved) body.activate(true);
    else if (!body.isActive()) world->updateSingleAabb(&body);
    return;
  }
  // A kinematic body's velocity comes from its move, so it pushes what it meets.
  b.target_pending = true;
  b.target_origin = origin;
  b.target_rotation = rot * b.com_rotation;
}

void PhysicsWorld::Impl::ApplyMoves() {
  for (auto& b : bodies) {
    if (!b) continue;
    Rigidbody& rb = *b->rb;
    if (rb.move_rotation_pending_) rb.transform().SetRotation(rb.move_rotation_);
    if (rb.move_position_pending_) rb.transform().SetPosition(rb.move_position_);
    rb.move_rotation_pending_ = rb.move_position_pending_ = false;
  }
}

void PhysicsWorld::Impl::ApplyVelocities() {
  for (auto& b : bodies) {
    if (!b || !b->body || b->kinematic) continue;
    const Rigidbody& rb = *b->rb;
    const btVector3 factor(rb.freeze_rotation_x ? 0 : 1, rb.freeze_rotation_y ? 0 : 1, rb.freeze_rotation_z ? 0 : 1);
    btRigidBody& body = *b->body;
    const btVector3 pull = rb.use_gravity ? Bt(gravity) : btVector3(0, 0, 0);
    const btVector3 spin = Bt(rb.angular_velocity) * factor;
    if (!body.isActive() &&
        (glm::length(rb.velocity) > kWakeSpeed || spin.length() > kWakeSpeed || pull != body.getGravity()))
      body.activate(true);
    body.setAngularFactor(factor);
    // Bullet adds the gyroscopic turn after the factor is applied; with one
    // axis free or none it only lies across the locked ones (it is always
    // across the spin), so it would tilt a body locked upright. Without it
    // such a body also skips that per-body solve.
    const int free_axes = !rb.freeze_rotation_x + !rb.freeze_rotation_y + !rb.freeze_rotation_z;
    const int flags = body.getFlags();
    body.setFlags(free_axes <= 1 ? flags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                                 : flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    body.setLinearVelocity(Bt(rb.velocity));
    body.setAngularVelocity(spin);
    body.setGravity(pull);
  }
}

void PhysicsWorld::Impl::WriteBack(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  const btTransform& w = b.body->getWorldTransform();
  const glm::quat rot = glm::normalize(Glm(w.getRotation()) * glm::conjugate(b.com_rotation));
  Transform& t = rb.transform();
  t.SetPositionAndRotation(Glm(w.getOrigin()) - rot * b.com, rot);
  rb.velocity = Glm(b.body->getLinearVelocity());
  b.stepped_velocity = rb.velocity;
  rb.angular_velocity = Glm(b.body->getAngularVelocity());
  b.seen_change = t.change_count();
  for (ColliderEntry* p : b.parts) Pose(*p);
  for (ColliderEntry* p : b.triggers) Pose(*p);
}

// ---------------------------------------------------------------- sync

void PhysicsWorld::Impl::SyncCollider(ColliderEntry& e) {
  Collider& c = *e.collider;
  const Transform& t = *e.xform;
  const bool moved = t.change_count() != sync[e.index].seen_change;
  if (!moved && !e.revised && !e.fresh && !e.watch) return;
  bool reshape = false;
  if (e.revised || e.fresh || e.watch) {
    const ColliderShape desc = c.shape();
    reshape = !(desc == e.desc) || !(StampOf(desc) == e.stamp);
  }
  if (!reshape && moved && t.lossyScale() != e.scale) reshape = true;
  if (reshape) {
    Unplace(e);
    BuildShape(e);
    UpdateLeaf(e);
    SortLeaf(e);
    return;
  }
  if (moved) {
    Pose(e);
    const bool placed_on_body = e.placement == Placement::BodyPart || e.placement == Placement::BodyTrigger;
    // Looking for the owner walks the parents' components: skipped when it
    // cannot have changed.
    const bool owner_known = placed_on_body && e.on_body_object && e.owner_generation == rigidbody_generation;
    if ((e.placement == Placement::Static || placed_on_body) && !owner_known) {
      Rigidbody* rb = c.attachedRigidbody();
      if ((rb ? rb->entry_ : nullptr) != e.body) Unplace(e);
      else if (placed_on_body) e.owner_generation = rigidbody_generation;
    }
    // A part on the body's own root object keeps its place on it: its centre
    // or scale changing rebuilds the shape above, and with no parent no shear
    // can turn its centre about. Only rounding is left, far inside Near.
    if (e.placement == Placement::BodyPart && !(owner_known && !t.parent())) {
      const Transform& bt = e.body->rb->transform();
      const glm::quat inv = glm::conjugate(bt.rotation());
      if (!Near(inv * (e.geom.position - bt.position()), e.local_position) ||
          !Near(inv * e.geom.rotation, e.local_rotation))
        DropBody(*e.body);
    }
  }
  const bool placed =
      e.placement == Placement::Static || e.placement == Placement::BodyPart || e.placement == Placement::BodyTrigger;
  if (placed && c.is_trigger != e.trigger) Unplace(e);
  SortLeaf(e);
}

// Queries that skip triggers skip their tree: a collider that became a
// trigger, or stopped being one, changes trees at once.
void PhysicsWorld::Impl::SortLeaf(ColliderEntry& e) {
  const bool trigger = e.collider->is_trigger;
  if (trigger == (e.tree == physics_detail::kTriggerTree)) return;
  MoveLeaf(e, trigger                              ? physics_detail::kTriggerTree
              : e.placement == Placement::BodyPart ? physics_detail::kBodyTree
                                                   : physics_detail::kStaticTree);
}

void PhysicsWorld::Impl::SyncAll() {
  // New and revised entries are read whatever their transforms did; the rest
  // only when their transform moved (or their shape is watched).
  for (ColliderEntry* e : fresh) SyncCollider(*e);
  for (ColliderEntry* e : revised) SyncCollider(*e);
  // Nearly every slot is scenery that did not move, so the walk is one cache
  // miss per transform: ask for their stamps ahead. A removed slot's null is
  // never read.
  constexpr size_t kAhead = 12;
  const size_t n = sync.size();
  const auto check = [&](size_t i) {
    const physics_detail::SyncSlot& s = sync[i];
    if (s.xform && (s.watch || s.xform->change_count() != s.seen_change)) SyncCollider(*entries[i]);
  };
  size_t i = 0;
  for (; i + kAhead < n; ++i) {
    if (const Transform* ahead = sync[i + kAhead].xform) __builtin_prefetch(ahead->change_stamp_address());
    check(i);
  }
  for (; i < n; ++i) check(i);
  // In enabling order, as Bullet's results depend on it.
  std::sort(pending.begin(), pending.end(),
            [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; });
  for (ColliderEntry* e : pending) {
    e->queued = false;
    if (e->placement == Placement::Pending) Place(*e);
  }
  pending.clear();
  for (auto& b : bodies)
    if (b) SyncBody(*b);
  for (ColliderEntry* e : fresh) e->fresh = false;
  fresh.clear();
  for (ColliderEntry* e : revised) e->revised = false;
  revised.clear();
  Compact();
  OptimizeTree();
}

void PhysicsWorld::Impl::SyncFresh() {
  for (ColliderEntry* e : fresh) SyncCollider(*e);
  // Revised entries are done here; a new one is read again at every query.
  for (ColliderEntry* e : revised) {
    SyncCollider(*e);
    e->revised = false;
  }
  revised.clear();
  OptimizeTree();
}

void PhysicsWorld::Revised(Collider& collider) {
  ColliderEntry* e = collider.entry_;
  if (!e || e->revised) return;
  e->revised = true;
  impl_->revised.push_back(e);
}

void PhysicsWorld::Impl::Compact() {
  if (entry_holes > 64 && entry_holes * 4 > entries.size()) {
    std::erase_if(entries, [](const std::unique_ptr<ColliderEntry>& e) { return !e; });
    std::erase_if(sync, [](const physics_detail::SyncSlot& s) { return !s.xform; });
    for (size_t i = 0; i < entries.size(); ++i) entries[i]->index = i;
    entry_holes = 0;
  }
  if (body_holes > 16 && body_holes * 4 > bodies.size()) {
    std::erase_if(bodies, [](const std::unique_ptr<BodyEntry>& b) { return !b; });
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->index = i;
    body_holes = 0;
  }
}

void PhysicsWorld::SyncTransforms() { impl_->SyncAll(); }

// ---------------------------------------------------------------- step

void PhysicsWorld::BeforeSimulate(Scene&) {
  impl_->ApplyMoves();
  impl_->SyncAll();
  impl_->ApplyVelocities();
}

namespace {

// Whether any leaf of `root` whose bounds meet `box` fails `ok`.
template <class Ok> bool AnyLeafFails(const btDbvtNode* root, const btDbvtVolume& box, Ok ok) {
  return !physics_detail::VisitLeavesInBox(root, box,
                                           [&](void* data) { return ok(static_cast<const ColliderEntry*>(data)); });
}

// Whether two convex objects stay apart while `a` moves by `move` against `b`
// and each turns by up to `turn` at its surface (margins included). Along the
// line between their nearest points the move may close at most the gap, so
// sliding past each other is fine however fast.
bool StaysApart(const btCollisionObject& a, const btCollisionObject& b, const btVector3& move, btScalar turn) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(static_cast<const btConvexShape*>(a.getCollisionShape()),
                        static_cast<const btConvexShape*>(b.getCollisionShape()), &simplex, &epa);
  btDiscreteCollisionDetectorInterface::ClosestPointInput in;
  in.m_transformA = a.getWorldTransform();
  in.m_transformB = b.getWorldTransform();
  in.m_maximumDistanceSquared = BT_LARGE_FLOAT;
  btPointCollector out;
  gjk.getClosestPoints(in, out, nullptr);
  if (!out.m_hasResult) return false;
  // The normal points from b to a: a closes in by what it moves against it.
  const btScalar closing = std::max(btScalar(0), -move.dot(out.m_normalOnBInWorld));
  return out.m_distance > closing + turn + 0.01f;
}

// How far a body's surface may move this step by turning.
btScalar TurnReach(const btRigidBody& body, float dt) {
  const btScalar spin = body.getAngularVelocity().length();
  if (spin == 0) return 0;
  btVector3 centre;
  btScalar radius;
  body.getCollisionShape()->getBoundingSphere(centre, radius);
  return spin * dt * (radius + centre.length());
}

// A pair that touched at the last step's contact search: the nearest point's
// normal (on b, toward a) and how much further apart they could be and still
// touch at the next search.
struct Touch {
  const btCollisionObject* a = nullptr;
  btVector3 normal{0, 0, 0};
  btScalar slack = 0;
};

// The last search's contact between two convex objects, from the pair Bullet
// keeps for them (one manifold each); false when they do not touch.
bool Touching(btOverlappingPairCache& pairs, const btCollisionObject& x, const btCollisionObject& y, Touch& out) {
  auto* px = const_cast<btBroadphaseProxy*>(x.getBroadphaseHandle());
  auto* py = const_cast<btBroadphaseProxy*>(y.getBroadphaseHandle());
  if (!px || !py) return false;
  const btBroadphasePair* pair = pairs.findPair(px, py);
  if (!pair || !pair->m_algorithm) return false;
  static thread_local btManifoldArray manifolds;
  manifolds.resize(0);
  pair->m_algorithm->getAllContactManifolds(manifolds);
  bool found = false;
  for (int i = 0; i < manifolds.size(); ++i) {
    const btPersistentManifold* m = manifolds[i];
    if (m->getNumContacts() == 0) continue;
    int nearest = 0;
    for (int k = 1; k < m->getNumContacts(); ++k)
      if (m->getContactPoint(k).getDistance() < m->getContactPoint(nearest).getDistance()) nearest = k;
    const btManifoldPoint& pt = m->getContactPoint(nearest);
    const btScalar slack = m->getContactBreakingThreshold() - pt.getDistance();
    if (!found || slack < out.slack) out = {m->getBody0(), pt.m_normalWorldOnB, slack};
    found = true;
  }
  return found;
}

}  // namespace

// Enough parts that no body moves more than kSubstepMove in one. A body with
// one convex shape may move up to two parts' worth in one when everything its
// move could reach is convex and either further away than this step's moves
// close along the line between the two (so running past a wall or another
// animal is fine) or still touching it: Bullet then holds a contact on the
// plane between the two, and no convex thing crosses that plane by sliding
// along it. "Still
// touching" is the last search's contact, unless the last step moved the two
// apart beyond what that search would keep. Anything else in reach (a mesh, a
// compound) still needs the parts. This keeps running animals (about 10 cm a
// step) from stepping the whole world twice while they run in the open.
int PhysicsWorld::Impl::SubstepsFor(float dt) const {
  float fastest = 0.0f;
  static thread_local std::vector<std::tuple<const BodyEntry*, glm::vec3, float>> sliding;
  sliding.clear();
  for (const auto& b : bodies) {
    if (!b || !b->body) continue;
    float move;
    if (b->kinematic) {
      if (!b->target_pending) continue;
      move = glm::distance(Glm(b->body->getWorldTransform().getOrigin()), b->target_origin);
    } else {
      move = (glm::length(b->rb->velocity) + (b->rb->use_gravity ? glm::length(gravity) * dt : 0.0f)) * dt;
      if (move > kSubstepMove && move <= 2 * kSubstepMove && !b->compound && !b->parts.empty()) {
        const glm::vec3 step = (b->rb->velocity + (b->rb->use_gravity ? gravity * dt : glm::vec3(0.0f))) * dt;
        sliding.emplace_back(b.get(), step, move);
        continue;
      }
    }
    fastest = std::max(fastest, move);
  }
  if (fastest > kSubstepMove || sliding.empty())
    return std::clamp(static_cast<int>(std::ceil(fastest / kSubstepMove)), 1, kMaxSubsteps);

  btOverlappingPairCache& pairs = *broadphase->getOverlappingPairCache();
  // What the last step moved it by (Bullet's pose follows the velocity it left).
  const auto last_move = [dt](const btCollisionObject* o) {
    if (o->getUserIndex() != physics_detail::kBodyObject) return btVector3(0, 0, 0);
    return Bt(static_cast<const BodyEntry*>(o->getUserPointer())->stepped_velocity * dt);
  };
  for (const auto& [b, step, move] : sliding) {
    const btCollisionObject* self = b->body.get();
    const auto ok = [&](const ColliderEntry* e) {
      if (e->body == b || e->placement == Placement::Inert) return true;
      const btCollisionObject* other;
      if (e->placement == Placement::Static && e->shape->isConvex()) other = e->object.get();
      else if (e->placement == Placement::BodyPart && e->body->body && !e->body->compound && !e->body->kinematic)
        other = e->body->body.get();
      else return false;
      Touch touch;
      if (!Touching(pairs, *self, *other, touch)) {
        // Not touching: fine while this step's moves cannot close the gap.
        btVector3 closing = Bt(step);
        btScalar turn = TurnReach(*b->body, dt);
        if (e->placement == Placement::BodyPart) {
          const Rigidbody& orb = *e->body->rb;
          closing -= Bt((orb.velocity + (orb.use_gravity ? gravity * dt : glm::vec3(0.0f))) * dt);
          turn += TurnReach(*e->body->body, dt);
        }
        return StaysApart(*self, *other, closing, turn);
      }
      const btCollisionObject* a = touch.a;
      const btCollisionObject* bb = a == self ? other : self;
      return (last_move(a) - last_move(bb)).dot(touch.normal) < 0.5f * touch.slack;
    };
    btVector3 lo, hi;
    b->body->getCollisionShape()->getAabb(b->body->getWorldTransform(), lo, hi);
    const btVector3 reach = Bt(step);
    const btVector3 grow(0.01f, 0.01f, 0.01f);
    btVector3 from = lo, to = hi;
    from.setMin(lo + reach);
    to.setMax(hi + reach);
    const btDbvtVolume box = btDbvtVolume::FromMM(from - grow, to + grow);
    if (AnyLeafFails(trees[physics_detail::kStaticTree]->m_root, box, ok) ||
        AnyLeafFails(trees[physics_detail::kBodyTree]->m_root, box,
                     [&](const ColliderEntry* e) { return !Meets(*e, box) || ok(e); })) {
      fastest = std::max(fastest, move);
      break;
    }
  }
  return std::clamp(static_cast<int>(std::ceil(fastest / kSubstepMove)), 1, kMaxSubsteps);
}

void PhysicsWorld::Impl::Step(float dt) {
  const int parts = SubstepsFor(dt);
  std::vector<std::pair<BodyEntry*, btTransform>> moving;
  for (auto& b : bodies)
    if (b && b->body && b->kinematic && b->target_pending) {
      moving.emplace_back(b.get(), b->body->getWorldTransform());
      b->target_pending = false;
    }
  const float part_dt = dt / static_cast<float>(parts);
  for (int i = 1; i <= parts; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(parts);
    for (auto& [b, start] : moving) {
      b->body->activate(true);
      const btVector3 origin = start.getOrigin().lerp(Bt(b->target_origin), k);
      const btQuaternion rot = start.getRotation().slerp(Bt(b->target_rotation), k);
      b->body->setWorldTransform(btTransform(rot, origin));
    }
    world->stepSimulation(part_dt, 0, part_dt);
  }
}

void PhysicsWorld::Simulate(Scene&, float dt) {
  Impl& m = *impl_;
  if (dt <= 0) return;
  m.Step(dt);
  for (auto& b : m.bodies) {
    if (!b || !b->body || b->kinematic) continue;
    const bool active = b->body->isActive();
    if (!active && b->asleep) {
      b->stepped_velocity = glm::vec3(0.0f);
      b->rb->velocity = glm::vec3(0.0f);
      b->rb->angular_velocity = glm::vec3(0.0f);
      continue;
    }
    m.WriteBack(*b);
    b->asleep = !active;
  }
}

void PhysicsWorld::AfterSimulate(Scene&) { impl_->NotifyTriggers(); }

}  // namespace hollowfen
