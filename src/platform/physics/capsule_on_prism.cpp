#include "platform/physics/capsule_on_prism.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <btBulletDynamicsCommon.h>

namespace hollowfen::physics_detail {

namespace {

constexpr btScalar kFlat = 1e-5f;     // a plane this close to level is the top or bottom
constexpr btScalar kUpright = 1e-6f;  // how far from straight up an axis may lean

class CapsuleOnPrism : public btActivatingCollisionAlgorithm {
 public:
  CapsuleOnPrism(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                 const btCollisionObjectWrapper* b, btConvexPenetrationDepthSolver* pd)
      : btActivatingCollisionAlgorithm(ci, a, b), manifold_(ci.m_manifold) {
    if (!manifold_) {
      manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
      own_ = true;
    }
    void* mem = m_dispatcher->allocateCollisionAlgorithm(sizeof(btConvexConvexAlgorithm));
    general_ = new (mem) btConvexConvexAlgorithm(manifold_, ci, a, b, pd, 0, 3);
  }

  ~CapsuleOnPrism() override {
    general_->~btConvexConvexAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(general_);
    if (own_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* out) override {
    out->setPersistentManifold(manifold_);
    if (!OnTop(a, b, out)) general_->processCollision(a, b, info, out);
    if (own_) out->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (own_) manifolds.push_back(manifold_);
  }

 private:
  // The contact of a capsule standing over the prism's top, away from its
  // edges, or none for a capsule plainly out of reach; false otherwise (the
  // general search decides).
  bool OnTop(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, btManifoldResult* out) const {
    const bool capsule_first = a->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* cw = capsule_first ? a : b;
    const btCollisionObjectWrapper* hw = capsule_first ? b : a;
    const auto* prism = static_cast<const PrismTop*>(hw->getCollisionShape()->getUserPointer());
    if (!prism) return false;
    const auto* capsule = static_cast<const btCapsuleShape*>(cw->getCollisionShape());
    const btTransform& ht = hw->getWorldTransform();
    const btTransform& ct = cw->getWorldTransform();
    const btVector3 up = ht.getBasis().getColumn(1);
    if (up.y() < 1 - kUpright) return false;
    if (std::abs(ct.getBasis().getColumn(capsule->getUpAxis()).dot(up)) < 1 - kUpright) return false;
    // The centre of the capsule's lower end, in the prism's frame.
    const btVector3 low = ct.getOrigin() - up * capsule->getHalfHeight();
    const btVector3 p = ht.invXform(low);
    // The rounded prism lies under its top and inside its sides; the upright
    // capsule lies above its lower end less its radius and within its radius
    // of its axis, so either gap bounds their distance from below. Animals
    // beside a zone (its box meets theirs, its side is far) need no search.
    const btScalar radius = capsule->getRadius();
    const btScalar keep = manifold_->getContactBreakingThreshold();
    const btScalar gap = p.y() - prism->top - radius;
    if (gap > keep) return true;
    btScalar outside = -BT_LARGE_FLOAT;
    for (const btVector3& s : prism->sides) outside = std::max(outside, s.x() * p.x() + s.y() * p.z() - s.z());
    if (outside - radius > keep) return true;
    if (p.y() < prism->top) return false;
    if (outside > -prism->rounding) return false;
    const btVector3 on_top = ht(btVector3(p.x(), prism->top, p.z()));
    // The normal points from the second object to the first.
    if (capsule_first) out->addContactPoint(up, on_top, gap);
    else out->addContactPoint(-up, on_top + up * gap, gap);
    return true;
  }

  btPersistentManifold* manifold_ = nullptr;
  bool own_ = false;
  btConvexConvexAlgorithm* general_ = nullptr;
};

struct CreateCapsuleOnPrism : btCollisionAlgorithmCreateFunc {
  btConvexPenetrationDepthSolver* pd = nullptr;
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* a,
                                                 const btCollisionObjectWrapper* b) override {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleOnPrism));
    return new (mem) CapsuleOnPrism(ci, a, b, pd);
  }
};

}  // namespace

std::unique_ptr<PrismTop> FindPrismTop(const std::vector<glm::vec4>& planes, btScalar rounding) {
  auto prism = std::make_unique<PrismTop>();
  prism->rounding = rounding;
  int tops = 0, bottoms = 0;
  for (const glm::vec4& pl : planes) {
    if (pl.y > 1 - kFlat) {
      prism->top = pl.w / pl.y;
      ++tops;
    } else if (pl.y < -1 + kFlat) {
      ++bottoms;
    } else if (std::abs(pl.y) < kFlat) {
      const float len = std::sqrt(pl.x * pl.x + pl.z * pl.z);
      prism->sides.emplace_back(pl.x / len, pl.z / len, pl.w / len);
    } else {
      return nullptr;
    }
  }
  if (tops != 1 || bottoms != 1 || prism->sides.size() < 3) return nullptr;
  return prism;
}

struct CapsuleOnPrismPairs::Funcs {
  btGjkEpaPenetrationDepthSolver pd;
  CreateCapsuleOnPrism create;
};

CapsuleOnPrismPairs::CapsuleOnPrismPairs(btCollisionDispatcher& dispatcher) : funcs_(std::make_unique<Funcs>()) {
  funcs_->create.pd = &funcs_->pd;
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE, &funcs_->create);
  dispatcher.registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &funcs_->create);
}

CapsuleOnPrismPairs::~CapsuleOnPrismPairs() = default;

}  // namespace hollowfen::physics_detail
