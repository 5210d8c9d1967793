/*
 * Owns the loaded game record and carries the basic reads and writes on its maps, from attributes
 * and bonuses to world records. A record becomes the loaded one through SetLoaded, which hands the
 * previous one to the file layer. FixData has to run before a record with missing maps is used,
 * because the accessors dereference their maps unchecked. World records are shared pointers keyed
 * by uid, so a caller and the map work on the same object, and new uids are drawn until UsesUID
 * finds no match.
 */
#include "save/player_data.h"

#include <utility>

#include "save/save_system.h"
#include "save/unique_id_gen.h"

namespace hollowfen {

// Sole owner of the loaded record, and null until SetLoaded has stored one. Get hands out a raw
// pointer into it, so such a pointer should not be kept across a call that can replace the record.
std::unique_ptr<PlayerData> PlayerData::player_data;

namespace {

// Returns a copy of the shared pointer, so the record outlives a later erase from the map. A
// missing uid gives null.
template <typename T>
std::shared_ptr<T> FindRecord(const OrderedMap<std::string, std::shared_ptr<T>>& map, const std::string& uid) {
  const auto* found = map.find(uid);
  return found ? *found : nullptr;
}

// Touches only a map that is none; an existing one keeps its entries, order and change counter.
template <typename Map> void FillIfNone(std::unique_ptr<Map>& map) {
  if (!map) map = std::make_unique<Map>();
}

}  // namespace

// Every map starts allocated but empty, which is what lets the accessors skip null checks on a new
// record.
PlayerData::PlayerData(std::string name)
    : filename(std::move(name)),
      attributes(std::make_unique<OrderedMap<AttributeType, float, EnumHash>>()),
      unique_ids(std::make_unique<OrderedMap<std::string, int32_t>>()),
      unlocked_ids(std::make_unique<OrderedMap<std::string, bool>>()),
      timed_bonus_effects(std::make_unique<OrderedMap<BonusType, std::shared_ptr<TimedBonusData>, EnumHash>>()),
      inventory(std::make_unique<SlotMap>()),
      equipped_items(std::make_unique<SlotMap>()),
      removed_objects(std::make_unique<OrderedMap<std::string, int32_t>>()),
      dropped_items(std::make_unique<OrderedMap<std::string, std::shared_ptr<DroppedItemData>>>()),
      built_constructions(std::make_unique<OrderedMap<std::string, std::shared_ptr<BuiltConstructionData>>>()),
      sowed_plants(std::make_unique<OrderedMap<std::string, std::shared_ptr<SowedPlantData>>>()),
      trained_characters(std::make_unique<OrderedMap<std::string, std::shared_ptr<TrainedCharacterData>>>()),
      stored_items(std::make_unique<OrderedMap<std::string, std::shared_ptr<StoredItemData>>>()) {}

std::unique_ptr<PlayerData> PlayerData::CreateBare() {
  // The constructor allocates all maps, so each is reset here; plain fields keep their defaults. A
  // map left none afterwards tells FixData that nothing was read for it.
  auto record = std::make_unique<PlayerData>("");
  record->attributes.reset();
  record->unique_ids.reset();
  record->unlocked_ids.reset();
  record->timed_bonus_effects.reset();
  record->inventory.reset();
  record->equipped_items.reset();
  record->removed_objects.reset();
  record->dropped_items.reset();
  record->built_constructions.reset();
  record->sowed_plants.reset();
  record->trained_characters.reset();
  record->stored_items.reset();
  return record;
}

// ---- Lifecycle ----

PlayerData* PlayerData::Get() { return player_data.get(); }

PlayerData* PlayerData::NewGame() { return NewGame("player"); }

PlayerData* PlayerData::NewGame(const std::string& name) {
  // Forget the file layer's loaded name, so the next load reads the file again.
  Unload();
  PlayerData* record = SetLoaded(std::make_unique<PlayerData>(name));
  record->FixData();
  // Asks Get() again instead of returning the local pointer, since FixData may replace the loaded
  // record and destroy the one it was called on.
  return Get();
}

PlayerData* PlayerData::SetLoaded(std::unique_ptr<PlayerData> record) {
  // The file layer may still point at the record being replaced; it keeps it then.
  SaveSystem::Release(std::move(player_data));
  player_data = std::move(record);
  return player_data.get();
}

// ---- Repair ----

void PlayerData::FixData() {
  // The maps are filled for every version, before the early return below, so even a current record
  // can rely on having them.
  FillIfNone(attributes);
  FillIfNone(unique_ids);
  FillIfNone(unlocked_ids);
  FillIfNone(timed_bonus_effects);
  FillIfNone(inventory);
  FillIfNone(equipped_items);
  FillIfNone(dropped_items);
  FillIfNone(removed_objects);
  FillIfNone(built_constructions);
  FillIfNone(sowed_plants);
  FillIfNone(trained_characters);
  FillIfNone(stored_items);

  if (version != "0.01") return;
  // Saves of that first format start over.
  const std::string name = filename;
  // The name was copied first because filename dies with this object when the loaded record is
  // replaced. The replacement carries the current VERSION, so repairing it again would not start
  // it over a second time.
  if (player_data.get() == this) {
    SetLoaded(std::make_unique<PlayerData>(name));  // destroys *this: touch nothing after
    return;
  }
  *this = PlayerData(name);
}

// ---- Attributes ----

bool PlayerData::HasAttribute(AttributeType type) const { return attributes->contains(type); }

// A missing attribute reads as 0, the same as one stored as 0; HasAttribute tells them apart.
float PlayerData::GetAttributeValue(AttributeType type) const {
  const float* value = attributes->find(type);
  return value ? *value : 0.f;
}

void PlayerData::SetAttributeValue(AttributeType type, float value) { attributes->set(type, value); }

void PlayerData::AddAttributeValue(AttributeType type, float value, float max) {
  const float* current = attributes->find(type);
  // A missing attribute counts as 0, and the sum is held between 0 and max. With max 100, 90 plus
  // 20 gives 110 and is stored as 100, while 5 plus -8 gives -3 and is stored as 0.
  // SetAttributeValue applies no such limits.
  float v = current ? *current + value : value;
  if (v < 0.f) v = 0.f;
  else if (v > max) v = max;
  attributes->set(type, v);
}

// ---- Timed bonuses ----

void PlayerData::AddTimedBonus(BonusType type, float value, float duration) {
  const auto* running = timed_bonus_effects->find(type);
  // A shorter or equal bonus never cuts a running one short.
  if (running && *running && duration <= (*running)->time) return;
  // Bonuses of one type don't add up: the longer one replaces both time and value. With 30 left, a
  // new 20 is ignored even if its value is higher, while a 45 takes over. A new object is stored,
  // so holders of the old one don't see the change.
  auto bonus = std::make_shared<TimedBonusData>();
  bonus->bonus = type;
  bonus->time = duration;
  bonus->value = value;
  timed_bonus_effects->set(type, std::move(bonus));
}

void PlayerData::RemoveTimedBonus(BonusType type) { timed_bonus_effects->erase(type); }

float PlayerData::GetTotalTimedBonus(BonusType type) const {
  const auto* bonus = timed_bonus_effects->find(type);
  // An entry whose time has run out may still be in the map, so it is read as no bonus.
  if (!bonus || !*bonus || (*bonus)->time <= 0.f) return 0.f;
  return (*bonus)->value;
}

// ---- Unique-id values ----

void PlayerData::SetUniqueID(const std::string& key, int32_t val) {
  if (key.empty()) return;
  unique_ids->set(key, val);
}

void PlayerData::RemoveUniqueID(const std::string& key) { unique_ids->erase(key); }

// Gives 0 for a missing key as well as for a stored 0; HasUniqueID is true only for the latter.
int32_t PlayerData::GetUniqueID(const std::string& key) const {
  const int32_t* val = unique_ids->find(key);
  return val ? *val : 0;
}

bool PlayerData::HasUniqueID(const std::string& key) const { return unique_ids->contains(key); }

// ---- Unlocked ids ----

void PlayerData::UnlockID(const std::string& id) {
  // Leaving early on a known id also keeps the map's change counter, which goes into the save,
  // from rising for nothing.
  if (id.empty() || unlocked_ids->contains(id)) return;
  unlocked_ids->set(id, true);
}

void PlayerData::RemoveUnlockedID(const std::string& id) { unlocked_ids->erase(id); }

// Presence alone decides; the stored bool is not looked at.
bool PlayerData::IsIDUnlocked(const std::string& id) const { return unlocked_ids->contains(id); }

// ---- Removed objects ----

void PlayerData::RemoveObject(const std::string& uid) {
  if (uid.empty()) return;
  removed_objects->set(uid, 1);
}

bool PlayerData::IsObjectRemoved(const std::string& uid) const {
  const int32_t* val = removed_objects->find(uid);
  // An entry of 0 or less counts as not removed, though UsesUID still treats its uid as taken.
  return val && *val > 0;
}

// ---- World records ----

bool PlayerData::UsesUID(const std::string& uid) const {
  if (uid.empty()) return false;
  // The null check lets this work on a record whose maps are not filled in yet.
  auto holds = [&](const auto& map) { return map && map->contains(uid); };
  if (holds(dropped_items) || holds(built_constructions) || holds(sowed_plants) || holds(trained_characters) ||
      holds(stored_items) || holds(removed_objects) || holds(unique_ids))
    return true;
  if (!unique_ids) return false;
  // Values can be stored under a uid plus a suffix, so a lone "abc_hp" entry makes "abc" count as
  // used. Otherwise a new record could inherit values left by an old one.
  for (const char* suffix : {"_hp", "_amount", "_fruit", "_fire"})
    if (unique_ids->contains(uid + suffix)) return true;
  return false;
}

// The generator may have been reseeded to a state an earlier session also
// had (a regenerated world), so a drawn id is checked against the record.
std::string PlayerData::NewRecordUID() const {
  std::string uid;
  do {
    // The empty check is needed on its own because UsesUID answers false for an empty uid. The id
    // is not reserved here: it counts as used only once the caller has stored something under it.
    uid = GenerateUniqueID(11, 17);
  } while (uid.empty() || UsesUID(uid));
  return uid;
}

std::shared_ptr<DroppedItemData> PlayerData::AddDroppedItem(const std::string& item_id, const std::string& scene,
                                                            const glm::vec3& pos, int32_t quantity, float durability) {
  auto record = std::make_shared<DroppedItemData>();
  record->uid = NewRecordUID();
  record->item_id = item_id;
  record->scene = scene;
  record->pos = Vector3Data(pos);
  record->quantity = quantity;
  record->durability = durability;
  // The map and the caller share this object, so later edits through the returned pointer change
  // what the record holds. The key must stay equal to the record's own uid field.
  dropped_items->set(record->uid, record);
  return record;
}

std::shared_ptr<BuiltConstructionData> PlayerData::AddConstruction(const std::string& construct_id,
                                                                   const std::string& scene, const glm::vec3& pos,
                                                                   const glm::quat& rot, float durability) {
  auto record = std::make_shared<BuiltConstructionData>();
  record->uid = NewRecordUID();
  record->construction_id = construct_id;
  record->scene = scene;
  record->pos = Vector3Data(pos);
  record->rot = QuaternionData(rot);
  record->durability = durability;
  built_constructions->set(record->uid, record);
  return record;
}

std::shared_ptr<SowedPlantData> PlayerData::AddPlant(const std::string& plant_id, const std::string& scene,
                                                     const glm::vec3& pos, const glm::quat& rot, int32_t stage) {
  auto record = std::make_shared<SowedPlantData>();
  record->uid = NewRecordUID();
  record->plant_id = plant_id;
  record->scene = scene;
  record->pos = Vector3Data(pos);
  record->rot = QuaternionData(rot);
  record->growth_stage = stage;
  sowed_plants->set(record->uid, record);
  return record;
}

std::shared_ptr<TrainedCharacterData> PlayerData::AddCharacter(const std::string& character_id,
                                                               const std::string& scene, const glm::vec3& pos,
                                                               const glm::quat& rot) {
  // The fresh uid is never empty, so this path always returns a record.
  return AddCharacterUID(NewRecordUID(), character_id, scene, pos, rot);
}

std::shared_ptr<TrainedCharacterData> PlayerData::AddCharacterUID(const std::string& uid,
                                                                  const std::string& character_id,
                                                                  const std::string& scene, const glm::vec3& pos,
                                                                  const glm::quat& rot) {
  // Unlike the other add methods, the uid comes from the caller and is not checked for use. A uid
  // already in trained_characters gets its record replaced, keeping its place in the order.
  if (uid.empty()) return nullptr;
  auto record = std::make_shared<TrainedCharacterData>();
  record->uid = uid;
  record->character_id = character_id;
  record->scene = scene;
  record->pos = Vector3Data(pos);
  record->rot = QuaternionData(rot);
  trained_characters->set(uid, record);
  return record;
}

void PlayerData::GrowPlant(const std::string& plant_uid, int32_t stage) {
  auto plant = FindRecord(*sowed_plants, plant_uid);
  // Sets the stage outright instead of adding to it, and does nothing for an unknown uid. The
  // shared record is edited in place, so the map's change counter stays as it was.
  if (plant) plant->growth_stage = stage;
}

// Erasing drops just the map's reference, so a caller still holding the record keeps it alive.
// Values stored in unique_ids under the uid stay behind, and the freed place goes to the next new
// key.
void PlayerData::RemoveDroppedItem(const std::string& uid) { dropped_items->erase(uid); }
void PlayerData::RemoveConstruction(const std::string& uid) { built_constructions->erase(uid); }
void PlayerData::RemovePlant(const std::string& uid) { sowed_plants->erase(uid); }
void PlayerData::RemoveCharacter(const std::string& uid) { trained_characters->erase(uid); }

// The result is the live record, not a snapshot, and null when the uid is unknown.
std::shared_ptr<DroppedItemData> PlayerData::GetDroppedItem(const std::string& uid) const {
  return FindRecord(*dropped_items, uid);
}
std::shared_ptr<BuiltConstructionData> PlayerData::GetConstructed(const std::string& uid) const {
  return FindRecord(*built_constructions, uid);
}
std::shared_ptr<SowedPlantData> PlayerData::GetSowedPlant(const std::string& uid) const {
  return FindRecord(*sowed_plants, uid);
}
std::shared_ptr<TrainedCharacterData> PlayerData::GetCharacter(const std::string& uid) const {
  return FindRecord(*trained_characters, uid);
}

}  // namespace hollowfen
