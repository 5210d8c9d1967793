#pragma once
// Private state of PhysicsWorld, shared by its .cpp files. Bullet's types are
// only named here; the .cpp files include Bullet.
//
// Each collider has an entry: its shape placed in the world (for queries), a
// leaf in one of the query trees, and a Bullet object holding its shape at its
// world pose. That object is in the Bullet world itself for a static collider and
// for a trigger of a body; the solid colliders of a body are children of the
// body's compound shape instead.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/bounds.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_shape.h"
#include "platform/ref.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btTriangleIndexVertexArray;
struct btDbvt;
struct btDbvtNode;
struct btOverlapFilterCallback;

namespace hollowfen {
class Transform;
}

namespace hollowfen::physics_detail {

struct BodyEntry;
struct PrismTop;
class CapsuleOnPrismPairs;

// Tells the two kinds of Bullet objects apart (their user index).
enum ObjectTag { kColliderObject = 1, kBodyObject = 2 };

// The query trees: statics barely change and stay well balanced, body parts
// move every step, and triggers are skipped by most queries.
enum QueryTree { kStaticTree = 0, kBodyTree = 1, kTriggerTree = 2, kTreeCount = 3 };

enum class Placement {
  Pending,  // to be placed at the next sync
  Inert,    // no shape (an empty mesh): nothing to simulate
  Static,
  BodyPart,     // a child of its body's compound shape
  BodyTrigger,  // its own object, following its body
};

// Enough of a mesh to notice it was edited.
struct MeshStamp {
  const void* data = nullptr;
  size_t vertices = 0;
  size_t triangles = 0;
  Bounds bounds;
  bool operator==(const MeshStamp&) const = default;
};

struct ColliderEntry {
  ColliderEntry();
  ~ColliderEntry();

  Collider* collider = nullptr;
  uint64_t serial = 0;   // enabling order; names the entry in trigger contacts
  size_t index = 0;      // slot in Impl::entries
  bool fresh = false;    // enabled since the last step: re-synced before queries
  bool revised = false;  // ShapeChanged since the last sync: re-synced before queries
  bool queued = false;   // in Impl::pending

  // What the shape was built from.
  ColliderShape desc;
  MeshStamp stamp;
  glm::vec3 scale{1.0f};
  const Transform* xform = nullptr;  // the collider's; lives as long as the entry
  bool watch = false;                // its shape is compared every step

  WorldShape geom;
  Bounds bounds;
  btDbvtNode* leaf = nullptr;
  QueryTree tree = kStaticTree;                      // the tree holding leaf
  std::unique_ptr<btCollisionShape> shape;           // null for an empty shape
  std::unique_ptr<physics_detail::PrismTop> prism;   // a convex hull that is an upright prism
  std::unique_ptr<btTriangleIndexVertexArray> mesh;  // triangle meshes: a view of geom's arrays
  std::unique_ptr<btCollisionObject> object;

  Placement placement = Placement::Pending;
  BodyEntry* body = nullptr;
  bool trigger = false;  // is_trigger when placed
  // The body's Rigidbody is on this collider's own object, and no Rigidbody
  // came or went since that was found (Impl::rigidbody_generation): a move
  // cannot have changed which body it belongs to.
  bool on_body_object = false;
  uint64_t owner_generation = 0;
  // BodyPart: the pose in the body's frame when the compound was built.
  glm::vec3 local_position{0.0f};
  glm::quat local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct BodyEntry {
  BodyEntry();
  ~BodyEntry();

  Rigidbody* rb = nullptr;
  size_t index = 0;  // slot in Impl::bodies

  std::unique_ptr<btRigidBody> body;  // null until built
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> empty;  // the shape of a body with no solid part
  std::vector<ColliderEntry*> parts;        // solid colliders, by serial
  std::vector<ColliderEntry*> built;        // the compound's children, in child order
  std::vector<ColliderEntry*> triggers;
  // The Bullet body's frame in the Rigidbody's: its centre of mass, turned
  // as its only part when it has one.
  glm::vec3 com{0.0f};
  glm::quat com_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool rebuild = true;

  // Settings the Bullet body was built with.
  bool kinematic = false;
  float mass = 0.0f;
  uint32_t seen_change = 0;
  // Bullet put it to sleep and its last pose is written back: nothing to do
  // until something wakes it.
  bool asleep = false;
  // Its velocity after the last step (what the game set since is compared with it).
  glm::vec3 stepped_velocity{0.0f};

  // Kinematic: where its transform went since the last step; the step moves
  // it there gradually (Bullet pose, centre of mass included).
  bool target_pending = false;
  glm::vec3 target_origin{0.0f};
  glm::quat target_rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// What the step's sync reads of every entry, kept apart from the entries so
// the walk over thousands of them touches one small array and the transforms.
struct SyncSlot {
  const Transform* xform = nullptr;  // null for a removed entry
  uint32_t seen_change = 0;          // xform's change counter when last posed
  bool watch = false;                // the entry's shape is compared every step
};

// Statics found round one caller's rays: kept while its rays stay inside the
// box they were found for and no static changed. Each with its leaf's bounds.
struct NearStatics {
  struct Leaf {
    glm::vec3 lo, hi;
    ColliderEntry* entry;
  };
  glm::vec3 lo{0.0f}, hi{0.0f};
  uint64_t used = 0;    // 0: empty
  bool filled = false;  // leaves found (once the caller came back inside)
  // The first few leaves sit here, next to the box just compared: a vector's
  // own block was a cache miss at nearly every call.
  static constexpr size_t kInline = 6;
  size_t count = 0;
  Leaf first[kInline];
  std::vector<Leaf> rest;

  void Clear() {
    count = 0;
    rest.clear();
  }
  void Add(const Leaf& leaf) {
    if (count < kInline) first[count++] = leaf;
    else rest.push_back(leaf);
  }
  template <class Visit> void ForEach(Visit visit) const {
    for (size_t i = 0; i < count; ++i) visit(first[i]);
    for (const Leaf& leaf : rest) visit(leaf);
  }
};

// The body tree's leaves in a flat list sorted by their high x: the few body
// parts near a batch of rays are found with a binary search and a short scan
// instead of a walk of the tree's nodes (a cache miss at every one). Made
// again at the first query after the body tree changed.
struct SortedLeaves {
  struct Leaf {
    glm::vec3 lo, hi;
    ColliderEntry* entry;
  };
  uint64_t generation = ~uint64_t{0};
  std::vector<Leaf> leaves;
  float widest = 0.0f;  // the largest extent along x
  bool usable = false;  // false: a leaf's bounds are not finite (walk the tree)
};

// One trigger contact: the two entries by serial (lower first).
struct TriggerContact {
  uint64_t a = 0, b = 0;
  Ref<Collider> ca, cb;
  bool operator<(const TriggerContact& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool operator==(const TriggerContact& o) const { return a == o.a && b == o.b; }
};

}  // namespace hollowfen::physics_detail

namespace hollowfen {

struct PhysicsWorld::Impl {
  explicit Impl(Scene& scene);
  ~Impl();

  using ColliderEntry = physics_detail::ColliderEntry;
  using BodyEntry = physics_detail::BodyEntry;

  Scene& scene;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<physics_detail::CapsuleOnPrismPairs> capsule_pairs;  // outlives the dispatcher
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;
  std::unique_ptr<btDbvt> trees[physics_detail::kTreeCount];  // every entry's bounds, for queries
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};

  std::vector<std::unique_ptr<ColliderEntry>> entries;  // by serial; null slots were removed
  std::vector<physics_detail::SyncSlot> sync;           // one per slot of entries
  size_t entry_holes = 0;
  std::vector<std::unique_ptr<BodyEntry>> bodies;  // by enabling order; null slots were removed
  size_t body_holes = 0;
  std::vector<ColliderEntry*> fresh;
  std::vector<ColliderEntry*> revised;
  std::vector<ColliderEntry*> pending;  // to be placed at the next sync
  std::vector<Collider*> collider_list;
  bool collider_list_dirty = false;
  uint64_t next_serial = 1;
  size_t inserts_since_optimize[physics_detail::kTreeCount] = {};
  std::vector<physics_detail::TriggerContact> contacts;  // touching after the last step
  // Bumped whenever the static tree changes; the near statics go with it.
  uint64_t static_generation = 0;
  uint64_t near_statics_generation = 0;
  uint64_t query_clock = 0;
  // Bumped whenever a Rigidbody joins or leaves the world.
  uint64_t rigidbody_generation = 0;
  // Bumped whenever a leaf of the body tree comes, goes or moves.
  uint64_t body_generation = 0;
  physics_detail::SortedLeaves body_leaves;
  std::unordered_map<const Transform*, std::array<physics_detail::NearStatics, 2>> near_statics;
  // The last caller's slots: a creature's ground and front rays come one after the other.
  const Transform* near_caller = nullptr;
  std::array<physics_detail::NearStatics, 2>* near_slots = nullptr;

  // physics_world.cpp
  void BuildShape(ColliderEntry& e);
  void Pose(ColliderEntry& e);
  void InsertLeaf(ColliderEntry& e);
  void RemoveLeaf(ColliderEntry& e);
  void MoveLeaf(ColliderEntry& e, physics_detail::QueryTree tree);
  void SortLeaf(ColliderEntry& e);
  void UpdateLeaf(ColliderEntry& e);
  void Place(ColliderEntry& e);
  void Unplace(ColliderEntry& e);
  void Queue(ColliderEntry& e);
  void SyncCollider(ColliderEntry& e);
  void SyncBody(BodyEntry& b);
  void DropBody(BodyEntry& b);
  void RebuildBody(BodyEntry& b);
  void SyncAll();
  void SyncFresh();
  void WakeAround(const Bounds& box);
  void ApplyMoves();
  void ApplyVelocities();
  int SubstepsFor(float dt) const;
  void Step(float dt);
  void WriteBack(BodyEntry& b);
  void Compact();
  void OptimizeTree();
  // physics_world_triggers.cpp
  void CollectContacts(std::vector<physics_detail::TriggerContact>& out) const;
  void NotifyTriggers();
  static Collider* Live(const Ref<Collider>& ref, uint64_t serial);
  static void Notify(const Ref<Collider>& self, uint64_t self_serial, const Ref<Collider>& other,
                     uint64_t other_serial);
};

}  // namespace hollowfen
