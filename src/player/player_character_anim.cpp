/*
 * Turns what the character does into animator parameters, by two routes. One-off events arrive
 * through the character's callback lists and fire triggers, while lasting states such as moving,
 * sleeping and fishing are read from the character every frame. Awake has to find the character
 * and the animator before it can subscribe. It also lends the take animation's name to world
 * objects through WorldLinks until the component is destroyed.
 */
#include "player/player_character_anim.h"

#include <cmath>

#include "core/the_game.h"
#include "platform/animation/animator.h"
#include "player/equip_item.h"
#include "player/player_character.h"
#include "player/player_character_equip.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(PlayerCharacterAnim, 0, HF_FIELD(move_anim), HF_FIELD(move_speed_anim), HF_FIELD(sleep_anim),
                      HF_FIELD(fish_anim), HF_FIELD(attack_anim), HF_FIELD(take_anim), HF_FIELD(build_anim),
                      HF_FIELD(damaged_anim), HF_FIELD(death_anim), HF_FIELD(dig_anim), HF_FIELD(water_anim))

void PlayerCharacterAnim::Awake() {
  _instance = this;
  character = GetComponentInParent<PlayerCharacter>();
  animator = GetComponentInChildren<Animator>();
  if (PlayerCharacter* c = character.get()) character_equip = c->GetComponent<PlayerCharacterEquip>();
  // Actions that take from a bush or a pond play the same take as an item.
  WorldLinks::Get().take_anim = [](PlayerCharacter*) { return _instance ? _instance->take_anim : std::string(); };
  // Without an animator the component switches itself off before subscribing, so no listeners are
  // added.
  if (!animator) {
    SetEnabled(false);
    return;
  }
  if (PlayerCharacter* c = character.get()) Subscribe(*c);
}

void PlayerCharacterAnim::OnDestroy() {
  // A copy that is no longer the current instance leaves the hook alone, since it now serves the
  // newer one.
  if (_instance != this) return;
  _instance = nullptr;
  WorldLinks::Get().take_anim = nullptr;
}

void PlayerCharacterAnim::Subscribe(PlayerCharacter& c) {
  c.onTakeItem.AddListener(this, [this](Item*) { Fire(take_anim); });
  c.onBuild.AddListener(this, [this](Buildable*) { Fire(build_anim); });
  c.onAttack.AddListener(this, [this](Destructible*, bool ranged) { OnAttack(ranged); });
  c.onDamaged.AddListener(this, [this] { Fire(damaged_anim); });
  c.onDeath.AddListener(this, [this] { Fire(death_anim); });
  c.onTriggerAnim.AddListener(this, [this](const std::string& anim, float) { Fire(anim); });
}

void PlayerCharacterAnim::OnAttack(bool ranged) {
  std::string name = attack_anim;
  // The item in hand may bring its own animation for melee or ranged; an empty name, or an empty
  // hand, falls back to attack_anim.
  if (const EquipItem* hand = character_equip ? character_equip->GetEquippedItem(EquipSlot::Hand) : nullptr) {
    const std::string& own = ranged ? hand->attack_ranged_anim : hand->attack_melee_anim;
    if (!own.empty()) name = own;
  }
  Fire(name);
}

void PlayerCharacterAnim::Fire(const std::string& trigger) {
  Animator* a = animator.get();
  if (a && !trigger.empty()) a->SetTrigger(trigger);
}

void PlayerCharacterAnim::Update() {
  Animator* a = animator.get();
  const PlayerCharacter* c = character.get();
  if (!a || !c) return;
  const TheGame* game = TheGame::Get();
  const bool paused = game && game->IsPaused();
  // Equal values mean the animator is in the wrong state, so it is switched just when pausing
  // begins or ends.
  if (a->enabled() == paused) a->SetEnabled(!paused);
  if (paused) return;
  a->SetBool(move_anim, c->IsMoving());
  a->SetBool(sleep_anim, c->is_sleep);
  a->SetBool(fish_anim, c->is_fishing);
  // Speed is sent as a share of full walking speed, leaving out vertical motion: moving at 2 with
  // a full speed of 4 gives 0.5. A full speed of zero sends 0 and avoids the division.
  const float full = c->move_speed * c->move_speed_mult;
  const float speed = std::hypot(c->move.x, c->move.z);
  a->SetFloat(move_speed_anim, full > 0 ? speed / full : 0.0f);
}

}  // namespace hollowfen
