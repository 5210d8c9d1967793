#pragma once
// Everything that can be crafted, and its four kinds. Definitions are loaded by
// TheData into static registries and are read-only for the whole run.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/enums.h"
#include "platform/asset.h"
#include "platform/reflection.h"

namespace hollowfen {

class AudioClip;
class GroupData;
class BonusEffectData;
class SAction;
class MAction;
class ItemData;
class ConstructionData;
class PlantData;
class CharacterData;
class Selectable;

// A recipe's cost, built on demand.
struct CraftCostData {
  std::vector<std::pair<const ItemData*, int>> craft_items;  // in first-seen order
  int Count(const ItemData* item) const;
  const GroupData* craft_near = nullptr;
};

class CraftData : public Asset {
 public:
  HF_ASSET_TYPE(CraftData)
  std::string id;
  std::string title;
  std::string icon;
  std::string desc;
  std::vector<const GroupData*> groups;
  bool craftable = false;
  int craft_quantity = 1;
  const GroupData* craft_near = nullptr;
  std::vector<const ItemData*> craft_items;
  int craft_sort_order = 0;
  const AudioClip* craft_sound = nullptr;

  static std::vector<CraftData*> craft_data;

  bool HasGroup(const GroupData* group) const;
  bool HasGroup(const std::vector<const GroupData*>& mgroups) const;
  const ItemData* GetItem() const;
  const ConstructionData* GetConstruction() const;
  const PlantData* GetPlant() const;
  const CharacterData* GetCharacter() const;
  CraftCostData GetCraftCost() const;

  static void Load();
  static CraftData* Get(const std::string& id);
  static const std::vector<CraftData*>& GetAll();
  static std::vector<CraftData*> GetAllInGroup(const GroupData* group);
  static std::vector<CraftData*> GetAllCraftableInGroup(const GroupData* group);
};

class ItemData : public CraftData {
 public:
  HF_ASSET_TYPE(ItemData)
  ItemType type = ItemType::Basic;
  int inventory_max = 20;
  DurabilityType durability_type = DurabilityType::None;
  float durability = 0;
  EquipSlot equip_slot = EquipSlot::None;
  EquipSide equip_side = EquipSide::Default;
  int armor = 0;
  std::vector<const BonusEffectData*> equip_bonus;
  bool weapon = false;
  bool ranged = false;
  int damage = 0;
  float range = 1;
  int strike_per_attack = 0;
  float strike_interval = 0;
  int eat_hp = 0, eat_hunger = 0, eat_thirst = 0, eat_happiness = 0;
  std::vector<const BonusEffectData*> eat_bonus;
  float eat_bonus_duration = 0;
  std::vector<const SAction*> actions;
  const ItemData* container_data = nullptr;
  const PlantData* plant_data = nullptr;
  const ConstructionData* construction_data = nullptr;
  const GroupData* projectile_group = nullptr;
  const Template* ground_template = nullptr;
  const Template* equipped_template = nullptr;
  const Template* projectile_template = nullptr;

  static std::vector<ItemData*> item_data;
  static std::map<std::string, ItemData*> item_dict;

  bool HasDurability() const;
  int GetDurabilityPercent(float current_durability) const;
  bool CanBeDropped() const { return ground_template != nullptr; }
  bool CanBeBuilt() const { return construction_data != nullptr; }
  bool CanBeSowed() const { return plant_data != nullptr; }
  // The first merge action of `actions` whose merge_target the other item, or
  // the object's current groups, hold; none without one. The caller asks
  // CanDoAction.
  const MAction* FindMergeAction(const ItemData* other) const;
  const MAction* FindMergeAction(const Selectable* other) const;

  static int GetEquipIndex(EquipSlot slot);
  static EquipSlot GetEquipType(int index);

  static void Load(const std::string& folder);
  // The content check the executable runs before any scene: two items with
  // one id in the same folder are a ContentError naming the second file.
  static void CheckUniqueIds();
  static ItemData* Get(const std::string& id);
  static const std::vector<ItemData*>& GetAll();
};

class ConstructionData : public CraftData {
 public:
  HF_ASSET_TYPE(ConstructionData)
  const Template* construction_template = nullptr;
  const ItemData* take_item_data = nullptr;
  DurabilityType durability_type = DurabilityType::None;
  float durability = 0;

  static std::vector<ConstructionData*> construction_data;

  bool HasDurability() const;
  // A construction must say what it builds.
  void OnLoaded() override;
  static void Load(const std::string& folder);
  static ConstructionData* Get(const std::string& id);
  static const std::vector<ConstructionData*>& GetAll();
};

class PlantData : public CraftData {
 public:
  HF_ASSET_TYPE(PlantData)
  const Template* plant_template = nullptr;
  std::vector<const Template*> growth_stage_templates;

  static std::vector<PlantData*> plant_data;

  const Template* GetStageTemplate(int stage) const;
  // A plant without any template cannot grow into anything.
  void OnLoaded() override;
  static void Load(const std::string& folder);
  static PlantData* Get(const std::string& id);
  static const std::vector<PlantData*>& GetAll();
};

class CharacterData : public CraftData {
 public:
  HF_ASSET_TYPE(CharacterData)
  const Template* character_template = nullptr;

  static std::vector<CharacterData*> character_data;

  static void Load(const std::string& folder);
  static CharacterData* Get(const std::string& id);
  static const std::vector<CharacterData*>& GetAll();
};

}  // namespace hollowfen
