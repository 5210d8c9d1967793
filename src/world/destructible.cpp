/*
 * Takes a world object from its first hit to its removal. DealDamage and Heal change hp and write
 * it to the player record, and Start reads it back after loading; Kill drops the loot, updates the
 * record, tells the onDeath listeners and then has the object destroyed. The dead flag is never
 * cleared here, and once it is set further damage, healing and kills do nothing. The nearest
 * queries at the end share one search over the active selectables.
 */
#include "world/destructible.h"

#include <algorithm>
#include <cmath>

#include "core/the_audio.h"
#include "data/craft_data.h"
#include "data/group_data.h"
#include "platform/audio/audio_clip.h"
#include "platform/mathf.h"
#include "platform/physics/collider.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "platform/time.h"
#include "save/player_data.h"
#include "save/unique_id.h"
#include "world/construction.h"
#include "world/item.h"
#include "world/plant.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_STRUCT(RandomLoot, HF_FIELD(item), HF_FIELD(probability))

HF_REGISTER_COMPONENT(Destructible, 0, HF_FIELD(hp), HF_FIELD(armor), HF_FIELD(attack_group), HF_FIELD(team_group),
                      HF_FIELD(required_item), HF_FIELD(attack_melee_only), HF_FIELD(hit_range), HF_FIELD(xp),
                      HF_FIELD(loots), HF_FIELD(loots_random), HF_FIELD(shake_on_hit), HF_FIELD(destroy_delay),
                      HF_FIELD(attack_center), HF_FIELD(death_fx), HF_FIELD(hit_sound), HF_FIELD(death_sound))

namespace {

constexpr float kPi = 3.14159265358979f;

// A uniform draw in [0, 1): a loot of probability 1 always drops.
float DrawBelowOne() { return static_cast<float>(Random::NextUInt() >> 8) / 16777216.0f; }

void PlayDestructSound(const AudioClip* clip) {
  if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("destruct", clip, 0.8f, true);
}

}  // namespace

void Destructible::Awake() {
  shake_center = transform().position();
  unique_id = GetComponent<UniqueID>();
  select = GetComponent<Selectable>();
  colliders.clear();
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) colliders.emplace_back(c);
  // Taken before Start can load a saved value; otherwise a damaged object would come back with its
  // reduced hp as its maximum.
  max_hp = hp;
}

// A tree cut before the game was saved does not come back after loading.
void Destructible::Start() {
  PlayerData* record = PlayerData::Get();
  if (!record) return;
  // Checked before the saved hp, since a removed object must not go on living with old hit points.
  if (HasUID() && record->IsObjectRemoved(GetUID())) {
    scene().DestroyImmediate(&gameObject());
    return;
  }
  if (HasUID() && record->HasUniqueID(GetHpUID())) hp = record->GetUniqueID(GetHpUID());
}

void Destructible::Update() {
  if (is_shaking) UpdateShake(Time::deltaTime());
}

void Destructible::DealDamage(int damage) {
  if (dead) return;
  // With armor 5, a hit of 12 costs 7; a hit of 3 gives -2 and is raised to 1.
  hp -= std::max(damage - armor, 1);  // every hit counts, whatever the armor
  onDamaged.Invoke();
  if (shake_on_hit) ShakeFX(1.0f, 0.2f);
  if (hp <= 0) Kill();
  StoreHp();
  if (EffectsShown()) PlayDestructSound(hit_sound);
}

void Destructible::Heal(int value) {
  if (dead) return;
  // Capped at the starting value: 90 healed by 20 with a maximum of 100 gives 100.
  hp = std::min(hp + value, max_hp);
  StoreHp();
}

void Destructible::Kill() {
  if (dead) return;
  // Set before anything else, so a listener or a delayed kill that calls Kill again returns at
  // once and the loot drops only once.
  dead = true;
  hp = 0;
  // The body can stay in the scene for destroy_delay, so it stops blocking now and not when it
  // goes.
  for (const Ref<Collider>& c : colliders)
    if (Collider* collider = c.get()) collider->SetEnabled(false);

  // Durability 0 makes SpawnLoot use the item's own full value.
  for (const CraftData* loot : loots) SpawnLoot(loot, 1, 0);
  // Each entry has its own draw, so several can drop, or none. The draw can be 0 but is compared
  // with less-than, so probability 0 never drops.
  for (const RandomLoot& loot : loots_random)
    if (DrawBelowOne() < loot.probability) SpawnLoot(loot.item, 1, 0);

  PlayerData* record = PlayerData::Get();
  // Kill takes no killer, so the experience is added whatever caused the death.
  if (record) record->xp += xp;
  SpillStorage();
  if (record) {
    record->RemoveObject(GetUID());
    record->RemoveUniqueID(GetHpUID());
  }
  // Listeners run while the object still exists, before its removal is requested below.
  onDeath.Invoke();

  if (EffectsShown()) {
    if (death_fx) scene().Instantiate(*death_fx, transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    PlayDestructSound(death_sound);
  }
  // Goes through the selectable when there is one, because others listen there: Construction hooks
  // its own clean-up to the selectable's onDestroy.
  if (Selectable* s = select.get()) s->Destroy(destroy_delay);
  else scene().Destroy(&gameObject(), destroy_delay);
}

// A destroyed chest: every stack it held lands around it. The box record
// itself stays.
void Destructible::SpillStorage() {
  PlayerData* record = PlayerData::Get();
  if (!record || !HasUID()) return;
  const auto* box = record->stored_items->find(GetUID());
  // The entry can be absent or hold a null pointer; both mean there is nothing to spill.
  if (!box || !*box) return;
  const std::shared_ptr<StoredItemData> data = *box;  // spilling must not lose it midway
  // Stacks are copied out first, so that creating items cannot disturb the container while it is
  // being walked.
  std::vector<InventoryItemData> stacks;
  data->items.for_each([&](const int32_t&, const InventoryItemRef& stack) {
    if (stack) stacks.push_back(*stack);
  });
  for (const InventoryItemData& stack : stacks) {
    const ItemData* item = ItemData::Get(stack.item_id);
    // Stacks whose item has no definition, or with a quantity below 1, are skipped.
    if (item && stack.quantity >= 1) SpawnLoot(item, stack.quantity, stack.durability);
  }
}

void Destructible::KillIn(float delay) { StartRoutine(KillAfter(delay)); }

Routine Destructible::KillAfter(float delay) {
  // The object can die by other means during the wait; Kill then sees the dead flag and does
  // nothing.
  co_await Wait(delay);
  Kill();
}

void Destructible::SpawnLoot(const CraftData* item, int quantity, float durability) {
  if (!item) return;
  // Scatters drops on a ring 0.5 to 1 unit away, at the object's own height. Distance 0.8 at a
  // quarter turn gives the offset (0, 0, 0.8).
  const float distance = Random::Range(0.5f, 1.0f);
  const float angle = Random::Range(0.0f, 2.0f * kPi);
  const glm::vec3 pos = transform().position() + glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * distance;

  if (const ItemData* data = item->GetItem()) {
    // A durability of 0.01 or less counts as not given, so the item starts with its definition's
    // value.
    const float dura = durability <= 0.01f ? data->durability : durability;
    Item::Create(data, pos, quantity, dura);
  } else if (const ConstructionData* construction = item->GetConstruction()) {
    // Constructions and plants ignore quantity and durability: one is made per call, already
    // built.
    Construction::Create(construction, pos);
  } else if (const PlantData* plant = item->GetPlant()) {
    Plant::Create(plant, pos, 0);
  }
}

void Destructible::ShakeFX(float intensity, float duration) {
  is_shaking = true;
  shake_center = transform().position();
  shake_timer = duration;
  shake_intensity = intensity;
}

// The timer runs through three phases. With a duration of 0.2 the object swings for 0.2 s, glides
// back to shake_center until the timer reaches -0.5, and then the shake ends.
void Destructible::UpdateShake(float dt) {
  shake_timer -= dt;
  Transform& t = transform();
  if (shake_timer > 0.0f) {
    const float a = shake_timer * kPi;
    // Swings 8 times a second along x and 4 times along z. At shake_timer 0.125 the cosine is 1
    // and the sine 0, so the offset is (0.02, 0, 0) before intensity.
    shake_vector = glm::vec3(std::cos(16.0f * a) * 0.02f, 0.0f, std::sin(8.0f * a) * 0.01f);
    t.SetPosition(t.position() + shake_vector * shake_intensity);
  } else if (shake_timer > -0.5f) {
    // Covers a share of the remaining way each frame: 0.4 of it at dt 0.1. The clamp stops a frame
    // longer than 0.25 s from overshooting the centre.
    t.SetPosition(mathf::Lerp(t.position(), shake_center, mathf::Clamp(4.0f * dt, 0.0f, 1.0f)));
  } else {
    is_shaking = false;
  }
}

Selectable* Destructible::GetSelectable() const { return select.get(); }

std::string Destructible::GetUID() const {
  const UniqueID* id = unique_id.get();
  return id ? id->unique_id : std::string();
}

// Stays empty without an id; a bare "_hp" would be one key shared by every object that has none.
std::string Destructible::GetHpUID() const { return HasUID() ? GetUID() + "_hp" : std::string(); }

glm::vec3 Destructible::GetCenter() const {
  // Read once a step after the body moved: its matrix is not needed.
  if (GameObject* center = attack_center.get()) return center->transform().PositionOnly();
  // Without a set centre, aim slightly above the origin, which for a standing object may lie on
  // the ground.
  return transform().position() + glm::vec3(0.0f, 0.1f, 0.0f);
}

bool Destructible::CanBeAttacked() const { return attack_group != AttackGroup::CantAttack && !dead; }

bool Destructible::CanAttackRanged() const { return CanBeAttacked() && !attack_melee_only; }

void Destructible::StoreHp() {
  if (PlayerData* record = PlayerData::Get()) record->SetUniqueID(GetHpUID(), hp);
}

bool Destructible::EffectsShown() const {
  const Selectable* s = select.get();
  // An object without a selectable counts as not shown, so it makes no hit or death sound and no
  // death effect.
  return s && s->IsActive() && s->IsNearCamera(kEffectRange);
}

// ---- Nearest queries ----

namespace {

template <typename Accept> Destructible* NearestDestructible(const glm::vec3& pos, float range, Accept&& accept) {
  Destructible* nearest = nullptr;
  // Starting from range makes one comparison do both jobs: an object at exactly that distance is
  // not found, and of two equally near the first in the list wins.
  float best = range;
  for (Selectable* s : Selectable::active_list) {
    Destructible* d = s->destruct.get();
    if (!d || !s->IsActive() || !accept(*d)) continue;
    const float dist = glm::distance(s->GetPosition(), pos);
    if (dist < best) {
      best = dist;
      nearest = d;
    }
  }
  return nearest;
}

}  // namespace

Destructible* Destructible::GetNearestAutoAttack(const glm::vec3& pos, float range) {
  return NearestDestructible(pos, range, [](const Destructible& d) {
    return !d.dead && (d.attack_group == AttackGroup::Enemy || d.attack_group == AttackGroup::Neutral);
  });
}

Destructible* Destructible::GetNearestDestructible(const glm::vec3& pos, float range) {
  return NearestDestructible(pos, range, [](const Destructible&) { return true; });
}

}  // namespace hollowfen
