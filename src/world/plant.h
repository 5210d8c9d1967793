#pragma once
// Anything that grows: crops the player sows, saplings, bushes. Each growth
// stage is its own template; growing a stage replaces the object by a copy of
// the next stage's template. Independently of its stage a plant bears one
// fruit at a time, which the player harvests. Watering speeds both up for a
// while. All of it runs in game hours.
//
// A plant sown or grown at run time exists through its sowed-plant record
// (place and stage), whose uid is the object's unique id; the game loop
// re-creates it when the scene loads. Whether its fruit is ready is kept under
// its uid + "_fruit". Progress and watering are not kept.
//
// The object also carries a Selectable, a Buildable, a UniqueID and usually a
// Destructible.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class AudioClip;
class Buildable;
class Destructible;
class ItemData;
class PlantData;
class PlayerCharacter;
class Selectable;
class Template;
class UniqueID;

class Plant : public Component {
 public:
  HF_COMPONENT_TYPE(Plant)

  // ---- Settings ----
  const PlantData* data = nullptr;
  int32_t growth_stage = 0;
  float grow_time = 8;  // game hours; 0.001 or less: never grows
  float water_grow_boost = 1;
  float water_duration = 4;
  bool regrow_on_death = false;
  const ItemData* fruit = nullptr;
  float fruit_grow_time = 0;
  Ref<GameObject> fruit_model;
  bool death_on_harvest = false;
  const Template* gather_fx = nullptr;
  const AudioClip* gather_audio = nullptr;
  bool was_spawned = false;

  // ---- Run-time state ----
  Ref<Selectable> selectable;
  Ref<Buildable> buildable;
  Ref<Destructible> destruct;
  Ref<UniqueID> unique_id;
  int nb_stages = 1;
  float fruit_progress = 0;
  float growth_progress = 0;
  bool has_fruit = false;
  float boost_mult = 1;
  float boost_timer = 0;

  static std::vector<Plant*> plant_list;

  void GrowPlant();
  // Replaces this object by stage `grow_stage` of the same plant.
  void GrowPlant(int grow_stage);
  void AddWater(PlayerCharacter* character);
  void Harvest(PlayerCharacter* character);
  void RemoveFruit();
  void Kill();

  bool HasFruit() const { return has_fruit; }
  bool HasWater() const { return boost_timer > 0; }
  bool IsFullyGrown() const { return growth_stage + 1 >= nb_stages; }
  std::string GetFruitUID() const;
  bool HasUID() const { return !GetUID().empty(); }
  std::string GetUID() const;
  Selectable* GetSelectable() const;
  Destructible* GetDestructible() const;
  Buildable* GetBuildable() const;

  static Plant* GetNearest(const glm::vec3& pos, float range);
  static Plant* GetByUID(const std::string& uid);
  static const std::vector<Plant*>& GetAll() { return plant_list; }

  // A ghost of stage `stage` at `pos`, not yet placed.
  static Plant* CreateBuildMode(const PlantData* data, const glm::vec3& pos, int stage);
  // Placed at once (and so recorded).
  static Plant* Create(const PlantData* data, const glm::vec3& pos, int stage);
  static Plant* Create(const PlantData* data, const glm::vec3& pos, const glm::quat& rot, int stage);
  // Re-creates the plant of a sowed-plant record under `parent` (none: the
  // scene root); none when the record is missing or names no definition.
  static Plant* Spawn(const std::string& uid, GameObject* parent);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void RecordBuild();
  void OnDeath();
  void ShowFruit(bool show);
  static Plant* Place(const PlantData& data, const Template& tmpl, const glm::vec3& pos, const glm::quat& rot,
                      GameObject* parent, int stage);
};

}  // namespace hollowfen
