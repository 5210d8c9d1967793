/*
 * Registers scene objects under their string ids and uses those ids as keys into the player
 * record. Awake enters a component in the shared dict_id, OnDestroy takes it out, and HasID and
 * GetByID search that map. The value methods go straight to the loaded PlayerData, so without one
 * reads give 0 or false and writes do nothing.
 */
#include "save/unique_id.h"

#include <set>

#include "save/player_data.h"
#include "save/unique_id_gen.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(UniqueID, 0, HF_FIELD(uid_prefix), HF_FIELD(unique_id))

std::map<std::string, UniqueID*> UniqueID::dict_id;

// An id assigned after this point is not entered in dict_id, so it has to be set before Awake for
// GetByID to find the object.
void UniqueID::Awake() {
  if (unique_id.empty()) return;
  dict_id[unique_id] = this;  // a later object with the same id replaces the earlier one
  registered_ = unique_id;
}

void UniqueID::OnDestroy() {
  if (registered_.empty()) return;
  auto it = dict_id.find(registered_);
  // The pointer check keeps the entry of a later object that took over the same id.
  if (it != dict_id.end() && it->second == this) dict_id.erase(it);
}

void UniqueID::GenerateUID() {
  const PlayerData* record = PlayerData::Get();
  std::string id;
  do {
    // The upper bound is excluded, so the random part has 11 to 16 characters.
    id = uid_prefix + GenerateUniqueID(11, 17);
  } while (dict_id.count(id) || (record && record->UsesUID(id)));
  unique_id = id;
}

void UniqueID::SetValue(int value) {
  if (PlayerData* r = PlayerData::Get()) r->SetUniqueID(unique_id, value);
}

int UniqueID::GetValue() const {
  PlayerData* r = PlayerData::Get();
  return r ? r->GetUniqueID(unique_id) : 0;
}

bool UniqueID::HasValue() const {
  PlayerData* r = PlayerData::Get();
  return r && r->HasUniqueID(unique_id);
}

std::string UniqueID::GenerateUniqueID(int min, int max) { return hollowfen::GenerateUniqueID(min, max); }

void UniqueID::GenerateAll(const std::vector<UniqueID*>& objs) {
  std::set<std::string> taken;
  // The first holder of an id in list order keeps it; later holders are emptied here and get a new
  // one in the second pass.
  for (UniqueID* u : objs) {
    if (!u || u->unique_id.empty()) continue;
    if (!taken.insert(u->unique_id).second) u->unique_id.clear();  // a duplicate loses its id
  }
  for (UniqueID* u : objs) {
    if (!u || !u->unique_id.empty()) continue;
    std::string part;
    do {
      part = GenerateUniqueID(11, 17);
    } while (part.empty() || taken.count(part));
    u->unique_id = u->uid_prefix + part;
    taken.insert(part);
  }
}

void UniqueID::ClearAll(const std::vector<UniqueID*>& objs) {
  for (UniqueID* u : objs)
    if (u) u->unique_id.clear();
}

bool UniqueID::HasID(const std::string& id) { return dict_id.count(id) != 0; }

GameObject* UniqueID::GetByID(const std::string& id) {
  auto it = dict_id.find(id);
  return it == dict_id.end() ? nullptr : &it->second->gameObject();
}

}  // namespace hollowfen
