#pragma once
// Turns an animal's state into its model's animation: "Move" and "Run" while
// it walks or runs, and the triggers "Attack", "Damaged" and "Death". The
// hover outline's copy of the model, when there is one, plays the same state
// at the same time so the two move as one.
#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class Animal;
class Animator;
class Selectable;

class AnimalAnim : public Component {
 public:
  HF_COMPONENT_TYPE(AnimalAnim)

  Ref<Animal> animal;
  Ref<Selectable> select;
  Ref<Animator> animator;
  Ref<Animator> animator_outline;

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Fire(const char* trigger);
};

}  // namespace hollowfen
