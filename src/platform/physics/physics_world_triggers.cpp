// Trigger-enter events: the trigger contacts Bullet found in this step that
// were not there after the previous one.
#include <algorithm>
#include <iterator>

#include <btBulletDynamicsCommon.h>

#include "platform/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"

namespace hollowfen {

using physics_detail::BodyEntry;
using physics_detail::ColliderEntry;
using physics_detail::TriggerContact;

namespace {

// The collider behind one side of a contact point: the object's own entry, or
// the compound child the point lies on.
const ColliderEntry* EntryAt(const btCollisionObject* obj, int child) {
  if (obj->getUserIndex() == physics_detail::kColliderObject)
    return static_cast<const ColliderEntry*>(obj->getUserPointer());
  const auto* body = static_cast<const BodyEntry*>(obj->getUserPointer());
  if (body->built.size() == 1) return body->built[0];
  if (child < 0 || static_cast<size_t>(child) >= body->built.size()) return nullptr;
  return body->built[static_cast<size_t>(child)];
}

}  // namespace

void PhysicsWorld::Impl::CollectContacts(std::vector<TriggerContact>& out) const {
  out.clear();
  const int count = dispatcher->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (o0->hasContactResponse() && o1->hasContactResponse()) continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > 0) continue;  // near, not inside
      const ColliderEntry* a = EntryAt(o0, pt.m_index0);
      const ColliderEntry* b = EntryAt(o1, pt.m_index1);
      if (!a || !b || a == b || !a->collider || !b->collider) continue;
      if (a->serial > b->serial) std::swap(a, b);
      out.push_back({a->serial, b->serial, a->collider, b->collider});
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

Collider* PhysicsWorld::Impl::Live(const Ref<Collider>& ref, uint64_t serial) {
  Collider* c = ref.get();
  return c && c->entry_ && c->entry_->serial == serial ? c : nullptr;
}

// OnTriggerEnter(other) on the components of self's object, then of its
// body's object when that is another one; stops once either side has left.
void PhysicsWorld::Impl::Notify(const Ref<Collider>& self, uint64_t self_serial, const Ref<Collider>& other,
                                uint64_t other_serial) {
  Collider* me = Live(self, self_serial);
  if (!me) return;
  Ref<GameObject> targets[2] = {&me->gameObject(), nullptr};
  if (Rigidbody* rb = me->attachedRigidbody(); rb && &rb->gameObject() != &me->gameObject())
    targets[1] = &rb->gameObject();
  for (const Ref<GameObject>& target : targets) {
    GameObject* go = target.get();
    if (!go) continue;
    std::vector<Ref<Component>> components(go->components().size());
    for (size_t i = 0; i < components.size(); ++i) components[i] = go->components()[i].get();
    for (const Ref<Component>& ref : components) {
      if (!Live(self, self_serial)) return;
      Collider* them = Live(other, other_serial);
      if (!them) return;
      Component* c = ref.get();
      if (c && c->isActiveAndEnabled()) c->OnTriggerEnter(*them);
    }
  }
}

void PhysicsWorld::Impl::NotifyTriggers() {
  std::vector<TriggerContact> now;
  CollectContacts(now);
  std::vector<TriggerContact> entered;
  std::set_difference(now.begin(), now.end(), contacts.begin(), contacts.end(), std::back_inserter(entered));
  contacts = std::move(now);
  for (const TriggerContact& c : entered) {
    Notify(c.ca, c.a, c.cb, c.b);
    Notify(c.cb, c.b, c.ca, c.a);
  }
}

}  // namespace hollowfen
