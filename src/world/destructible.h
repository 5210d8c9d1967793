#pragma once
// Hit points of a world object (trees, rocks, creatures, constructions,
// plants): every attack goes through DealDamage, every death through Kill.
// Death turns the colliders off, drops the loot and any stored items around
// the object, adds the experience, marks the object as removed in the player
// record and removes it after `destroy_delay`. Hit points of a damaged object
// are kept in the record under its unique id ("_hp").
//
// The object also carries a Selectable and a UniqueID.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/callback_list.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "world/attack_group.h"

namespace hollowfen {

class AudioClip;
class Collider;
class CraftData;
class GroupData;
class Selectable;
class Template;
class UniqueID;

struct RandomLoot {
  HF_STRUCT_TYPE(RandomLoot)
  const CraftData* item = nullptr;  // an item, a construction or a plant
  float probability = 0;            // chance in 0..1 to drop at death
};

class Destructible final : public Component {
 public:
  HF_COMPONENT_TYPE(Destructible)

  static constexpr float kEffectRange = 20;  // sounds and effects only this near the camera

  // ---- Settings ----
  int32_t hp = 100;  // the editor value is also the maximum
  int32_t armor = 0;
  AttackGroup attack_group = AttackGroup::Neutral;
  const GroupData* team_group = nullptr;
  const GroupData* required_item = nullptr;  // the player needs an equipped item of this group
  bool attack_melee_only = true;
  float hit_range = 1;  // reach of the body, added to attack ranges
  int32_t xp = 0;
  std::vector<const CraftData*> loots;
  std::vector<RandomLoot> loots_random;
  bool shake_on_hit = true;
  float destroy_delay = 0;
  Ref<GameObject> attack_center;
  const Template* death_fx = nullptr;
  const AudioClip* hit_sound = nullptr;
  const AudioClip* death_sound = nullptr;

  CallbackList<> onDamaged;
  CallbackList<> onDeath;

  // ---- Run-time state ----
  bool dead = false;
  Ref<Selectable> select;
  std::vector<Ref<Collider>> colliders;
  Ref<UniqueID> unique_id;
  glm::vec3 shake_center{0.0f};
  glm::vec3 shake_vector{0.0f};
  bool is_shaking = false;
  float shake_timer = 0;
  float shake_intensity = 1;
  int32_t max_hp = 0;

  // ---- Operations ----
  void DealDamage(int damage);
  void Heal(int value);
  void Kill();
  void KillIn(float delay);
  void SpawnLoot(const CraftData* item, int quantity, float durability);
  void ShakeFX(float intensity, float duration);

  bool HasUID() const { return !GetUID().empty(); }
  std::string GetUID() const;
  std::string GetHpUID() const;
  bool IsDead() const { return dead; }
  int GetMaxHP() const { return max_hp; }
  Selectable* GetSelectable() const;
  glm::vec3 GetCenter() const;
  bool CanBeAttacked() const;
  bool CanAttackRanged() const;

  // Over the active selectables: alive Enemy or Neutral objects only.
  static Destructible* GetNearestAutoAttack(const glm::vec3& pos, float range);
  // Over the active selectables: any destructible, dead or of any group.
  static Destructible* GetNearestDestructible(const glm::vec3& pos, float range);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  bool EffectsShown() const;
  void StoreHp();
  void SpillStorage();
  void UpdateShake(float dt);
  Routine KillAfter(float delay);
};

}  // namespace hollowfen
