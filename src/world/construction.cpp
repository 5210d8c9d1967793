/*
 * Ties a placed structure to its save record. Place copies the template; CreateBuildMode leaves
 * the copy unfinished, while Create finishes it at once, which fires onBuild and leads to
 * RecordBuild. Spawn goes the other way, from an existing record to an object, and skips
 * FinishBuild so that no second record is made. The listeners are hooked in Awake, so Awake must
 * have run before a build is finished.
 */
#include "world/construction.h"

#include <algorithm>

#include "data/craft_data.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "save/player_data.h"
#include "save/unique_id.h"
#include "world/buildable.h"
#include "world/destructible.h"
#include "world/nearest.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Construction, 0, HF_FIELD(data), HF_FIELD(was_spawned))

std::vector<Construction*> Construction::construct_list;

namespace {

std::string CurrentSceneName() {
  const Scene* scene = Scene::Current();
  return scene ? scene->name() : std::string();
}

}  // namespace

void Construction::Awake() {
  construct_list.push_back(this);
  selectable = GetComponent<Selectable>();
  buildable = GetComponent<Buildable>();
  destruct = GetComponent<Destructible>();
  unique_id = GetComponent<UniqueID>();
  if (Selectable* s = selectable.get()) {
    // A construction answers a use with its actions only.
    s->onUse.AddListener(this, [](PlayerCharacter*) {});
    s->onDestroy.AddListener(this, [this] { OnDeath(); });
  }
  if (Buildable* b = buildable.get()) b->onBuild.AddListener(this, [this] { RecordBuild(); });
}

void Construction::OnDestroy() { std::erase(construct_list, this); }

void Construction::Start() {
  const PlayerData* record = PlayerData::Get();
  // A spawned object exists because of its own record, so only a scene-placed one is checked
  // against the removed list.
  if (!was_spawned && record && HasUID() && record->IsObjectRemoved(GetUID())) scene().DestroyImmediate(&gameObject());
}

void Construction::RecordBuild() {
  PlayerData* record = PlayerData::Get();
  // Without a definition there is nothing to re-create the object from later, so it stays
  // unrecorded.
  if (!data || !record) return;
  const auto built = record->AddConstruction(data->id, CurrentSceneName(), transform().position(),
                                             transform().rotation(), data->durability);
  UniqueID* id = unique_id.get();
  // A template need not carry a UniqueID; one is added so the record's uid has a place to live.
  if (!id) unique_id = id = gameObject().AddComponent<UniqueID>();
  // From here on the object answers to its record's uid, which is how OnDeath finds the record to
  // remove.
  id->unique_id = built->uid;
}

void Construction::OnDeath() {
  PlayerData* record = PlayerData::Get();
  if (!record) return;
  record->RemoveConstruction(GetUID());
  // Only scene-placed objects need this mark: the scene would bring them back on each load, and
  // Start looks for it.
  if (!was_spawned) record->RemoveObject(GetUID());
}

void Construction::Kill() {
  if (Destructible* d = destruct.get()) d->Kill();
  else if (Selectable* s = selectable.get()) s->Destroy(0);
  else scene().Destroy(&gameObject());
}

Selectable* Construction::GetSelectable() const { return selectable.get(); }
Destructible* Construction::GetDestructible() const { return destruct.get(); }
Buildable* Construction::GetBuildable() const { return buildable.get(); }

std::string Construction::GetUID() const {
  const UniqueID* id = unique_id.get();
  return id ? id->unique_id : std::string();
}

Construction* Construction::GetNearest(const glm::vec3& pos, float range) {
  return NearestInList(construct_list, pos, range);
}

Construction* Construction::GetByUID(const std::string& uid) {
  // GetUID is empty for an object without an id, so an empty search would match the first such
  // construction.
  if (uid.empty()) return nullptr;
  for (Construction* c : construct_list)
    if (c->GetUID() == uid) return c;
  return nullptr;
}

Construction* Construction::Place(const ConstructionData& data, const glm::vec3& pos, const glm::quat& rot,
                                  GameObject* parent) {
  Scene* scene = parent ? &parent->scene() : Scene::Current();
  if (!scene || !data.construction_template) return nullptr;
  GameObject* go = scene->Instantiate(*data.construction_template, pos, rot, parent);
  Construction* c = go ? go->GetComponent<Construction>() : nullptr;
  if (!c) {
    // The copy exists already even when it holds no Construction; remove it so that no stray
    // object stays in the scene.
    if (go) scene->DestroyImmediate(go);
    return nullptr;
  }
  // Must be set before FinishBuild, since RecordBuild does nothing while data is null.
  c->data = &data;
  c->was_spawned = true;
  return c;
}

Construction* Construction::CreateBuildMode(const ConstructionData* data, const glm::vec3& pos) {
  if (!data || !data->construction_template) return nullptr;
  // Starts with the template's own rotation; the Create overload with a rotation replaces it
  // afterwards.
  return Place(*data, pos, data->construction_template->root.rotation, nullptr);
}

Construction* Construction::Create(const ConstructionData* data, const glm::vec3& pos) {
  Construction* c = CreateBuildMode(data, pos);
  // The position is used as given, with no grid snap, settling or validity test. Without a
  // Buildable nothing fires onBuild, so the object is returned but not recorded.
  if (c && c->buildable) c->buildable->FinishBuild();
  return c;
}

Construction* Construction::Create(const ConstructionData* data, const glm::vec3& pos, const glm::quat& rot) {
  Construction* c = CreateBuildMode(data, pos);
  if (!c) return nullptr;
  // Turn it before finishing: RecordBuild stores the rotation the object has at that moment.
  c->transform().SetRotation(rot);
  if (c->buildable) c->buildable->FinishBuild();
  return c;
}

Construction* Construction::Spawn(const std::string& uid, GameObject* parent) {
  const PlayerData* record = PlayerData::Get();
  const auto built = record ? record->GetConstructed(uid) : nullptr;
  if (!built) return nullptr;
  const ConstructionData* data = ConstructionData::Get(built->construction_id);
  if (!data) return nullptr;
  Construction* c = Place(*data, built->pos.ToVector3(), built->rot.ToQuaternion(), parent);
  if (!c) return nullptr;
  UniqueID* id = c->unique_id.get();
  if (!id) c->unique_id = id = c->gameObject().AddComponent<UniqueID>();
  // Replaces any id the template came with, so that a later death removes this record and not
  // another.
  id->unique_id = uid;
  return c;
}

}  // namespace hollowfen
