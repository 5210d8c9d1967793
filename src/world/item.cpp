/*
 * Runs the life of a ground stack from creation to removal. Create adds a dropped-item record
 * first, while Spawn starts from an existing one; both go through Place, which copies the ground
 * template and ties it to the record by uid. Using the selectable calls the take_item link.
 * Taking, spoiling and rotting all end in DestroyItem, which updates the record before the object
 * goes. item_list holds items from Awake to OnDestroy and serves the lookups.
 */
#include "world/item.h"

#include <algorithm>

#include "core/the_audio.h"
#include "core/the_game.h"
#include "data/craft_data.h"
#include "platform/audio/audio_clip.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "save/player_data.h"
#include "save/unique_id.h"
#include "world/nearest.h"
#include "world/selectable.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Item, 0, HF_FIELD(data), HF_FIELD(quantity), HF_FIELD(snap_to_ground), HF_FIELD(take_audio),
                      HF_FIELD(take_fx), HF_FIELD(was_spawned))

std::vector<Item*> Item::item_list;

namespace {

bool GamePaused() {
  const TheGame* game = TheGame::Get();
  return game && game->paused;
}

std::string CurrentSceneName() {
  const Scene* scene = Scene::Current();
  return scene ? scene->name() : std::string();
}

}  // namespace

void Item::Awake() {
  selectable = GetComponent<Selectable>();
  unique_id = GetComponent<UniqueID>();
  item_list.push_back(this);
  if (Selectable* s = selectable.get()) {
    s->onUse.AddListener(this, [this](PlayerCharacter* character) {
      // Looked up at each use, so the link may be set after this item has woken.
      const auto& take = WorldLinks::Get().take_item;
      if (take) take(character, *this);
    });
  }
}

void Item::OnDestroy() { std::erase(item_list, this); }

void Item::Start() {
  const PlayerData* record = PlayerData::Get();
  if (!was_spawned && record && HasUID() && record->IsObjectRemoved(GetUID())) {
    // The object is gone after this call, so nothing may touch a member before the return.
    scene().DestroyImmediate(&gameObject());
    return;
  }
  if (snap_to_ground) SnapToGround();
}

// The item's own colliders are not ground.
void Item::SnapToGround() {
  const glm::vec3 origin = transform().position() + glm::vec3(0.0f, kRayLift, 0.0f);
  const glm::vec3 down(0.0f, -1.0f, 0.0f);
  Transform* self = &transform();
  // Stays at -1 when nothing but the item itself is hit; the item then keeps its position.
  float ground = -1.0f;
  for (const RaycastHit& hit : Physics::RaycastAll(origin, down, kDropLength, LayerMask::kEverything, true)) {
    if (hit.collider && hit.collider->transform().IsChildOf(self)) continue;
    ground = hit.distance;
    break;
  }
  if (ground < 0.0f || ground <= kGroundedLength) return;
  // The ray starts kRayLift above the item, so that part of the distance is no fall: a hit at 2.0
  // lowers the item by 1.5. Hits up to kGroundedLength were turned away above, which leaves
  // resting items unmoved.
  transform().SetPosition(transform().position() - glm::vec3(0.0f, ground - kRayLift, 0.0f));
}

// A dropped stack that rotted away on its own leaves nothing behind.
void Item::Update() {
  if (GamePaused() || !was_spawned || removed_) return;
  const Selectable* s = selectable.get();
  if (s && !s->IsActive()) return;
  const PlayerData* record = PlayerData::Get();
  const auto dropped = record ? record->GetDroppedItem(GetUID()) : nullptr;
  // The durability lives in the record, not on the item, so without a record nothing rots here.
  if (dropped && data && data->HasDurability() && dropped->durability <= 0) DestroyItem();
}

// The removed_ test matters because a destroyed stack stays in the scene until the end of the
// frame and could otherwise be taken twice.
bool Item::CanTakeItem() const {
  const PlayerData* record = PlayerData::Get();
  return !removed_ && data && record && gameObject().activeInHierarchy() && record->CanTakeItem(data->id, quantity);
}

void Item::TakeItem() {
  if (!CanTakeItem()) return;
  PlayerData* record = PlayerData::Get();
  // Must be read before DestroyItem removes the record. A stack with no record, such as a
  // scene-placed one, is taken at its definition's full durability.
  const auto dropped = record->GetDroppedItem(GetUID());
  const float durability = dropped ? dropped->durability : data->durability;
  const int slot = record->AddItem(data->id, quantity, durability);
  const glm::vec3 pos = transform().position();
  DestroyItem();

  if (const auto& fx = WorldLinks::Get().take_fx) fx(data, pos, slot);
  if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("item", take_audio, 0.8f, true);
  if (take_fx) scene().Instantiate(*take_fx, pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void Item::SpoilItem() {
  if (removed_) return;
  if (data && data->container_data) {
    const ItemData* container = data->container_data;
    // The count carries over: a spoiled stack of 3 leaves 3 containers, at the container's own
    // full durability.
    Create(container, transform().position(), quantity, container->durability);
  }
  DestroyItem();
}

void Item::DestroyItem() {
  if (removed_) return;
  // Set before anything else, so a repeated call in the same frame neither edits the record nor
  // destroys the object again.
  removed_ = true;
  if (PlayerData* record = PlayerData::Get()) {
    if (was_spawned) record->RemoveDroppedItem(GetUID());
    else record->RemoveObject(GetUID());
  }
  if (Selectable* s = selectable.get()) s->Destroy(0);
  else scene().Destroy(&gameObject());
}

Selectable* Item::GetSelectable() const { return selectable.get(); }

std::string Item::GetUID() const {
  const UniqueID* id = unique_id.get();
  return id ? id->unique_id : std::string();
}

Item* Item::GetNearest(const glm::vec3& pos, float range) { return NearestInList(item_list, pos, range); }

Item* Item::GetByUID(const std::string& uid) {
  if (uid.empty()) return nullptr;
  for (Item* item : item_list) {
    const UniqueID* id = item->unique_id.get();
    if (id && id->unique_id == uid) return item;
  }
  return nullptr;
}

Item* Item::Create(const ItemData* data, const glm::vec3& pos, int quantity, float durability) {
  PlayerData* record = PlayerData::Get();
  // These tests come before the record is added, so a refused drop leaves no entry behind.
  if (!data || !data->ground_template || !record || !Scene::Current()) return nullptr;
  const auto dropped = record->AddDroppedItem(data->id, CurrentSceneName(), pos, quantity, durability);
  Item* item = Place(*data, pos, nullptr, dropped->uid, quantity);
  if (!item) record->RemoveDroppedItem(dropped->uid);  // a template without an Item leaves no record
  return item;
}

Item* Item::Spawn(const std::string& uid, GameObject* parent) {
  const PlayerData* record = PlayerData::Get();
  const auto dropped = record ? record->GetDroppedItem(uid) : nullptr;
  if (!dropped) return nullptr;
  const ItemData* data = ItemData::Get(dropped->item_id);
  if (!data || !data->ground_template) return nullptr;
  return Place(*data, dropped->pos.ToVector3(), parent, uid, dropped->quantity);
}

Item* Item::Place(const ItemData& data, const glm::vec3& pos, GameObject* parent, const std::string& uid,
                  int quantity) {
  Scene* scene = parent ? &parent->scene() : Scene::Current();
  if (!scene) return nullptr;
  const Template& tmpl = *data.ground_template;
  GameObject* go = scene->Instantiate(tmpl, pos, tmpl.root.rotation, parent);
  Item* item = go ? go->GetComponent<Item>() : nullptr;
  if (!item) {
    // The stray copy is removed at once, so a failed placement leaves nothing in the scene.
    if (go) scene->DestroyImmediate(go);
    return nullptr;
  }
  item->data = &data;
  // Start and Update branch on this flag: it skips the removed-object test and turns on the
  // rotting test. DestroyItem uses it to choose which record to edit.
  item->was_spawned = true;
  item->quantity = quantity;
  UniqueID* id = item->unique_id.get();
  if (!id) item->unique_id = id = go->AddComponent<UniqueID>();
  // Replaces any id the template carried, since the record is found again only through this uid.
  id->unique_id = uid;
  // The selectable looked for its id at creation, before this one was added.
  if (Selectable* select = item->selectable.get(); select && !select->unique_id) select->unique_id = id;
  return item;
}

}  // namespace hollowfen
