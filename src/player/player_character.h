#pragma once
// The player's character: one per game scene, reached through Get(). It owns
// the player's body (a rigid body with a capsule collider), turns input into a
// velocity, walks automatically to clicked points and objects, runs the timed
// actions, keeps the survival attributes, fights and dies.
//
// The physics step (FixedUpdate) owns the body: velocity, turning, ground and
// front detection, path following, stuck detection. The frame step (Update)
// owns the rules: attributes, sleep, arrival, attacks and key commands.
//
// The code is split by concern over player_character*.cpp: lifecycle, links
// and the order of the two steps; movement; interaction and items (actions);
// attributes and bonuses; combat and death; crafting and building.
//
// Calls into the HUD (cancel the selection, the take effect) go through
// WorldLinks, which answers "nothing" until the HUD fills it in. At creation
// the character fills in the hooks through which the game loop (GameLinks),
// the world objects (WorldLinks), the HUD bars (HudLinks) and the creatures
// (CreatureLinks, through the PlayerBody it is to them) reach it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "creatures/creature_links.h"
#include "data/enums.h"
#include "platform/callback_list.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace hollowfen {

class AttributeData;
class AudioClip;
class Buildable;
class CapsuleCollider;
class Character;
class CharacterData;
class Construction;
class ConstructionData;
class CraftData;
class Plant;
class PlantData;
class Destructible;
class EquipAttach;
class GroupData;
class Item;
class ItemData;
class ItemProvider;
class PlayerCharacterEquip;
class Rigidbody;
class SAction;
class Selectable;
class SleepSpot;
struct InventoryItemData;
struct NavMeshToolPath;

class PlayerCharacter : public PlayerBody {
 public:
  HF_COMPONENT_TYPE(PlayerCharacter)

  // ---- Settings ----
  float move_speed = 4;
  float move_accel = 8;
  float rotate_speed = 180;
  float fall_speed = 20;
  float ground_detect_dist = 0.1f;
  int32_t ground_layer = ~0;  // layer mask; all layers
  bool use_navmesh = false;
  int32_t hand_damage = 5;
  int32_t base_armor = 0;
  float attack_speed = 150;
  float attack_windup = 0.7f;
  float attack_windout = 0.7f;
  float attack_range = 1.2f;
  bool can_jump = false;
  float jump_power = 10;
  float jump_gravity = 20;
  float jump_duration = 0.5f;
  std::vector<const AttributeData*> attributes;
  const AudioClip* hit_sound = nullptr;
  const AudioClip* death_sound = nullptr;  // heard once as the character dies

  // ---- Callback lists ----
  CallbackList<Item*> onTakeItem;
  CallbackList<Item*> onDropItem;
  CallbackList<Buildable*> onBuild;
  CallbackList<Destructible*, bool> onAttack;  // target, ranged
  CallbackList<Destructible*> onAttackHit;
  CallbackList<> onDamaged;
  CallbackList<> onJump;
  CallbackList<> onDeath;
  CallbackList<const std::string&, float> onTriggerAnim;  // animation, duration

  // ---- Run-time state ----
  Ref<Rigidbody> rigid;
  Ref<CapsuleCollider> collide;
  Ref<PlayerCharacterEquip> character_equip;
  std::vector<Ref<EquipAttach>> equip_attachments;

  glm::vec3 move{0.0f};
  glm::vec3 facing{0.0f, 0.0f, 1.0f};
  glm::vec3 move_average{0.0f};
  glm::vec3 prev_pos{0.0f};
  glm::vec3 jump_vect{0.0f};

  bool auto_move = false;
  glm::vec3 auto_move_target{0.0f};
  glm::vec3 auto_move_target_next{0.0f};
  Ref<Selectable> auto_move_select;
  Ref<Destructible> auto_move_attack;
  int auto_move_drop = -1;
  int auto_move_drop_equip = -1;
  float auto_move_timer = 0;
  float move_speed_mult = 1;

  bool controls_enabled = true;
  bool is_grounded = false;
  bool is_fronted = false;
  bool is_action = false;
  bool is_sleep = false;
  bool is_dead = false;
  bool is_fishing = false;
  float attack_timer = 0;
  float jump_timer = 0;

  Ref<Buildable> current_buildable;
  const SleepSpot* sleep_target = nullptr;  // the sleep action in progress; its rates hold
  bool clicked_build = false;
  bool build_pay_cost = false;
  std::function<void(Buildable*)> build_callback;

  std::vector<glm::vec3> nav_paths;
  int path_index = 0;
  bool calculating_path = false;
  bool path_found = false;

  // Where the character last stood on the ground; a fall below the world
  // ends there.
  glm::vec3 last_ground_pos{0.0f};

  static PlayerCharacter* Get() { return _instance; }

  // ---- Lifecycle ----
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

  // ---- Movement orders ----
  void MoveTo(const glm::vec3& pos);
  void UpdateMoveTo(const glm::vec3& pos);
  void StopMove();
  void StopAction();
  void FaceTorward(const glm::vec3& pos);
  void Jump();
  void EnableControls();
  void DisableControls();
  void CalculateNavmesh();
  void FinishCalculateNavmesh(NavMeshToolPath& path);

  // ---- Movement queries ----
  bool IsMoving() const;
  glm::vec3 GetMove() const { return move; }
  glm::vec3 GetFacing() const { return facing; }
  bool IsFronted() const { return is_fronted; }
  bool IsJumping() const { return jump_timer > 0; }
  bool IsDead() const override { return is_dead; }
  bool IsSleeping() const { return is_sleep; }
  bool IsFishing() const { return is_fishing; }
  bool IsDoingAction() const { return is_action; }
  bool IsControlsEnabled() const { return controls_enabled; }

  // ---- Pointer handlers ----
  void OnClick(const glm::vec3& pos);
  void OnRightClick(const glm::vec3& pos);
  void OnClickFloor(const glm::vec3& pos);
  void OnClickObject(Selectable* selectable, const glm::vec3& pos);
  void OnMouseHold(const glm::vec3& pos);

  // ---- Walking to an object ----
  void InteractWith(Selectable* selectable);
  void InteractWith(Selectable* selectable, const glm::vec3& pos);
  void InteractWithNearest();
  float GetTargetInteractRange(const Selectable* target) const;

  // ---- Timed actions ----
  void TriggerAction(const std::string& anim, const glm::vec3& face_at, float duration,
                     std::function<void()> callback = nullptr);
  void TriggerAnim(const std::string& anim, float duration);

  // ---- Items ----
  void TakeItem(Item* item);
  void GainItem(const ItemData* data, int quantity, const glm::vec3& pos);
  void DropItem(int slot);
  void DropEquippedItem(int slot);
  void EatItem(const ItemData* data, int slot);
  void RemoveItem(int slot);
  void EquipItem(const ItemData* data, int slot);
  void UnEquipItem(const ItemData* data, int eslot);
  void RemoveEquipItem(int eslot);

  // ---- Sleep and fishing ----
  // Called by the sleep action with itself; its rates hold while asleep.
  void Sleep(const SleepSpot* target);
  void StopSleep();
  void FishItem(ItemProvider* source, int quantity);

  // ---- Item queries ----
  bool HasItem(const ItemData* data) const;
  bool HasItemInGroup(const GroupData* group) const;
  const ItemData* GetFirstItemInGroup(const GroupData* group) const;
  std::shared_ptr<InventoryItemData> GetEquippedItem(EquipSlot equip_slot) const;
  const ItemData* GetEquippedItemData(EquipSlot equip_slot) const;
  std::shared_ptr<InventoryItemData> GetEquippedItemInGroup(const GroupData* group) const;
  bool HasEquippedItemInGroup(const GroupData* group) const;
  bool IsNearGroup(const GroupData* group) const;

  // ---- Attributes and bonuses ----
  const AttributeData* GetAttribute(AttributeType type) const;
  float GetAttributeMax(AttributeType type) const;
  float GetAttributeValue(AttributeType type) const;
  float GetTotalBonus(BonusType type) const;
  int GetArmor() const;
  void UpdateAllEquippedItemsDurability(bool weapon, float value);
  void ResolveAttributeEffects();

  // ---- Combat ----
  void Attack(Destructible* target);
  void AttackNearest();
  bool CanAttack(const Destructible* target) const;
  void DoAttack(Destructible* target);
  bool CanWeaponAttackRanged(const Destructible* target) const;
  bool CanWeaponHitTarget(const Destructible* target) const;
  int GetAttackDamage(const Destructible* target) const;
  float GetAttackRange(const Destructible* target) const;
  float GetTargetAttackRange(const Destructible* target) const;
  bool IsAttackTargetInRange() const;
  int GetAttackStrikes(const Destructible* target) const;
  float GetAttackStikesInterval(const Destructible* target) const;
  float GetAttackWindup() const;
  float GetAttackWindout() const;
  float GetAttackSpeed() const { return attack_speed; }
  EquipAttach* GetEquipAttach(EquipSlot slot, EquipSide side) const;
  glm::vec3 GetProjectileSpawnPos(const ItemData* weapon) const;
  void DealDamage(int damage) override;
  void Kill();

  // ---- Crafting and building ----
  bool CanCraft(const CraftData* data, bool skip_near) const;
  // Takes the ingredients and gives back their containers; callers test CanCraft first.
  void PayCraftingCost(const CraftData* data);
  // The crafting panel's craft button: an item at once, a construction or a
  // plant into build mode.
  void CraftCraftable(const CraftData* data);
  void CraftItem(const ItemData* item, bool pay_craft_cost);
  Character* CraftCharacter(const CharacterData* character, bool pay_craft_cost);
  Plant* CraftPlant(const PlantData* plant, bool pay_craft_cost);
  Construction* CraftConstruction(const ConstructionData* construction, bool pay_craft_cost);
  void CraftConstructionBuildMode(const ConstructionData* construction, bool pay_craft_cost,
                                  std::function<void(Buildable*)> callback);
  void CraftPlantBuildMode(const PlantData* plant, int stage, bool pay_craft_cost,
                           std::function<void(Buildable*)> callback);
  void CompleteBuilding(const glm::vec3& pos);
  void CancelBuilding();
  void TryBuildAt(const glm::vec3& pos);
  void BuildItem(int slot, const glm::vec3& pos);
  bool IsBuildMode() const;
  Buildable* GetCurrentBuildable() const;

 private:
  // Physics step parts.
  void FindBodyParts();
  void FollowMovingTarget();
  void FollowPathCorner();
  glm::vec3 WantedVelocity() const;
  void DetectGround();
  void RecoverFromFall();
  void ApplyJumpAndFall(glm::vec3& wanted, float dt);
  void TurnTowardFacing(float dt);
  void DetectFront();
  void DetectStuck(float dt);
  void ApplyManualOverride();
  // Capsule centre in world space, and the capsule's scaled half height and radius.
  glm::vec3 CapsuleCentre() const;
  float ScaledHalfHeight() const;
  float ScaledRadius() const;
  bool CastFromBody(const glm::vec3& origin, const glm::vec3& dir, float length, int mask) const;
  void SetBodyVelocity(const glm::vec3& v);

  // Frame step parts.
  void CheckArrival();
  void UpdateAttack(float dt);
  void ReadKeyCommands();
  void RecoverWhileSleeping(float dt);
  void SubscribeToPointer();
  void FillLinks();
  void ClearLinks();
  int SelectedInventorySlot() const;
  int SelectedEquipSlot() const;
  bool IsWithinBuildDistance(float distance) const;
  glm::vec3 BuildablePosition() const;
  void InitAttributes();
  // The lowest point of anything solid that stands still, found once per fall.
  float world_bottom_ = 0.0f;
  bool world_bottom_known_ = false;
  // Fields every walk-starting order sets alike.
  void StartAutoMove(const glm::vec3& target);

  // Routines.
  Routine RunAction(float duration, std::function<void()> callback);
  Routine TakeItemRoutine(Ref<Item> item);
  Routine FishRoutine(Ref<ItemProvider> source, int quantity);
  Routine AttackRun(Ref<Destructible> target);
  void DoAttackStrike(Destructible* target, bool ranged);
  Routine BuildRoutine();
  bool PayIfAsked(const CraftData* data, bool pay_craft_cost);
  void EnterBuildMode(Buildable* ghost, bool pay_craft_cost, std::function<void(Buildable*)> callback);

  static inline PlayerCharacter* _instance = nullptr;
};

}  // namespace hollowfen
