#include "creatures/animal_anim.h"

#include "core/the_game.h"
#include "creatures/animal.h"
#include "platform/animation/animator.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(AnimalAnim, 0)

void AnimalAnim::Start() {
  select = GetComponent<Selectable>();
  animal = GetComponent<Animal>();
  animator = GetComponentInChildren<Animator>();
  if (Selectable* s = select.get())
    if (GameObject* outline = s->outline.get()) animator_outline = outline->GetComponentInChildren<Animator>(true);
  if (!animator) {
    SetEnabled(false);
    return;
  }
  if (Animal* a = animal.get()) {
    a->onAttack.AddListener(this, [this] { Fire("Attack"); });
    a->onDamaged.AddListener(this, [this] { Fire("Damaged"); });
    a->onDeath.AddListener(this, [this] { Fire("Death"); });
  }
}

void AnimalAnim::Update() {
  Animator* anim = animator.get();
  if (!anim) return;
  const TheGame* game = TheGame::Get();
  const Selectable* s = select.get();
  const bool run = !(game && game->paused) && (!s || s->AreScriptsActive());
  anim->SetEnabled(run);
  if (!run) return;
  const Animal* a = animal.get();
  const bool active = a && a->IsActive();
  anim->SetBool("Move", active && a->IsMoving());
  anim->SetBool("Run", active && a->IsRunning());
  if (Animator* copy = animator_outline.get()) {
    const AnimatorStateInfo info = anim->GetCurrentStateInfo();
    if (!info.name.empty()) copy->Play(info.name, info.normalized_time);
  }
}

// Out of the active area this component is turned off with the animal's
// others; the model below would otherwise play its idle on with no one near.
// Update turns it on again.
void AnimalAnim::OnDisable() {
  if (Animator* anim = animator.get()) anim->SetEnabled(false);
}

void AnimalAnim::Fire(const char* trigger) {
  if (Animator* anim = animator.get()) anim->SetTrigger(trigger);
}

}  // namespace hollowfen
