#include "actions/m_action.h"

#include <algorithm>
#include <variant>

#include "data/craft_data.h"
#include "data/group_data.h"
#include "platform/asset_database.h"
#include "platform/content_error.h"
#include "platform/log.h"
#include "platform/scene_desc.h"
#include "platform/template.h"
#include "world/selectable.h"
#include "world/slot_view.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_ASSET(MAction, SAction, HF_FIELD(merge_target))

namespace {

bool Names(const FieldValue& value, const Asset* asset) {
  if (const auto* one = std::get_if<const Asset*>(&value)) return *one == asset;
  if (const auto* many = std::get_if<std::vector<const Asset*>>(&value))
    return std::find(many->begin(), many->end(), asset) != many->end();
  return false;
}

// Some component of the tree names the asset in one of its fields (a
// selectable's groups or actions, the group a fire pit has while it burns,
// the island's water action and group).
bool Names(const ObjectDesc& node, const Asset* asset) {
  for (const ComponentDesc& c : node.components)
    for (const auto& [field, value] : c.fields)
      if (Names(value, asset)) return true;
  return std::any_of(node.children.begin(), node.children.end(),
                     [asset](const ObjectDesc& child) { return Names(child, asset); });
}

bool SomethingHas(const AssetDatabase::ContentView& content, const GroupData* group) {
  for (const Asset* a : content.assets)
    if (const auto* craft = dynamic_cast<const CraftData*>(a); craft && craft->HasGroup(group)) return true;
  for (const Template* t : content.templates)
    if (Names(t->root, group)) return true;
  for (const SceneDesc* scene : content.scenes)
    for (const ObjectDesc& root : scene->objects)
      if (Names(root, group)) return true;
  return false;
}

// A merge whose target group no item and no object has can never happen:
// the content names the wrong group.
void CheckMergeTargets(const AssetDatabase::ContentView& content) {
  for (const Asset* a : content.assets) {
    const auto* merge = dynamic_cast<const MAction*>(a);
    if (!merge || !merge->merge_target || SomethingHas(content, merge->merge_target)) continue;
    throw ContentError(
        merge->source, "merge_target",
        "expected a group that some item or object has; nothing has \"" + merge->merge_target->asset_name + "\"");
  }
}

// An action nothing lists is never offered: said in the log, not an error,
// since a pack may keep spare assets.
void ListUnusedActions(const AssetDatabase::ContentView& content) {
  for (const Asset* a : content.assets) {
    const auto* action = dynamic_cast<const SAction*>(a);
    if (!action) continue;
    bool used = false;
    for (const Asset* other : content.assets)
      if (const auto* item = dynamic_cast<const ItemData*>(other))
        used = used || std::find(item->actions.begin(), item->actions.end(), action) != item->actions.end();
    for (const Template* t : content.templates) used = used || Names(t->root, action);
    for (const SceneDesc* scene : content.scenes)
      for (const ObjectDesc& root : scene->objects) used = used || Names(root, action);
    if (!used) Log::Warning(action->source + ": no item or object lists this action");
  }
}

const bool kMergeTargetsChecked = (AssetDatabase::AddContentCheck(&CheckMergeTargets), true);
const bool kUnusedActionsListed = (AssetDatabase::AddContentCheck(&ListUnusedActions), true);

}  // namespace

void MAction::DoAction(PlayerCharacter* character, SlotView* slot) const {
  const auto& where = WorldLinks::Get().character_position;
  const glm::vec3 from = where ? where(character) : glm::vec3(0.0f);
  if (Selectable* target = Selectable::GetNearestGroup(merge_target, from, kTargetSearchRange))
    DoAction(character, slot, target);
}

bool MAction::CanDoAction(PlayerCharacter*, SlotView* slot_other) const {
  const ItemData* item = slot_other ? slot_other->GetItem() : nullptr;
  return item && item->HasGroup(merge_target);
}

bool MAction::CanDoAction(PlayerCharacter*, Selectable* select) const {
  return select && select->HasGroup(merge_target);
}

void MAction::DoAction(PlayerCharacter*, SlotView*, SlotView*) const {}
void MAction::DoAction(PlayerCharacter*, SlotView*, Selectable*) const {}

}  // namespace hollowfen
