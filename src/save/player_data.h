#pragma once
// The whole state of one game. Exactly one record is loaded at a time; every
// subsystem reads and changes it through Get().
#include <memory>
#include <string>

#include "save/player_records.h"

namespace hollowfen {

class PlayerData {
 public:
  static constexpr const char* VERSION = "1.07";
  static constexpr int inventory_size = 15;

  // Fields in declaration order: this is also the member order of the save file.
  std::string filename;
  std::string version = VERSION;
  DateTime last_save;
  int32_t world_seed = 0;
  std::string current_scene;
  int32_t current_entry_index = 0;
  Vector3Data current_pos;
  int32_t day = 1;
  float day_time = 6;
  int32_t xp = 0;
  float master_volume = 1;
  float music_volume = 1;
  float sfx_volume = 1;

  // A map is none only in a record read from an older file; FixData fills it in.
  std::unique_ptr<OrderedMap<AttributeType, float, EnumHash>> attributes;
  std::unique_ptr<OrderedMap<std::string, int32_t>> unique_ids;
  std::unique_ptr<OrderedMap<std::string, bool>> unlocked_ids;
  std::unique_ptr<OrderedMap<BonusType, std::shared_ptr<TimedBonusData>, EnumHash>> timed_bonus_effects;
  std::unique_ptr<SlotMap> inventory;
  std::unique_ptr<SlotMap> equipped_items;
  std::unique_ptr<OrderedMap<std::string, int32_t>> removed_objects;
  std::unique_ptr<OrderedMap<std::string, std::shared_ptr<DroppedItemData>>> dropped_items;
  std::unique_ptr<OrderedMap<std::string, std::shared_ptr<BuiltConstructionData>>> built_constructions;
  std::unique_ptr<OrderedMap<std::string, std::shared_ptr<SowedPlantData>>> sowed_plants;
  std::unique_ptr<OrderedMap<std::string, std::shared_ptr<TrainedCharacterData>>> trained_characters;
  std::unique_ptr<OrderedMap<std::string, std::shared_ptr<StoredItemData>>> stored_items;

  // A new record named `name` with every default and every map empty.
  explicit PlayerData(std::string name = "player");
  // A record with every map none, as a reader fills it before FixData.
  static std::unique_ptr<PlayerData> CreateBare();

  // ---- Lifecycle (static) ----
  static PlayerData* Get();
  static PlayerData* NewGame();
  static PlayerData* NewGame(const std::string& name);
  // Makes `record` the loaded record (the file layer and tests use it).
  static PlayerData* SetLoaded(std::unique_ptr<PlayerData> record);

  // ---- Save files ----
  static PlayerData* Load(const std::string& name);
  static PlayerData* LoadLast();
  void Save();
  static void Unload();
  void Restart();
  void Delete();
  bool IsVersionValid() const;

  // ---- Repair ----
  // Fills in maps that are none. A "0.01" record starts over: when it is the
  // loaded record the loaded record is replaced (this object is destroyed, so
  // read Get() afterwards); any other record is reset in place.
  void FixData();
  bool IsWorldGenerated() const { return world_seed != 0; }
  // Puts back, with one log line each, the values of a read file that no game
  // makes: a position or clock that is not finite, a day below 1, a non-finite
  // attribute (it starts full again), negative stacks (dropped). `loaded_as`
  // names the save in the lines. Maps that are none stay none.
  void DropImpossibleValues(const std::string& loaded_as);

  // ---- Attributes ----
  bool HasAttribute(AttributeType type) const;
  float GetAttributeValue(AttributeType type) const;
  void SetAttributeValue(AttributeType type, float value);
  void AddAttributeValue(AttributeType type, float value, float max);

  // ---- Timed bonuses ----
  void AddTimedBonus(BonusType type, float value, float duration);
  void RemoveTimedBonus(BonusType type);
  float GetTotalTimedBonus(BonusType type) const;

  // ---- Unique-id values ----
  void SetUniqueID(const std::string& key, int32_t val);
  void RemoveUniqueID(const std::string& key);
  int32_t GetUniqueID(const std::string& key) const;
  bool HasUniqueID(const std::string& key) const;

  // ---- Unlocked ids ----
  void UnlockID(const std::string& id);
  void RemoveUnlockedID(const std::string& id);
  bool IsIDUnlocked(const std::string& id) const;

  // ---- Removed objects ----
  void RemoveObject(const std::string& uid);
  bool IsObjectRemoved(const std::string& uid) const;

  // ---- World records ----
  // Whether `uid` already keys anything of this record: a world record, a box,
  // a removed object or a stored value under it (with or without its suffix).
  bool UsesUID(const std::string& uid) const;
  // A new id of 11 to 16 characters that this record does not use yet.
  std::string NewRecordUID() const;
  std::shared_ptr<DroppedItemData> AddDroppedItem(const std::string& item_id, const std::string& scene,
                                                  const glm::vec3& pos, int32_t quantity, float durability);
  std::shared_ptr<BuiltConstructionData> AddConstruction(const std::string& construct_id, const std::string& scene,
                                                         const glm::vec3& pos, const glm::quat& rot, float durability);
  std::shared_ptr<SowedPlantData> AddPlant(const std::string& plant_id, const std::string& scene, const glm::vec3& pos,
                                           const glm::quat& rot, int32_t stage);
  std::shared_ptr<TrainedCharacterData> AddCharacter(const std::string& character_id, const std::string& scene,
                                                     const glm::vec3& pos, const glm::quat& rot);
  std::shared_ptr<TrainedCharacterData> AddCharacterUID(const std::string& uid, const std::string& character_id,
                                                        const std::string& scene, const glm::vec3& pos,
                                                        const glm::quat& rot);
  void GrowPlant(const std::string& plant_uid, int32_t stage);
  void RemoveDroppedItem(const std::string& uid);
  void RemoveConstruction(const std::string& uid);
  void RemovePlant(const std::string& uid);
  void RemoveCharacter(const std::string& uid);
  std::shared_ptr<DroppedItemData> GetDroppedItem(const std::string& uid) const;
  std::shared_ptr<BuiltConstructionData> GetConstructed(const std::string& uid) const;
  std::shared_ptr<SowedPlantData> GetSowedPlant(const std::string& uid) const;
  std::shared_ptr<TrainedCharacterData> GetCharacter(const std::string& uid) const;

  // ---- Inventory ----
  int AddItem(const std::string& item_id, int quantity, float durability);
  bool CanTakeItem(const std::string& item_id, int quantity) const;
  int GetFirstItemSlot(const std::string& item_id, int max) const;
  int GetFirstEmptySlot() const;
  void AddItemAt(const std::string& item_id, int slot, int quantity, float durability);
  void RemoveItem(const std::string& item_id, int quantity);
  void RemoveItemAt(int slot, int quantity);
  void SwapItemSlots(int first, int second);
  InventoryItemRef GetItemSlot(int slot) const;
  bool HasItemIn(int slot) const;
  bool IsItemIn(const std::string& item_id, int slot) const;
  int CountItemType(const std::string& item_id) const;
  bool HasItem(const std::string& item_id, int quantity) const;
  void AddItemDurability(int slot, float value);

  // ---- Equipment ----
  void EquipItem(int eslot, const std::string& item_id, float durability);
  void UnequipItem(int eslot);
  InventoryItemRef GetEquippedItemSlot(int eslot) const;
  void AddEquipDurability(int eslot, float value);
  void EquipItemTo(int islot, int eslot);
  void UnequipItemTo(int eslot, int islot);

  // ---- Storage boxes ----
  std::shared_ptr<StoredItemData> GetStoredData(const std::string& box_uid);
  static InventoryItemRef GetStoredItemSlot(const StoredItemData* sdata, int slot);
  void AddStoredItemAt(const std::string& box_uid, const std::string& item_id, int slot, int quantity,
                       float durability);
  void RemoveStoredItemAt(const std::string& box_uid, int slot, int quantity);
  void SwapStoredItemSlots(const std::string& box_uid, int first, int second);
  void SwapStoredItemWithInventory(const std::string& box_uid, int islot, int sslot);
  void EquipItemFromStorage(const std::string& box_uid, int sslot, int eslot);
  void UnequipItemToStorage(const std::string& box_uid, int eslot, int sslot);
  void RemoveStorage(const std::string& box_uid);

 private:
  static std::unique_ptr<PlayerData> player_data;
};

}  // namespace hollowfen
