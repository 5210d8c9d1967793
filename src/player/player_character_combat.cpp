// Fighting and dying: ordering an attack, the attack readiness, the attack
// routine (wind-up, strikes, wind-out), melee and ranged strikes, the weapon
// queries, being hurt and death.
#include "player/player_character.h"

#include "core/the_audio.h"
#include "data/craft_data.h"
#include "data/group_data.h"
#include "platform/mathf.h"
#include "platform/render/camera.h"  // the_camera.h needs Camera complete
#include "platform/scene.h"
#include "platform/template.h"
#include "platform/transform.h"
#include "player/equip_attach.h"
#include "player/equip_item.h"
#include "player/player_character_equip.h"
#include "player/the_camera.h"
#include "save/player_data.h"
#include "world/destructible.h"
#include "world/projectile.h"

namespace hollowfen {

namespace {

constexpr float kAttackNearestRange = 4.0f;
// The timer must climb strictly past this before UpdateAttack strikes again. It restarts at 0
// after the last strike and gains attack_speed each second, so an attack_speed of 200 takes half a
// second to recharge.
constexpr float kReadyToAttack = 100.0f;
constexpr float kMinStrikeInterval = 0.01f;

}  // namespace

// ---- Ordering an attack ----

void PlayerCharacter::Attack(Destructible* target) {
  // The order matters: StartAutoMove switches the walk on and clears calculating_path, and without
  // both CalculateNavmesh would return early. Arriving is not the goal; UpdateAttack strikes as
  // soon as the target is within range.
  if (!CanAttack(target)) return;
  StartAutoMove(target->transform().position());
  auto_move_select = nullptr;
  auto_move_attack = target;
  CalculateNavmesh();
}

void PlayerCharacter::AttackNearest() {
  if (Destructible* nearest = Destructible::GetNearestAutoAttack(transform().position(), kAttackNearestRange))
    Attack(nearest);
}

bool PlayerCharacter::CanAttack(const Destructible* target) const {
  if (!target || target->dead || !target->CanBeAttacked()) return false;
  // A target that names a required item is judged by the equipment alone; its attack group counts
  // only when it names none.
  if (!target->required_item) return target->attack_group != AttackGroup::Ally;
  return GetEquippedItemInGroup(target->required_item) != nullptr;
}

void PlayerCharacter::DoAttack(Destructible* target) {
  // Readiness is taken away before the routine starts, and AttackRun sets the timer to 0 after its
  // last strike.
  attack_timer = -10.0f;
  StartRoutine(AttackRun(target));
}

void PlayerCharacter::UpdateAttack(float dt) {
  // The timer grows even without a target, so a rested character strikes the moment it comes into
  // range.
  attack_timer += attack_speed * dt;
  Destructible* target = auto_move_attack.get();
  if (target && !is_action && IsAttackTargetInRange()) {
    FaceTorward(target->transform().position());
    if (attack_timer > kReadyToAttack) DoAttack(target);
  }
  // The order is dropped once the target is dead, gone or no longer attackable, for example when
  // the required item was taken off. The walk itself is not stopped here.
  if (!CanAttack(auto_move_attack.get())) auto_move_attack = nullptr;
}

// ---- The attack routine ----

Routine PlayerCharacter::AttackRun(Ref<Destructible> target) {
  // While this is set WantedVelocity returns zero and UpdateAttack starts no second attack, so it
  // has to be cleared on the way out.
  is_action = true;
  // Melee or ranged is settled before the wind-up, and listeners are told the same choice. If the
  // ammo runs out between strikes, the remaining strikes do nothing rather than turn into blows.
  const bool ranged = target && CanWeaponAttackRanged(target.get());
  onAttack.Invoke(target.get(), ranged);
  if (target) FaceTorward(target->transform().position());
  co_await Wait(GetAttackWindup());

  // Read after the wind-up: the weapon may have changed meanwhile.
  int strikes = GetAttackStrikes(target.get());
  const float interval = GetAttackStikesInterval(target.get());
  // The wait follows the last strike too. With 3 strikes and an interval of 0.2, they fall at 0,
  // 0.2 and 0.4 seconds after the wind-up, and the loop ends at 0.6.
  while (strikes > 0) {
    DoAttackStrike(target.get(), ranged);
    co_await Wait(interval);
    --strikes;
  }

  // Weapons wear per attack, whatever the number of strikes.
  UpdateAllEquippedItemsDurability(true, -1.0f);
  // Reset before the wind-out, so that pause counts toward the recharge: at an attack_speed of
  // 100, a wind-out of 0.4 seconds already gives 40 of the 100 needed.
  attack_timer = 0.0f;
  co_await Wait(GetAttackWindout());
  is_action = false;
}

// Carries out one strike: a shot uses up one piece of ammo and leaves the damage to the
// projectile, a blow hurts the target directly. A blow also misses when the order was cancelled
// during the wind-up, because StopAction clears auto_move_attack and the range test fails without
// it.
void PlayerCharacter::DoAttackStrike(Destructible* target, bool ranged) {
  if (target && ranged) {
    const ItemData* weapon = GetEquippedItemData(EquipSlot::Hand);
    const ItemData* ammo = weapon ? GetFirstItemInGroup(weapon->projectile_group) : nullptr;
    PlayerData* record = PlayerData::Get();
    // Tested for every strike, as the one before may have used the last ammo. Ammo is found only
    // through a weapon, so past this point the weapon is not null either.
    if (!ammo || !record || !CanWeaponAttackRanged(target)) return;
    record->RemoveItem(ammo->id, 1);
    const glm::vec3 from = GetProjectileSpawnPos(weapon);
    const glm::vec3 dir = target->GetCenter() - from;
    if (!ammo->projectile_template) return;
    GameObject* shot =
        scene().Instantiate(*ammo->projectile_template, from, mathf::LookRotation(dir, glm::vec3(0.0f, 1.0f, 0.0f)));
    // The shot flies and hits on its own; attack bonuses stay with the hand.
    if (Projectile* p = shot ? shot->GetComponent<Projectile>() : nullptr) {
      // Normalizing a zero vector would give NaN, so a shot that starts exactly at the target's
      // centre keeps the direction it was created with.
      if (glm::length(dir) > 0.0f) p->dir = glm::normalize(dir);
      p->damage = weapon->damage;
    }
    return;
  }
  // The current target is tested, not the routine's: one that walked away is missed.
  if (!target || !IsAttackTargetInRange()) return;
  target->DealDamage(GetAttackDamage(target));
  onAttackHit.Invoke(target);
}

// ---- Weapon queries ----

bool PlayerCharacter::CanWeaponAttackRanged(const Destructible* target) const {
  const ItemData* weapon = GetEquippedItemData(EquipSlot::Hand);
  // A ranged weapon is not enough: the target must allow ranged attacks and matching ammo must be
  // carried.
  if (!target || !weapon || !weapon->ranged || !target->CanAttackRanged()) return false;
  const ItemData* ammo = GetFirstItemInGroup(weapon->projectile_group);
  return ammo && HasItem(ammo);
}

// Decides whether the weapon's own numbers apply. A ranged weapon without ammo gives false, and
// damage, range, strikes and interval then fall back to the bare-handed values.
bool PlayerCharacter::CanWeaponHitTarget(const Destructible* target) const {
  const ItemData* weapon = GetEquippedItemData(EquipSlot::Hand);
  if (!weapon) return false;
  return weapon->ranged ? CanWeaponAttackRanged(target) : true;
}

int PlayerCharacter::GetAttackDamage(const Destructible* target) const {
  const ItemData* weapon = GetEquippedItemData(EquipSlot::Hand);
  const int base = weapon && CanWeaponHitTarget(target) ? weapon->damage : hand_damage;
  // The boost is a fraction of the base, rounded to whole points: a base of 10 with a bonus of 0.3
  // gives 13.
  return base + mathf::RoundToInt(GetTotalBonus(BonusType::AttackBoost) * static_cast<float>(base));
}

float PlayerCharacter::GetAttackRange(const Destructible* target) const {
  const ItemData* weapon = GetEquippedItemData(EquipSlot::Hand);
  return weapon && CanWeaponHitTarget(target) ? weapon->range : attack_range;
}

float PlayerCharacter::GetTargetAttackRange(const Destructible* target) const {
  // The target's own size is added, so large things can be hit from further off: a range of 1.2
  // and a hit_range of 0.5 reach 1.7.
  return GetAttackRange(target) + (target ? target->hit_range : 0.0f);
}

bool PlayerCharacter::IsAttackTargetInRange() const {
  const Destructible* target = auto_move_attack.get();
  if (!target) return false;
  // Height counts in this distance, and standing exactly at the limit is still out of range.
  return mathf::Distance(target->transform().position(), transform().position()) < GetTargetAttackRange(target);
}

int PlayerCharacter::GetAttackStrikes(const Destructible* target) const {
  const ItemData* weapon = GetEquippedItemData(EquipSlot::Hand);
  // At least one strike, so weapon data left at 0 still hits once.
  return weapon && CanWeaponHitTarget(target) ? std::max(weapon->strike_per_attack, 1) : 1;
}

float PlayerCharacter::GetAttackStikesInterval(const Destructible* target) const {
  const ItemData* weapon = GetEquippedItemData(EquipSlot::Hand);
  return weapon && CanWeaponHitTarget(target) ? std::max(weapon->strike_interval, kMinStrikeInterval)
                                              : kMinStrikeInterval;
}

// The equipment display gives a shown weapon its own timing once it exists.
// The hand item's model sets the pace of an attack when it is shown.
float PlayerCharacter::GetAttackWindup() const {
  // Without a shown model, as with an empty hand, the character's own timing is used.
  const hollowfen::EquipItem* hand = character_equip ? character_equip->GetEquippedItem(EquipSlot::Hand) : nullptr;
  return hand ? hand->attack_windup : attack_windup;
}

float PlayerCharacter::GetAttackWindout() const {
  const hollowfen::EquipItem* hand = character_equip ? character_equip->GetEquippedItem(EquipSlot::Hand) : nullptr;
  return hand ? hand->attack_windout : attack_windout;
}

EquipAttach* PlayerCharacter::GetEquipAttach(EquipSlot slot, EquipSide side) const {
  for (const Ref<EquipAttach>& ref : equip_attachments) {
    EquipAttach* point = ref.get();
    if (!point || point->slot != slot) continue;
    // Default matches either side, both on the point and in the request, and the first match in
    // list order wins. Asking for Left in a list of Right, Default returns the Default point;
    // asking for Default returns the Right one.
    if (point->side == side || point->side == EquipSide::Default || side == EquipSide::Default) return point;
  }
  return nullptr;
}

// Shots leave from the hand that holds the weapon.
glm::vec3 PlayerCharacter::GetProjectileSpawnPos(const ItemData* weapon) const {
  const EquipSide side = weapon ? weapon->equip_side : EquipSide::Default;
  if (const EquipAttach* hand = GetEquipAttach(EquipSlot::Hand, side)) return hand->transform().position();
  // Without an attachment point the shot starts one unit above the character's position.
  return transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
}

// ---- Being hurt and dying ----

void PlayerCharacter::DealDamage(int damage) {
  if (is_dead) return;
  const float invulnerable = GetTotalBonus(BonusType::Invulnerable);
  if (invulnerable > 0.5f) return;

  // Armor never absorbs the last point; a small invulnerability is a reduction.
  const int hit = std::max(damage - GetArmor(), 1);
  // With damage 12, armor 5 and invulnerability 0.3, hit is 7 and saved is 2, so 5 health is lost.
  // Damage 3 against the same armor still gives a hit of 1.
  const int saved = mathf::RoundToInt(invulnerable * static_cast<float>(hit));
  if (hit - saved < 1) return;

  if (PlayerData* record = PlayerData::Get())
    record->AddAttributeValue(AttributeType::Health, -static_cast<float>(hit - saved),
                              GetAttributeMax(AttributeType::Health));
  // Worn gear other than weapons loses one use per hit that got through; blocked hits returned
  // earlier.
  UpdateAllEquippedItemsDurability(false, -1.0f);
  StopSleep();
  if (TheCamera* cam = TheCamera::Get()) cam->Shake(2.0f, 0.5f);
  if (TheAudio* audio = TheAudio::Get(); audio && hit_sound) audio->PlaySFX("character", hit_sound, 0.8f, true);
  onDamaged.Invoke();
  // Death comes from the next frame's attribute rule.
}

void PlayerCharacter::Kill() {
  // The attribute rule calls this again every time it finds health empty, so the guard keeps the
  // sound and onDeath to a single time.
  if (is_dead) return;
  SetBodyVelocity(glm::vec3(0.0f));
  move = glm::vec3(0.0f);
  // Set before the event, so listeners already see a dead character.
  is_dead = true;
  if (TheAudio* audio = TheAudio::Get(); audio && death_sound) audio->PlaySFX("character", death_sound, 0.8f, true);
  onDeath.Invoke();
}

}  // namespace hollowfen
