#pragma once
// What makes a scene object part of the interactive world: anything the
// player can hover, click, walk up to and use. It carries the use range, the
// object's actions and groups, an optional hover outline and the callback
// lists the object's other components listen to.
//
// Every live selectable is in `selectable_list`; those inside the active area
// around the camera (TheRender) are also in `active_list`, in the order of
// their last activation. Every nearest-object query walks `active_list`
// linearly and keeps a candidate only when it is strictly nearer than the best
// so far, which starts at the range given: an object exactly at the range is
// not found and ties go to the earlier entry.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/callback_list.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/render/material.h"

namespace hollowfen {

class AAction;
class Destructible;
class GroupData;
class PlayerCharacter;
class SAction;
class Transform;
class UniqueID;

class Selectable final : public Component {
 public:
  HF_COMPONENT_TYPE(Selectable)

  // ---- Settings ----
  float use_range = 2;
  bool surface = false;  // a surface (water): the player walks to the clicked point
  std::vector<const SAction*> actions;
  std::vector<const GroupData*> groups;
  float active_range = 40;
  // Off the active area only this component stops; the others keep running.
  bool always_run_scripts = false;
  Ref<GameObject> outline;  // shown only while hovered
  bool generate_outline = false;
  // A material left at its defaults counts as none.
  Material outline_material;
  bool dont_optimize = false;  // never turned off by the active area

  CallbackList<> onSelect;
  CallbackList<PlayerCharacter*> onUse;
  CallbackList<> onDestroy;

  // ---- Run-time state ----
  Ref<Destructible> destruct;
  Ref<UniqueID> unique_id;
  Transform* transf = nullptr;
  bool is_hovered = false;
  bool is_active = true;
  // The game-rule components of the object, this one included; the engine's
  // own (meshes, renderers, colliders, bodies, lights, cameras, sound
  // sources) are left alone so a far object stays visible and solid.
  std::vector<Ref<Component>> scripts;
  std::vector<const GroupData*> active_groups;

  static std::vector<Selectable*> selectable_list;
  static std::vector<Selectable*> active_list;
  // Bumped on every change to active_list: lists drawn from it know when they are stale.
  static inline uint64_t active_version = 0;
  static Ref<GameObject> fx_parent;  // "FX": holds the merge indicators

  // ---- Operations ----
  void Select();
  // The player reached the object; `pos` is the clicked point. A merge action
  // of the selected item comes first, then the first automatic action, then
  // the action menu; onUse fires in every case.
  void Use(PlayerCharacter* character, const glm::vec3& pos);
  const AAction* FindAutoAction(PlayerCharacter* character);
  // Called by the active area pass only.
  void SetActive(bool visible, bool turn_off_object);
  // Removes the object after `delay` seconds; onDestroy fires now.
  void Destroy(float delay = 0);

  Transform& GetTransform() const { return *transf; }
  glm::vec3 GetPosition() const;
  bool IsHovered() const { return is_hovered; }
  bool IsActive() const { return is_active && enabled(); }
  bool AreScriptsActive() const { return is_active || always_run_scripts; }
  bool CanInteractWith() const { return onUse.HasListeners() || !actions.empty(); }
  void AddGroup(const GroupData* group);
  void RemoveGroup(const GroupData* group);
  bool HasGroup(const GroupData* group) const;
  bool HasGroup(const std::vector<const GroupData*>& mgroups) const;
  bool IsNearCamera(float distance) const;
  Destructible* GetDestructible() const;
  std::string GetUID() const;

  // ---- Queries over active_list ----
  static Selectable* GetNearest(const glm::vec3& pos, float range = 999);
  static Selectable* GetNearestInteractable(const glm::vec3& pos, float range = 999);
  static Selectable* GetNearestUseRange(const glm::vec3& pos, float range = 999);
  static Selectable* GetNearestHover(const glm::vec3& pos, float range = 999);
  static Selectable* GetNearestGroup(const GroupData* group, const glm::vec3& pos, float range = 999);
  static Selectable* GetNearestGroup(const std::vector<const GroupData*>& groups, const glm::vec3& pos,
                                     float range = 999);
  static Selectable* GetByUID(const std::string& uid);
  static const std::vector<Selectable*>& GetAllActive() { return active_list; }
  static const std::vector<Selectable*>& GetAll() { return selectable_list; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void CollectScripts();
  void GenerateOutline();
  void CreateMergeFX();
};

}  // namespace hollowfen
