/*
 * Moves a shot through the frame and ends it on the first target that accepts damage. The ray
 * sweep in Update and the trigger callback both go through Hit, which sets spent_ so that
 * whichever comes first settles the shot and the other does nothing.
 */
#include "world/projectile.h"

#include "core/the_audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "world/destructible.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Projectile, 0, HF_FIELD(damage), HF_FIELD(speed), HF_FIELD(duration), HF_FIELD(gravity),
                      HF_FIELD(shoot_sound), HF_FIELD(dir))

namespace {

Destructible* DestructibleOf(const Collider& c) { return c.gameObject().GetComponentInParent<Destructible>(); }

}  // namespace

void Projectile::Start() {
  if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("projectile", shoot_sound, 0.8f, true);
}

void Projectile::Update() {
  if (spent_) return;
  const float dt = Time::deltaTime();
  Transform& t = transform();
  const glm::vec3 from = t.position();
  const glm::vec3 step = dir * speed * dt;

  // What lies on this frame's stretch of the arc, nearest first.
  const float length = glm::length(step);
  // A step of zero length has no direction, and dividing by it would give the ray invalid
  // components.
  if (length > 0.0f) {
    for (const RaycastHit& hit :
         Physics::RaycastAll(from, step / length, length, LayerMask::kDefaultRaycastLayers, true)) {
      if (!hit.collider || hit.collider->transform().IsChildOf(&t)) continue;
      // A refused hit does not stop the loop, so a target behind a tree can still be struck in the
      // same frame.
      if (Hit(DestructibleOf(*hit.collider))) return;
    }
  }

  t.SetPosition(from + step);
  // With speed 10 and gravity 0.2, dir.y falls by 0.2 in one second, which adds 2 units per second
  // downward. dir is not renormalised, so the shot gains speed as it falls.
  dir += glm::vec3(0.0f, -1.0f, 0.0f) * gravity * dt;
  if (glm::length(dir) > 0.0f) t.SetRotation(mathf::LookRotation(glm::normalize(dir), glm::vec3(0.0f, 1.0f, 0.0f)));
  timer += dt;
  if (timer > duration) {
    spent_ = true;
    scene().Destroy(&gameObject());
  }
}

void Projectile::OnTriggerEnter(Collider& other) {
  if (spent_ || other.transform().IsChildOf(&transform())) return;
  Hit(DestructibleOf(other));
}

// spent_ is set before the damage is dealt, so nothing that DealDamage sets off can make this shot
// hit again.
bool Projectile::Hit(Destructible* target) {
  if (!target || target->attack_melee_only || target->IsDead()) return false;
  spent_ = true;
  target->DealDamage(damage);
  scene().Destroy(&gameObject());
  return true;
}

}  // namespace hollowfen
