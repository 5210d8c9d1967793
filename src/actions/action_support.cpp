/*
 * Shared helpers for the actions: animation names, distances to objects, and tests that tie a slot
 * view to the player record. NearestGroupInReach ranks its candidates by ReachDistance, and
 * HoldsShownItem builds on IsInventorySlot.
 */
#include "actions/action_support.h"

#include <algorithm>

#include "data/craft_data.h"
#include "platform/game_object.h"
#include "platform/physics/collider.h"
#include "platform/transform.h"
#include "player/player_character.h"
#include "player/player_character_anim.h"
#include "save/player_data.h"
#include "world/selectable.h"
#include "world/slot_view.h"

namespace hollowfen::action_support {

std::string TakeAnim() {
  const PlayerCharacterAnim* anim = PlayerCharacterAnim::Get();
  return anim ? anim->take_anim : std::string();
}

std::string DigAnim() {
  const PlayerCharacterAnim* anim = PlayerCharacterAnim::Get();
  return anim ? anim->dig_anim : std::string();
}

std::string WaterAnim() {
  const PlayerCharacterAnim* anim = PlayerCharacterAnim::Get();
  return anim ? anim->water_anim : std::string();
}

glm::vec3 PositionOf(const PlayerCharacter* character) {
  return character ? character->transform().position() : glm::vec3(0.0f);
}

float ReachDistance(const Selectable& select, const glm::vec3& pos) {
  float best = glm::distance(select.GetPosition(), pos);
  for (const Collider* c : select.gameObject().GetComponentsInChildren<Collider>()) {
    const Bounds b = c->bounds();
    // Clamping `pos` into the box yields the box's nearest point. With a box from x 0 to 10 and
    // `pos` at x 13, level on the other axes, that point is at x 10 and the distance 3; a `pos`
    // inside clamps to itself and gives 0.
    best = std::min(best, glm::distance(glm::clamp(pos, b.min(), b.max()), pos));
  }
  return best;
}

Selectable* NearestGroupInReach(const GroupData* group, const glm::vec3& pos, float range) {
  Selectable* nearest = nullptr;
  // Starting from the range lets one strict comparison serve both as the limit and as the search
  // for the minimum.
  float best = range;
  for (Selectable* s : Selectable::active_list) {
    if (!s->HasGroup(group)) continue;
    const float d = ReachDistance(*s, pos);
    if (d < best) {
      best = d;
      nearest = s;
    }
  }
  return nearest;
}

int EquippedSlotInGroup(const GroupData* group) {
  PlayerData* record = PlayerData::Get();
  if (!record || !group) return -1;
  int found = -1;
  record->equipped_items->for_each([&](const int32_t& eslot, const InventoryItemRef& stack) {
    const ItemData* data = stack ? ItemData::Get(stack->item_id) : nullptr;
    // The walk goes on after a match, so the `found < 0` test keeps later items from replacing the
    // first.
    if (found < 0 && data && data->HasGroup(group)) found = eslot;
  });
  return found;
}

bool IsInventorySlot(const SlotView* slot) {
  return slot && slot->type != ItemSlotType::Storage && slot->type != ItemSlotType::Equipment;
}

bool HoldsShownItem(const SlotView* slot) {
  const PlayerData* record = PlayerData::Get();
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  return record && item && IsInventorySlot(slot) && record->IsItemIn(item->id, slot->index);
}

}  // namespace hollowfen::action_support
