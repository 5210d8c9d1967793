// Lifecycle, use, the active area switch and groups of a selectable.
#include "world/selectable.h"

#include <algorithm>

// Only for the content reader: the action list holds SAction assets. Running
// them goes through ActionLinks.
#include "actions/s_action.h"
#include "data/craft_data.h"
#include "data/group_data.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "save/unique_id.h"
#include "world/destructible.h"
#include "world/slot_view.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Selectable, 0, HF_FIELD(use_range), HF_FIELD(surface), HF_FIELD(actions), HF_FIELD(groups),
                      HF_FIELD(active_range), HF_FIELD(always_run_scripts), HF_FIELD(outline),
                      HF_FIELD(generate_outline), HF_FIELD(outline_material), HF_FIELD(dont_optimize))

std::vector<Selectable*> Selectable::selectable_list;
std::vector<Selectable*> Selectable::active_list;
Ref<GameObject> Selectable::fx_parent;

namespace {

// The engine's own components keep a far object drawn, solid and audible.
bool IsEngineComponent(const Component* c) {
  // dynamic_cast also matches derived classes, so every kind of collider is covered by the one
  // Collider test.
  return dynamic_cast<const Collider*>(c) || dynamic_cast<const Rigidbody*>(c) || dynamic_cast<const MeshFilter*>(c) ||
         dynamic_cast<const MeshRenderer*>(c) || dynamic_cast<const Light*>(c) || dynamic_cast<const Camera*>(c) ||
         dynamic_cast<const AudioSource*>(c);
}

}  // namespace

// The object enters both lists with is_active already true. SetActive relies on that agreement
// between the flag and active_list. active_groups starts as a copy, so adding or removing groups
// during play leaves the configured groups as they were.
void Selectable::Awake() {
  destruct = GetComponent<Destructible>();
  unique_id = GetComponent<UniqueID>();
  transf = &transform();
  selectable_list.push_back(this);
  active_list.push_back(this);
  ++active_version;
  is_active = true;
  CollectScripts();
  active_groups = groups;
}

// Runs once, from Awake, so a component added to the object later is not in the list and is not
// switched by SetActive. The entries are Refs, which lets SetActive skip a component that has
// since gone.
void Selectable::CollectScripts() {
  scripts.clear();
  for (const auto& c : gameObject().components())
    if (!IsEngineComponent(c.get())) scripts.emplace_back(c.get());
}

void Selectable::Start() {
  GenerateOutline();
  CreateMergeFX();
}

// Both lists hold raw pointers, so the entries must go before the object does. The version is
// bumped even when the object was already inactive, which costs holders of a derived list no more
// than a rebuild.
void Selectable::OnDestroy() {
  std::erase(selectable_list, this);
  std::erase(active_list, this);
  ++active_version;
}

// The outline follows the hover state one frame late: it is matched to the
// state of the previous frame before the new state is read.
void Selectable::Update() {
  if (GameObject* line = outline.get(); line && line->activeSelf() != is_hovered) line->SetActive(is_hovered);
  const WorldLinks& links = WorldLinks::Get();
  // Nothing counts as hovered while building; the outline is then hidden by the next Update.
  if (links.is_build_mode && links.is_build_mode()) {
    is_hovered = false;
    return;
  }
  is_hovered = links.is_in_raycast && links.is_in_raycast(gameObject());
}

void Selectable::Select() { onSelect.Invoke(); }

// The three ways of use are tried in order, and one that is absent or returns false falls through
// to the next. A failed merge can therefore still end in the automatic action or the menu. Each
// link is tested before its call because it may be unset.
void Selectable::Use(PlayerCharacter* character, const glm::vec3& pos) {
  if (!enabled()) return;
  const WorldLinks& links = WorldLinks::Get();
  const ActionLinks& run = ActionLinks::Get();
  SlotView* slot = links.selected_item_slot ? links.selected_item_slot() : nullptr;
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  const MAction* merge = item ? item->FindMergeAction(this) : nullptr;
  // Looked up before the merge runs, so the choice reflects the state from before anything was
  // used.
  const AAction* automatic = FindAutoAction(character);

  // The selection is cancelled only after a merge that succeeded; a failed one leaves the item
  // selected.
  if (merge && run.try_merge && run.try_merge(*merge, character, slot, *this)) {
    if (links.cancel_selection) links.cancel_selection();
  } else if (automatic && run.try_auto && run.try_auto(*automatic, character, *this)) {
    // It ran; no menu.
  } else if (!actions.empty()) {
    if (links.show_action_selector) links.show_action_selector(*this, character, pos);
  }
  onUse.Invoke(character);
}

const AAction* Selectable::FindAutoAction(PlayerCharacter* character) {
  const auto& find = ActionLinks::Get().find_auto_action;
  return find ? find(*this, character) : nullptr;
}

// Switches the object in or out of the active area. The early return on an unchanged state keeps
// active_list to one entry per object, since a second call with visible true would otherwise
// append it again. dont_optimize blocks only switching off, so switching on still works.
void Selectable::SetActive(bool visible, bool turn_off_object) {
  if (is_active == visible) return;
  if (dont_optimize && !visible) return;

  if (turn_off_object) {
    // With always_run_scripts the game object stays on and only this component is disabled, so its
    // other components keep updating.
    if (!always_run_scripts) gameObject().SetActive(visible);
    SetEnabled(visible);
    is_active = visible;
    is_hovered = false;
  } else {
    SetEnabled(visible);
    is_active = visible;
    // Update stops running once this component is disabled, so a hover left set here would stay
    // set and GetNearestHover could act on it later.
    is_hovered = false;
    // scripts includes this component too, so it gets the same state twice, which is harmless.
    if (!always_run_scripts)
      for (const Ref<Component>& script : scripts)
        if (Component* c = script.get()) c->SetEnabled(visible);
  }

  if (visible) active_list.push_back(this);
  else std::erase(active_list, this);
  ++active_version;
}

// With a delay of 2, listeners are told at once, but the object keeps its list entries until
// OnDestroy runs and can still be found by queries meanwhile.
void Selectable::Destroy(float delay) {
  onDestroy.Invoke();
  scene().Destroy(&gameObject(), delay);
}

glm::vec3 Selectable::GetPosition() const { return transf->position(); }

void Selectable::AddGroup(const GroupData* group) {
  if (group && !HasGroup(group)) active_groups.push_back(group);
}

void Selectable::RemoveGroup(const GroupData* group) { std::erase(active_groups, group); }

bool Selectable::HasGroup(const GroupData* group) const {
  return std::find(active_groups.begin(), active_groups.end(), group) != active_groups.end();
}

// One shared group is enough; an empty list matches nothing.
bool Selectable::HasGroup(const std::vector<const GroupData*>& mgroups) const {
  return std::any_of(mgroups.begin(), mgroups.end(), [this](const GroupData* g) { return HasGroup(g); });
}

bool Selectable::IsNearCamera(float distance) const {
  return glm::distance(GetPosition(), WorldLinks::CameraTargetPos()) < distance;
}

Destructible* Selectable::GetDestructible() const { return destruct.get(); }

// Gives an empty string when the object has no UniqueID, and GetByUID refuses an empty uid.
std::string Selectable::GetUID() const {
  const UniqueID* id = unique_id.get();
  return id ? id->unique_id : std::string();
}

}  // namespace hollowfen
