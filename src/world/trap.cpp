/*
 * Springs on a creature that enters the trigger volume, damages it, and stays sprung until
 * Activate re-arms it. Update counts the time since start or re-arming, and Trigger does nothing
 * until that exceeds kArmingTime. Changes of the triggered flag are followed by ShowModels, which
 * keeps the two models in step with it.
 */
#include "world/trap.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflection.h"
#include "platform/time.h"
#include "world/destructible.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Trap, 0, HF_FIELD(damage), HF_FIELD(active_model), HF_FIELD(triggered_model), HF_FIELD(triggered))

namespace {

// Creatures stand above the world objects, so they are known here by name.
bool IsCreature(GameObject* go) {
  // Looked up once, on the first call; a type that was not found then never matches.
  static const TypeInfo* animal = TypeRegistry::Find("Animal");
  static const TypeInfo* bird = TypeRegistry::Find("Bird");
  return (animal && reflect_detail::FindComponentOfType(go, animal)) ||
         (bird && reflect_detail::FindComponentOfType(go, bird));
}

}  // namespace

void Trap::Start() { ShowModels(); }

void Trap::Update() { trigger_timer += Time::deltaTime(); }

void Trap::OnTriggerEnter(Collider& other) {
  if (triggered) return;
  GameObject* go = &other.gameObject();
  // The collider may sit on a child, so the search starts at the object that owns the body.
  if (Rigidbody* body = other.attachedRigidbody()) go = &body->gameObject();
  if (IsCreature(go)) Trigger(go);
}

void Trap::Trigger(GameObject* triggerer) {
  if (triggered || trigger_timer <= kArmingTime) return;
  triggered = true;
  ShowModels();
  // A null triggerer still springs the trap, just without damage.
  if (!triggerer) return;
  if (Destructible* d = triggerer->GetComponent<Destructible>()) d->DealDamage(damage);
}

void Trap::Activate() {
  if (!triggered) return;
  triggered = false;
  trigger_timer = 0.0f;
  ShowModels();
}

void Trap::ShowModels() {
  if (GameObject* m = active_model.get()) m->SetActive(!triggered);
  if (GameObject* m = triggered_model.get()) m->SetActive(triggered);
}

}  // namespace hollowfen
