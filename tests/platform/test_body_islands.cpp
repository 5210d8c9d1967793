// Our island pass over the moving bodies must step a world exactly as
// Bullet's own pass does: a heap of boxes, stepped side by side in two
// worlds, must agree to the bit, while piles form, break up and fall asleep.
#include <cstring>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "platform/physics/body_islands.h"

namespace hollowfen {
namespace {

class OurIslandsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void calculateSimulationIslands() override {
    moving_.clear();
    for (int i = 0; i < getNumCollisionObjects(); ++i)
      if (!getCollisionObjectArray()[i]->isStaticOrKinematicObject()) moving_.push_back(getCollisionObjectArray()[i]);
    islands_.Find(*this, moving_);
  }
  void solveConstraints(btContactSolverInfo& info) override {
    islands_.Solve(*this, *m_constraintSolver, info, getDebugDrawer());
  }

 private:
  std::vector<btCollisionObject*> moving_;
  physics_detail::BodyIslands islands_;
};

struct Heap {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
  btStaticPlaneShape floor{btVector3(0, 1, 0), 0};
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit Heap(bool ours) {
    if (ours) world = std::make_unique<OurIslandsWorld>(&dispatcher, &broadphase, &solver, &config);
    else world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    Add(&floor, 0, btVector3(0, 0, 0));
    // Three piles, far enough apart to be islands of their own, with boxes
    // that land askew and topple into their neighbours.
    for (int pile = 0; pile < 3; ++pile)
      for (int level = 0; level < 6; ++level)
        Add(&box, 1, btVector3(pile * 6.0f + 0.13f * level * (pile - 1), 0.6f + 1.1f * level, 0.07f * level * pile));
  }
  ~Heap() {
    for (auto& b : bodies) world->removeRigidBody(b.get());
  }
  btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    states.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
    bodies.push_back(std::make_unique<btRigidBody>(mass, states.back().get(), shape, inertia));
    world->addRigidBody(bodies.back().get());
    return bodies.back().get();
  }
};

TEST(BodyIslands, StepAHeapToTheBitAsBulletsOwnPass) {
  Heap bullets(false), ours(true);
  int sleeping_seen = 0;
  for (int step = 0; step < 600; ++step) {
    // A box thrown through the piles now and then joins and splits islands.
    if (step % 150 == 75)
      for (Heap* h : {&bullets, &ours}) {
        btRigidBody* thrown = h->Add(&h->box, 2, btVector3(-4, 1.5f, 0.3f));
        thrown->setLinearVelocity(btVector3(12, 1, 0));
      }
    bullets.world->stepSimulation(1.0f / 60, 1, 1.0f / 60);
    ours.world->stepSimulation(1.0f / 60, 1, 1.0f / 60);
    ASSERT_EQ(bullets.bodies.size(), ours.bodies.size());
    for (size_t i = 0; i < bullets.bodies.size(); ++i) {
      const btTransform& a = bullets.bodies[i]->getWorldTransform();
      const btTransform& b = ours.bodies[i]->getWorldTransform();
      ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "body " << i << " at step " << step;
      ASSERT_EQ(bullets.bodies[i]->getActivationState(), ours.bodies[i]->getActivationState())
          << "body " << i << " at step " << step;
      sleeping_seen += bullets.bodies[i]->getActivationState() == ISLAND_SLEEPING;
    }
  }
  EXPECT_GT(sleeping_seen, 0);  // the heap settled at some point
}

}  // namespace
}  // namespace hollowfen
