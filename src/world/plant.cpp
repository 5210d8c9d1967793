/*
 * Grows a plant through stages that are separate templates: a step updates or adds the sowed-plant
 * record, spawns a new object from it and destroys the old one. Update drives growth, fruit and
 * the water boost from game time, while the fruit's state is stored under a key of its own. New
 * plants come from CreateBuildMode and are recorded by RecordBuild once built; Spawn restores one
 * from an existing record. On death, OnDeath removes the record and may leave a fruit or a new
 * plant.
 */
#include "world/plant.h"

#include <algorithm>

#include "core/the_audio.h"
#include "core/the_game.h"
#include "data/craft_data.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "platform/time.h"
#include "save/player_data.h"
#include "save/unique_id.h"
#include "world/buildable.h"
#include "world/destructible.h"
#include "world/item.h"
#include "world/nearest.h"
#include "world/selectable.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Plant, 0, HF_FIELD(data), HF_FIELD(growth_stage), HF_FIELD(grow_time), HF_FIELD(water_grow_boost),
                      HF_FIELD(water_duration), HF_FIELD(regrow_on_death), HF_FIELD(fruit), HF_FIELD(fruit_grow_time),
                      HF_FIELD(fruit_model), HF_FIELD(death_on_harvest), HF_FIELD(gather_fx), HF_FIELD(gather_audio),
                      HF_FIELD(was_spawned))

std::vector<Plant*> Plant::plant_list;

namespace {

std::string CurrentSceneName() {
  const Scene* scene = Scene::Current();
  return scene ? scene->name() : std::string();
}

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

}  // namespace

void Plant::Awake() {
  plant_list.push_back(this);
  selectable = GetComponent<Selectable>();
  buildable = GetComponent<Buildable>();
  destruct = GetComponent<Destructible>();
  unique_id = GetComponent<UniqueID>();
  // The stages are those of the definition the template itself names.
  nb_stages = data ? std::max(1, static_cast<int>(data->growth_stage_templates.size())) : 1;
  if (Selectable* s = selectable.get()) s->onDestroy.AddListener(this, [this] { OnDeath(); });
  // Attached in Awake because Create finishes the build straight after making the object, and the
  // listener must be there by then.
  if (Buildable* b = buildable.get()) b->onBuild.AddListener(this, [this] { RecordBuild(); });
}

void Plant::OnDestroy() { std::erase(plant_list, this); }

void Plant::Start() {
  const PlayerData* record = PlayerData::Get();
  // This also catches a scene-placed plant that has grown: GrowPlant lists the authored object as
  // removed, and a sowed record stands in for it.
  if (!was_spawned && record && HasUID() && record->IsObjectRemoved(GetUID())) {
    scene().DestroyImmediate(&gameObject());
    return;
  }
  if (GameObject* model = fruit_model.get()) model->SetActive(false);
  const std::string key = GetFruitUID();
  if (record && !key.empty() && record->HasUniqueID(key)) has_fruit = record->GetUniqueID(key) > 0;
}

void Plant::Update() {
  const TheGame* game = TheGame::Get();
  if (game && game->paused) return;
  // A ghost being placed is not in the ground yet.
  if (const Buildable* b = buildable.get(); b && b->building_mode) return;
  const float hours = (game ? game->GetGameTimeSpeedPerSec() : 0.0f) * Time::deltaTime();

  // The last stage has nowhere to go: with 3 stages only 0 and 1 pass. A grow_time of 0.001 or
  // less turns growth off.
  if (growth_stage + 1 < nb_stages && grow_time > 0.001f) {
    growth_progress += hours * boost_mult;
    if (growth_progress > grow_time) {
      // Reset first, so when GrowPlant declines, as it does without a player record, the next try
      // waits another full grow_time.
      growth_progress = 0;
      GrowPlant(growth_stage + 1);
      // GrowPlant normally destroys this object, so nothing below may run on it.
      return;
    }
  }
  if (!has_fruit && fruit) {
    fruit_progress += hours * boost_mult;
    if (fruit_progress > fruit_grow_time) {
      has_fruit = true;
      fruit_progress = 0;
      // Only ripeness is stored; the progress towards the next fruit is not.
      if (PlayerData* record = PlayerData::Get()) record->SetUniqueID(GetFruitUID(), 1);
    }
  }
  if (boost_timer > 0) {
    boost_timer -= hours;
    if (boost_timer <= 0.01f) boost_mult = 1;
  }
  ShowFruit(has_fruit);
}

void Plant::ShowFruit(bool show) {
  GameObject* model = fruit_model.get();
  if (model && model->activeSelf() != show) model->SetActive(show);
}

void Plant::GrowPlant() {
  if (!IsFullyGrown()) GrowPlant(growth_stage + 1);
}

// The range test below covers the current stage, not `grow_stage`, so the caller must pass a stage
// that exists, as Update does.
void Plant::GrowPlant(int grow_stage) {
  PlayerData* record = PlayerData::Get();
  if (!data || !record || growth_stage < 0 || growth_stage >= nb_stages) return;
  std::string uid = GetUID();
  if (!uid.empty() && record->GetSowedPlant(uid)) {
    record->GrowPlant(uid, grow_stage);
  } else {
    // First growth of a scene-placed plant: its authored uid is listed as removed so that it does
    // not come back on load, and the plant goes on under the uid of a new record.
    if (!was_spawned) record->RemoveObject(uid);
    uid =
        record->AddPlant(data->id, CurrentSceneName(), transform().position(), transform().rotation(), grow_stage)->uid;
  }
  // The record has to be up to date by now, because Spawn takes the stage, position and rotation
  // from it. Growth progress and water boost are not carried over to the new object.
  Spawn(uid, nullptr);
  // Replaced, not dead: no death step.
  scene().DestroyImmediate(&gameObject());
}

void Plant::AddWater(PlayerCharacter*) {
  // A water_grow_boost of 0.5 makes growth and fruit run 1.5 times as fast. Watering again
  // restarts the timer but does not add to the boost.
  boost_mult = 1 + water_grow_boost;
  boost_timer = water_duration;
}

void Plant::Harvest(PlayerCharacter* character) {
  const PlayerData* record = PlayerData::Get();
  // With no room in the inventory nothing happens, and the fruit stays on the plant.
  if (!fruit || !has_fruit || !record || !record->CanTakeItem(fruit->id, 1)) return;
  const GameObject* model = fruit_model.get();
  const glm::vec3 from = model ? model->transform().position() : transform().position();
  if (const auto& gain = WorldLinks::Get().gain_item) gain(character, fruit, 1, from);
  // Must come before Kill: OnDeath drops a fruit while has_fruit is set, which would yield a
  // second one.
  RemoveFruit();
  if (death_on_harvest && destruct) destruct->Kill();
  if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("plant", gather_audio, 0.8f, true);
  if (gather_fx) scene().Instantiate(*gather_fx, transform().position(), kNoRotation);
}

void Plant::RemoveFruit() {
  has_fruit = false;
  // Writes 0 instead of dropping the key, so Start reads a picked plant as bare whatever its
  // initial has_fruit.
  if (PlayerData* record = PlayerData::Get()) record->SetUniqueID(GetFruitUID(), 0);
}

void Plant::Kill() {
  if (Destructible* d = destruct.get()) d->Kill();
}

void Plant::RecordBuild() {
  PlayerData* record = PlayerData::Get();
  if (!data || !record) return;
  const auto sowed =
      record->AddPlant(data->id, CurrentSceneName(), transform().position(), transform().rotation(), growth_stage);
  UniqueID* id = unique_id.get();
  if (!id) unique_id = id = gameObject().AddComponent<UniqueID>();
  // From here on GetUID names the sowed record, which GrowPlant and OnDeath look up, and the fruit
  // key is built from the same id.
  id->unique_id = sowed->uid;
}

void Plant::OnDeath() {
  if (PlayerData* record = PlayerData::Get()) record->RemovePlant(GetUID());
  if (has_fruit && fruit) Item::Create(fruit, transform().position(), 1, fruit->durability);
  // Starts over at stage 0 in the same place and rotation, after the dead plant's record was
  // removed.
  if (data && regrow_on_death) Create(data, transform().position(), transform().rotation(), 0);
}

std::string Plant::GetFruitUID() const {
  const UniqueID* id = unique_id.get();
  return id ? id->GetSubUID("_fruit") : std::string();
}

Selectable* Plant::GetSelectable() const { return selectable.get(); }
Destructible* Plant::GetDestructible() const { return destruct.get(); }
Buildable* Plant::GetBuildable() const { return buildable.get(); }

std::string Plant::GetUID() const {
  const UniqueID* id = unique_id.get();
  return id ? id->unique_id : std::string();
}

Plant* Plant::GetNearest(const glm::vec3& pos, float range) { return NearestInList(plant_list, pos, range); }

Plant* Plant::GetByUID(const std::string& uid) {
  if (uid.empty()) return nullptr;
  for (Plant* p : plant_list)
    if (p->GetUID() == uid) return p;
  return nullptr;
}

Plant* Plant::Place(const PlantData& data, const Template& tmpl, const glm::vec3& pos, const glm::quat& rot,
                    GameObject* parent, int stage) {
  Scene* scene = parent ? &parent->scene() : Scene::Current();
  if (!scene) return nullptr;
  GameObject* go = scene->Instantiate(tmpl, pos, rot, parent);
  Plant* p = go ? go->GetComponent<Plant>() : nullptr;
  if (!p) {
    if (go) scene->DestroyImmediate(go);
    return nullptr;
  }
  // Does not change nb_stages, which Awake counted from the template's own definition.
  p->data = &data;
  p->was_spawned = true;
  p->growth_stage = stage;
  return p;
}

// The plant returned has no sowed record yet; RecordBuild adds it when the build is finished.
Plant* Plant::CreateBuildMode(const PlantData* data, const glm::vec3& pos, int stage) {
  const Template* tmpl = data ? data->GetStageTemplate(stage) : nullptr;
  if (!tmpl) return nullptr;
  return Place(*data, *tmpl, pos, tmpl->root.rotation, nullptr, stage);
}

Plant* Plant::Create(const PlantData* data, const glm::vec3& pos, int stage) {
  Plant* p = CreateBuildMode(data, pos, stage);
  if (p && p->buildable) p->buildable->FinishBuild();
  return p;
}

Plant* Plant::Create(const PlantData* data, const glm::vec3& pos, const glm::quat& rot, int stage) {
  Plant* p = CreateBuildMode(data, pos, stage);
  if (!p) return nullptr;
  // Set before FinishBuild, because RecordBuild saves the rotation the plant has at that moment.
  p->transform().SetRotation(rot);
  if (p->buildable) p->buildable->FinishBuild();
  return p;
}

Plant* Plant::Spawn(const std::string& uid, GameObject* parent) {
  const PlayerData* record = PlayerData::Get();
  const auto sowed = record ? record->GetSowedPlant(uid) : nullptr;
  if (!sowed) return nullptr;
  const PlantData* data = PlantData::Get(sowed->plant_id);
  const Template* tmpl = data ? data->GetStageTemplate(sowed->growth_stage) : nullptr;
  if (!tmpl) return nullptr;
  // FinishBuild is not called on this path: the plant already has its record, and RecordBuild
  // would add a second one under another uid.
  Plant* p = Place(*data, *tmpl, sowed->pos.ToVector3(), sowed->rot.ToQuaternion(), parent, sowed->growth_stage);
  if (!p) return nullptr;
  UniqueID* id = p->unique_id.get();
  if (!id) p->unique_id = id = p->gameObject().AddComponent<UniqueID>();
  id->unique_id = uid;
  return p;
}

}  // namespace hollowfen
