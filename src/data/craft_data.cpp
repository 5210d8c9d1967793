/*
 * Gathers items, constructions and plants into one craft list and answers lookups by id, group and
 * craftability. Load copies the pointers held by the three kinds' own lists, so those must be
 * filled first, and the combined list must be rebuilt after any of them changes. Recipe costs are
 * worked out from a definition's ingredient list on request.
 */
#include "data/craft_data.h"

#include <algorithm>
#include <map>

#include "data/group_data.h"
#include "platform/audio/audio_clip.h"
#include "platform/content_error.h"
#include "save/player_data.h"

namespace hollowfen {

HF_REGISTER_ASSET(CraftData, Asset, HF_FIELD(id), HF_FIELD(title), HF_FIELD(icon), HF_FIELD(desc), HF_FIELD(groups),
                  HF_FIELD(craftable), HF_FIELD(craft_quantity), HF_FIELD(craft_near), HF_FIELD(craft_items),
                  HF_FIELD(craft_sort_order), HF_FIELD(craft_sound))

std::vector<CraftData*> CraftData::craft_data;

int CraftCostData::Count(const ItemData* item) const {
  for (const auto& [it, count] : craft_items)
    if (it == item) return count;
  return 0;
}

bool CraftData::HasGroup(const GroupData* group) const {
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// One shared group is enough; an empty list matches nothing.
bool CraftData::HasGroup(const std::vector<const GroupData*>& mgroups) const {
  return std::any_of(mgroups.begin(), mgroups.end(), [this](const GroupData* g) { return HasGroup(g); });
}

// Each of these casts gives null when the definition is of another kind.
const ItemData* CraftData::GetItem() const { return dynamic_cast<const ItemData*>(this); }
const ConstructionData* CraftData::GetConstruction() const { return dynamic_cast<const ConstructionData*>(this); }
const PlantData* CraftData::GetPlant() const { return dynamic_cast<const PlantData*>(this); }
const CharacterData* CraftData::GetCharacter() const { return dynamic_cast<const CharacterData*>(this); }

// One entry per ingredient kind, in the order the recipe first names it.
CraftCostData CraftData::GetCraftCost() const {
  CraftCostData cost;
  for (const ItemData* item : craft_items) {
    auto it = std::find_if(cost.craft_items.begin(), cost.craft_items.end(),
                           [item](const auto& entry) { return entry.first == item; });
    // A recipe listing wood, stone, wood gives wood 2 and stone 1, since a repeat raises the count
    // of the existing entry.
    if (it != cost.craft_items.end()) ++it->second;
    else cost.craft_items.emplace_back(item, 1);
  }
  if (craft_near) cost.craft_near = craft_near;
  return cost;
}

// Creatures are crafted elsewhere: the crafting menus never list them.
// Recipes, unlocks and the crafting panels find things by id whatever their
// kind, so a construction or a plant may not share an id with anything else.
void CraftData::Load() {
  craft_data.clear();
  craft_data.insert(craft_data.end(), ItemData::item_data.begin(), ItemData::item_data.end());
  craft_data.insert(craft_data.end(), ConstructionData::construction_data.begin(),
                    ConstructionData::construction_data.end());
  craft_data.insert(craft_data.end(), PlantData::plant_data.begin(), PlantData::plant_data.end());
  std::map<std::string, const CraftData*> seen;
  for (const CraftData* c : craft_data) {
    auto [it, added] = seen.emplace(c->id, c);
    // Items come first and may share an id among themselves; a construction or plant that repeats
    // an earlier id stops the load. The map keeps the first holder, which the error names.
    if (!added && !c->GetItem())
      throw ContentError(c->source, "id",
                         "expected an id nothing else has, \"" + c->id + "\" is also the id of " + it->second->source);
  }
}

// Where items share an id, the first in load order is returned.
CraftData* CraftData::Get(const std::string& id) {
  if (id.empty()) return nullptr;
  for (CraftData* c : craft_data)
    if (c->id == id) return c;
  return nullptr;
}

const std::vector<CraftData*>& CraftData::GetAll() { return craft_data; }

std::vector<CraftData*> CraftData::GetAllInGroup(const GroupData* group) {
  std::vector<CraftData*> out;
  for (CraftData* c : craft_data)
    if (c->HasGroup(group)) out.push_back(c);
  return out;
}

std::vector<CraftData*> CraftData::GetAllCraftableInGroup(const GroupData* group) {
  const PlayerData* record = PlayerData::Get();
  std::vector<CraftData*> out;
  for (CraftData* c : craft_data) {
    // A quantity of zero or less hides a definition even when its id is unlocked.
    if (c->craft_quantity <= 0 || !c->HasGroup(group)) continue;
    // Without a player record, only definitions marked craftable pass.
    if (c->craftable || (record && record->IsIDUnlocked(c->id))) out.push_back(c);
  }
  return out;
}

}  // namespace hollowfen
