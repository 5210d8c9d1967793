/*
 * Groups touching moving bodies into islands, settles which islands sleep and hands the contacts
 * of the awake ones to the solver. Find ranks the bodies and joins overlapping pairs in a
 * union-find; Solve sorts that structure and walks it island by island. Each Solve needs a fresh
 * Find before it, because sorting reorders the elements. Solve reads the caller's vector through a
 * kept pointer, so the vector must stay alive and unchanged between the two calls.
 */
#include "platform/physics/body_islands.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

namespace hollowfen::physics_detail {

void BodyIslands::Find(btCollisionWorld& world, std::vector<btCollisionObject*>& moving) {
  moving_ = &moving;
  // Island ids are ranks in the world's own order: the solver sees islands,
  // and so contacts, in the order Bullet would give them.
  const auto by_slot = [](const btCollisionObject* a, const btCollisionObject* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
  };
  if (!std::is_sorted(moving.begin(), moving.end(), by_slot)) std::sort(moving.begin(), moving.end(), by_slot);
  const int n = static_cast<int>(moving.size());
  for (int i = 0; i < n; ++i) {
    // The tag is the body's rank, so it serves as an index into both `moving` and the union-find.
    moving[i]->setIslandTag(i);
    moving[i]->setCompanionId(-1);
    moving[i]->setHitFraction(1);
  }
  find_.reset(n);
  btOverlappingPairCache* pairs = world.getPairCache();
  const int count = pairs->getNumOverlappingPairs();
  btBroadphasePair* pair = count ? pairs->getOverlappingPairArrayPtr() : nullptr;
  for (int i = 0; i < count; ++i) {
    const auto* a = static_cast<const btCollisionObject*>(pair[i].m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair[i].m_pProxy1->m_clientObject);
    // Static and kinematic objects never merge, so two bodies resting on the same floor stay
    // separate and only tags set above reach unite.
    if (a && a->mergesSimulationIslands() && b && b->mergesSimulationIslands())
      find_.unite(a->getIslandTag(), b->getIslandTag());
  }
  for (int i = 0; i < n; ++i) {
    moving[i]->setIslandTag(find_.find(i));
    // The set size is not needed after the last unite, so its field carries the rank, which leads
    // back to the body once sortIslands has reordered the elements.
    find_.getElement(i).m_sz = i;
  }
}

namespace {

// A negative tag is Bullet's default for an object given no island, such as scenery; the contact
// then belongs to the other body's island.
int IslandOf(const btPersistentManifold* m) {
  const int a = m->getBody0()->getIslandTag();
  return a >= 0 ? a : m->getBody1()->getIslandTag();
}

}  // namespace

void BodyIslands::Flush(btCollisionWorld& world, btConstraintSolver& solver, const btContactSolverInfo& info,
                        btIDebugDraw* draw) {
  solver.solveGroup(batch_bodies_.size() ? &batch_bodies_[0] : nullptr, batch_bodies_.size(),
                    batch_manifolds_.size() ? &batch_manifolds_[0] : nullptr, batch_manifolds_.size(), nullptr, 0, info,
                    draw, world.getDispatcher());
  // Resizing to zero keeps the memory for the next batch.
  batch_bodies_.resize(0);
  batch_manifolds_.resize(0);
}

void BodyIslands::Solve(btCollisionWorld& world, btConstraintSolver& solver, const btContactSolverInfo& info,
                        btIDebugDraw* draw) {
  std::vector<btCollisionObject*>& moving = *moving_;
  btDispatcher& dispatcher = *world.getDispatcher();
  solver.prepareSolve(world.getNumCollisionObjects(), dispatcher.getNumManifolds());
  find_.sortIslands();
  const int elements = find_.getNumElements();
  // Relies on sortIslands having put equal ids side by side: for ids 1, 2, 2, 3, end_of(1) is 3.
  const auto end_of = [&](int start) {
    const int id = find_.getElement(start).m_id;
    int end = start + 1;
    while (end < elements && find_.getElement(end).m_id == id) ++end;
    return end;
  };

  // An island sleeps once none of its bodies is awake; a body that wanted to
  // sleep in an island that stays awake starts its wait again.
  for (int start = 0, end; start < elements; start = end) {
    end = end_of(start);
    bool all_asleep = true;
    for (int k = start; k < end && all_asleep; ++k) {
      const int state = moving[find_.getElement(k).m_sz]->getActivationState();
      if (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION) all_asleep = false;
    }
    for (int k = start; k < end; ++k) {
      btCollisionObject* o = moving[find_.getElement(k).m_sz];
      if (all_asleep) {
        o->setActivationState(ISLAND_SLEEPING);
      } else if (o->getActivationState() == ISLAND_SLEEPING) {
        // This state still counts as active, so the body is solved with its island below.
        o->setActivationState(WANTS_DEACTIVATION);
        o->setDeactivationTime(0);
      }
    }
  }

  manifolds_.resize(0);
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    auto* a = const_cast<btCollisionObject*>(m->getBody0());
    auto* b = const_cast<btCollisionObject*>(m->getBody1());
    if (a->getActivationState() == ISLAND_SLEEPING && b->getActivationState() == ISLAND_SLEEPING) continue;
    // A moving kinematic body wakes what it pushes.
    if (a->isKinematicObject() && a->getActivationState() != ISLAND_SLEEPING && a->hasContactResponse()) b->activate();
    if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING && b->hasContactResponse()) a->activate();
    if (dispatcher.needsResponse(a, b)) manifolds_.push_back({IslandOf(m), m});
  }
  // Bullet's own sort on the same keys: equal keys end in the same order.
  manifolds_.quickSort([](const Keyed& l, const Keyed& r) { return l.island < r.island; });

  // Awake islands go to the solver in batches of at least the solver's batch size.
  const int count = manifolds_.size();
  int next = 0;
  for (int start = 0, end; start < elements; start = end) {
    end = end_of(start);
    const int id = find_.getElement(start).m_id;
    // Asked again rather than kept from the first pass, since a kinematic body may have woken the
    // island in the contact loop.
    bool asleep = true;
    for (int k = start; k < end; ++k)
      if (moving[find_.getElement(k).m_sz]->isActive()) asleep = false;
    int first = next, last = next;
    if (next < count && manifolds_[next].island == id) {
      while (last < count && manifolds_[last].island == id) ++last;
      // Islands and manifolds are both in ascending id order, so one cursor is enough. It must
      // also pass the contacts of a sleeping island, or no later island would find its own.
      next = last;
    }
    if (asleep) continue;
    for (int k = start; k < end; ++k) batch_bodies_.push_back(moving[find_.getElement(k).m_sz]);
    for (int k = first; k < last; ++k) batch_manifolds_.push_back(manifolds_[k].manifold);
    // Only contacts count, and the size must be exceeded: with a minimum of 128, islands of 100
    // and 60 contacts are solved together at 160.
    if (info.m_minimumSolverBatchSize <= 1 || batch_manifolds_.size() > info.m_minimumSolverBatchSize)
      Flush(world, solver, info, draw);
  }
  // Solves what is left below the batch size; the batches may be empty here, hence the null
  // pointers in Flush.
  Flush(world, solver, info, draw);
  solver.allSolved(info, draw);
}

}  // namespace hollowfen::physics_detail
