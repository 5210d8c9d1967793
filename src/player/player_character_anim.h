#pragma once
// Makes the player's model look like what the character does: every frame it
// tells the model's Animator whether the character walks, sleeps or fishes
// and how fast it goes, and it fires the Animator's triggers when the
// character takes an item, builds, attacks, is hurt, dies or runs a timed
// action; an attack plays the animation the item in hand names, when it
// names one. Nothing here changes the game; the controller in content decides
// what each name looks like.
//
// It sits on the model (the player's object or a child of it) and finds the
// character on its object or a parent and the Animator on its object or a
// child. While the game is paused the Animator is switched off, so the pose
// freezes. Without an Animator it switches itself off.
#include <string>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class Animator;
class PlayerCharacter;
class PlayerCharacterEquip;

class PlayerCharacterAnim : public Component {
 public:
  HF_COMPONENT_TYPE(PlayerCharacterAnim)

  // The controller's parameter names.
  std::string move_anim = "Move";             // bool: walking
  std::string move_speed_anim = "MoveSpeed";  // float: speed / move_speed, paces the walk
  std::string sleep_anim = "Sleep";           // bool
  std::string fish_anim = "Fish";             // bool
  std::string attack_anim = "Attack";         // trigger
  std::string take_anim = "Take";             // trigger; also handed to actions as their animation
  std::string build_anim = "Build";           // trigger
  std::string damaged_anim = "Damaged";       // trigger
  std::string death_anim = "Death";           // trigger
  std::string dig_anim = "Dig";               // trigger; handed to the digging actions
  std::string water_anim = "Water";           // trigger; handed to the watering action

  Ref<PlayerCharacter> character;
  Ref<Animator> animator;
  Ref<PlayerCharacterEquip> character_equip;  // may be absent

  static PlayerCharacterAnim* Get() { return _instance; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Fire(const std::string& trigger);
  void OnAttack(bool ranged);
  void Subscribe(PlayerCharacter& c);
  static inline PlayerCharacterAnim* _instance = nullptr;
};

}  // namespace hollowfen
