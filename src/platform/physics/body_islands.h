#pragma once
// Bullet's islands (bodies touching, directly or through others: they are
// solved together and fall asleep together), found over the moving bodies
// alone. Bullet's own pass walks every object in the world a few times a step,
// and thousands of ours are scenery that never joins an island. The islands,
// their sleep and the order of contacts given to the solver are Bullet's, so
// the results are the same to the bit.
#include <vector>

#include <BulletCollision/CollisionDispatch/btUnionFind.h>
#include <LinearMath/btAlignedObjectArray.h>

class btCollisionObject;
class btCollisionWorld;
class btConstraintSolver;
class btIDebugDraw;
class btPersistentManifold;
struct btContactSolverInfo;

namespace hollowfen::physics_detail {

class BodyIslands {
 public:
  // `moving`: every object of `world` that is neither static nor kinematic,
  // in any order (it is sorted here as the world holds them).
  void Find(btCollisionWorld& world, std::vector<btCollisionObject*>& moving);
  // Wakes or puts islands to sleep and solves the awake ones' contacts.
  void Solve(btCollisionWorld& world, btConstraintSolver& solver, const btContactSolverInfo& info, btIDebugDraw* draw);

 private:
  struct Keyed {
    int island;
    btPersistentManifold* manifold;
  };
  void Flush(btCollisionWorld& world, btConstraintSolver& solver, const btContactSolverInfo& info, btIDebugDraw* draw);

  std::vector<btCollisionObject*>* moving_ = nullptr;  // by rank in the world's order
  btUnionFind find_;
  btAlignedObjectArray<Keyed> manifolds_;
  btAlignedObjectArray<btCollisionObject*> batch_bodies_;
  btAlignedObjectArray<btPersistentManifold*> batch_manifolds_;
};

}  // namespace hollowfen::physics_detail
