// Orders, queries, the frame step and the creature's life in the player
// record. The physics step lives in character_movement.cpp.
#include "creatures/character.h"

#include <algorithm>

#include "core/the_audio.h"
#include "core/the_game.h"
#include "creatures/creature_links.h"
#include "data/craft_data.h"
#include "platform/audio/audio_clip.h"
#include "platform/log.h"
#include "platform/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "platform/time.h"
#include "save/player_data.h"
#include "save/unique_id.h"
#include "world/content_warning.h"
#include "world/destructible.h"
#include "world/nav_mesh_tool.h"
#include "world/nearest.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Character, 0, HF_FIELD(data), HF_FIELD(move_enabled), HF_FIELD(move_speed),
                      HF_FIELD(rotate_speed), HF_FIELD(avoid_obstacles), HF_FIELD(use_navmesh), HF_FIELD(fall_speed),
                      HF_FIELD(ground_detect_dist), HF_FIELD(ground_layer), HF_FIELD(attack_enabled),
                      HF_FIELD(attack_damage), HF_FIELD(attack_range), HF_FIELD(attack_cooldown),
                      HF_FIELD(attack_windup), HF_FIELD(attack_duration), HF_FIELD(attack_audio),
                      HF_FIELD(follow_distance), HF_FIELD(was_spawned))

std::vector<Character*> Character::character_list;

namespace {

constexpr int kNavAreaMask = 1;
constexpr float kAttackAudioRange = 20;

bool GamePaused() {
  const TheGame* game = TheGame::Get();
  return game && game->paused;
}

std::string CurrentSceneName() {
  const Scene* scene = Scene::Current();
  return scene ? scene->name() : std::string();
}

// Drops the height, so that reach and facing are judged on the ground plane.
glm::vec3 Horizontal(const glm::vec3& v) { return glm::vec3(v.x, 0.0f, v.z); }

}  // namespace

// ---- Lifecycle ----

void Character::Awake() {
  // The list holds plain pointers that GetNearest and GetByUID walk through, so OnDestroy has to
  // take this one out again.
  character_list.push_back(this);
  rigid = GetComponent<Rigidbody>();
  selectable = GetComponent<Selectable>();
  destruct = GetComponent<Destructible>();
  unique_id = GetComponent<UniqueID>();
  colliders.clear();
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) colliders.emplace_back(c);

  const glm::vec3 pos = transform().position();
  start_pos = pos;
  avoid_side = Random::Value() < 0.5f ? 1.0f : -1.0f;
  facing = transform().forward();
  // A creature that may not move never needs a path; with this off, CalculateNavmesh returns at
  // once.
  use_navmesh = use_navmesh && move_enabled;
  // All goals begin at the creature's own place, so it counts as arrived until it gets an order.
  move_target = current_move_target = current_move_target_next = pos;

  if (!rigid) WarnOnce("Creature \"" + gameObject().name + "\" has no Rigidbody (its body): it cannot move");
  if (Selectable* s = selectable.get()) {
    s->onUse.AddListener(this, [](PlayerCharacter*) {});
    s->onDestroy.AddListener(this, [this] { OnDeath(); });
  }
}

void Character::OnDestroy() { std::erase(character_list, this); }

void Character::Start() {
  // The largest collider gives the body's size; colliders are in the world by now.
  bounds_extent = glm::vec3(0.0f);
  for (const Ref<Collider>& ref : colliders) {
    const Collider* c = ref.get();
    if (!c) continue;
    const Bounds b = c->bounds();
    // Sizes are compared by the length of the half-extents: a box of (1, 1, 1) gives about 1.73
    // and beats one of (1.5, 0.1, 0.1) at about 1.51. Without colliders the extent stays zero.
    if (glm::length(b.extents) > glm::length(bounds_extent)) {
      bounds_extent = b.extents;
      bounds_center_offset = b.center - transform().position();
    }
  }

  PlayerData* record = PlayerData::Get();
  if (!record) return;
  const std::string uid = GetUID();
  if (!was_spawned && !uid.empty() && record->IsObjectRemoved(uid)) {
    // This component goes away with its object, so nothing of it may be touched after this call.
    scene().DestroyImmediate(&gameObject());
    return;
  }
  if (const auto trained = record->GetCharacter(uid)) {
    if (trained->scene != CurrentSceneName()) return;
    transform().SetPosition(trained->pos.ToVector3());
    transform().SetRotation(trained->rot.ToQuaternion());
    // Awake set the goals from the place in the scene, so they have to follow the creature to its
    // recorded position.
    move_target = current_move_target = current_move_target_next = transform().position();
  } else {
    // Without creature data or an id there is nothing to file the creature under, so it stays out
    // of the record.
    if (!data || uid.empty()) return;
    record->AddCharacterUID(uid, data->id, CurrentSceneName(), transform().position(), transform().rotation());
  }
  was_spawned = true;
}

void Character::Update() {
  if (GamePaused() || IsDead()) return;
  // One timer serves both the cooldown between swings and the progress of a swing; UpdateAttack
  // sets it to zero at the start and at the end of each.
  attack_timer += Time::deltaTime();

  // Most creatures are wild: with no trained ones, skip building the id.
  PlayerData* record = PlayerData::Get();
  if (record && record->trained_characters && !record->trained_characters->empty()) {
    // A replaced or removed record lets go of the kept one, which is then looked up again.
    std::shared_ptr<TrainedCharacterData> trained = trained_.lock();
    const UniqueID* id = unique_id.get();
    if (!trained || !id || trained->uid != id->unique_id) {
      trained = record->GetCharacter(GetUID());
      trained_ = trained;
    }
    if (trained) {
      // Written each frame, so the record holds the creature's current place whenever it is saved.
      trained->pos = Vector3Data(transform().position());
      trained->rot = QuaternionData(transform().rotation());
    }
  }

  // Only an order without a target ends here; with one, TrackTarget decides when to halt.
  if (is_moving && !HasTarget() && HasReachedMoveTarget(0.11f)) Stop();
  // If the victim vanishes in mid-swing, UpdateAttack returns early and could not end the swing,
  // so it is ended here.
  if (is_attacking && !HasAttackTarget()) Stop();
  TrackTarget();

  current_move_target = move_target;
  // Within the last unit the creature heads straight for its goal, so a detour cannot keep turning
  // it aside just before it arrives.
  if (is_moving && avoid_obstacles && !HasReachedMoveTarget(1.0f))
    current_move_target = FindAvoidMoveTarget(move_target);

  UpdateAttack();
}

// Followed and attacked targets are approached, held and chased again; fled
// ones are run from, four units at a time.
void Character::TrackTarget() {
  GameObject* t = target.get();
  if (!t) return;
  const glm::vec3 pos = transform().position();
  const glm::vec3 v = Horizontal(t->transform().position() - pos);
  if (is_moving && !is_attacking) {
    if (is_escaping) {
      const float len = glm::length(v);
      // For a threat 3 units away along x, the direction is (1, 0, 0) and the goal lies 4 units
      // the other way. It moves on with the creature each frame, so the flight lasts until another
      // order or the loss of the target. The length check avoids dividing by zero when both stand
      // on one spot.
      move_target = pos - (len > 0.0f ? v / len : glm::vec3(0.0f)) * 4.0f;
    } else {
      // An attacked player is closed in on like an attacked object; held at
      // the follow distance it could never be reached.
      const bool attacking = attack_target || attack_player;
      move_target = t->transform().position();
      // Halting at 0.8 of the range but setting off again only beyond the full range leaves a gap
      // that prevents jitter. With a range of 2, the creature stops inside 1.6 and stays put until
      // the target is more than 2 away.
      if (attacking && glm::length(v) < 0.8f * GetAttackTargetHitRange()) {
        move_target = pos;
        is_moving = false;
      }
      // This measures to move_target, so it relies on the target's position having been stored
      // there just above.
      if (!attacking && HasReachedMoveTarget(follow_distance)) {
        move_target = pos;
        is_moving = false;
      }
    }
  }
  // Without an attack target the range is plain attack_range, so this also decides when a resting
  // follower sets off again.
  if (!is_moving && !is_attacking && glm::length(v) > GetAttackTargetHitRange()) is_moving = true;
}

void Character::UpdateAttack() {
  if (!HasAttackTarget() || !attack_enabled) return;
  GameObject* t = GetAttackTarget();
  const glm::vec3 pos = transform().position();
  const glm::vec3 tpos = t->transform().position();

  // The cooldown runs from the end of the last swing, where the timer was cleared. With a duration
  // of 1 and a cooldown of 3, swings start about 4 seconds apart.
  if (!is_attacking && attack_timer > attack_cooldown &&
      glm::length(Horizontal(tpos - pos)) < GetAttackTargetHitRange()) {
    is_attacking = true;
    attack_hit = false;
    is_moving = false;
    attack_timer = 0.0f;
    onAttack.Invoke();
  }

  if (is_attacking) {
    // Pins the goal to the spot, so the creature stands still during the swing while it keeps
    // turning toward its victim.
    move_target = current_move_target = pos;
    FaceTorward(tpos);
    if (!attack_hit && attack_timer > attack_windup) {
      // A target that stepped out of reach since the wind-up is missed.
      if (glm::distance(tpos, pos) < GetAttackTargetHitRange()) {
        if (Destructible* d = attack_target.get()) d->DealDamage(attack_damage);
        if (PlayerBody* p = attack_player.get()) p->DealDamage(attack_damage);
      }
      // Set on a miss as well, so one swing gets a single try at its blow.
      attack_hit = true;
      const Selectable* s = selectable.get();
      if (attack_audio && s && s->IsNearCamera(kAttackAudioRange))
        if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("character", attack_audio, 0.8f, true);
    }
    if (attack_timer > attack_duration) {
      is_attacking = false;
      attack_timer = 0.0f;
      is_moving = true;
      // Both are read before either order is given, because each Attack clears the other kind of
      // victim. Attacking anew refreshes the goal and the path for the chase.
      Destructible* d = attack_target.get();
      PlayerBody* p = attack_player.get();
      if (d) Attack(d);
      if (p) Attack(p);
    }
  }

  const Destructible* d = attack_target.get();
  const PlayerBody* p = attack_player.get();
  // Ends the fight in the same frame the blow kills, without waiting for the swing to run out.
  if ((d && d->IsDead()) || (p && p->IsDead())) Stop();
}

// The body stops where it is, goes limp and leaves the record; a creature the
// author placed stays gone after a reload.
void Character::OnDeath() {
  // Keeps a second destroy event from running the listeners and the record changes twice.
  if (died_) return;
  died_ = true;
  if (Rigidbody* body = rigid.get()) {
    body->velocity = glm::vec3(0.0f);
    body->is_kinematic = true;
  }
  moving = glm::vec3(0.0f);
  target = nullptr;
  attack_target = nullptr;
  move_target = transform().position();
  is_moving = false;
  for (const Ref<Collider>& c : colliders)
    if (Collider* collider = c.get()) collider->SetEnabled(false);
  // Listeners find the body already still and its colliders off, while the record entry is removed
  // only after them.
  onDeath.Invoke();
  if (PlayerData* record = PlayerData::Get()) {
    record->RemoveCharacter(GetUID());
    if (!was_spawned) record->RemoveObject(GetUID());
  }
}

// ---- Orders ----

void Character::MoveTo(const glm::vec3& pos) {
  move_target = current_move_target = pos;
  // With no target, TrackTarget leaves the goal alone, and Update stops the creature once it
  // arrives.
  target = nullptr;
  attack_target = nullptr;
  attack_player = nullptr;
  is_moving = true;
  is_escaping = false;
  CalculateNavmesh();
}

void Character::Follow(GameObject* followed) {
  if (!followed) return;
  target = followed;
  attack_target = nullptr;
  attack_player = nullptr;
  move_target = followed->transform().position();
  is_moving = true;
  is_escaping = false;
  CalculateNavmesh();
}

void Character::Escape(GameObject* from) {
  attack_target = nullptr;
  attack_player = nullptr;
  target = from;
  if (from) {
    const glm::vec3 pos = transform().position();
    // Mirrors the threat through the creature: from x = 0 with the threat at x = 3, the first goal
    // is x = -3. TrackTarget then replaces it every frame, so no path is searched for. Without a
    // threat the old goal stays.
    move_target = pos - (from->transform().position() - pos);
  }
  is_moving = true;
  is_escaping = true;
}

void Character::Attack(Destructible* victim) {
  // A refused order returns before anything is changed, so the creature carries on with what it
  // was doing.
  if (!attack_enabled || !victim || victim->attack_group == AttackGroup::CantAttack || victim->IsDead()) return;
  target = &victim->gameObject();
  attack_target = victim;
  attack_player = nullptr;
  move_target = victim->transform().position();
  is_moving = true;
  is_escaping = false;
  CalculateNavmesh();
}

void Character::Attack(PlayerBody* victim) {
  if (!attack_enabled || !victim || victim->IsDead()) return;
  target = &victim->gameObject();
  attack_player = victim;
  attack_target = nullptr;
  move_target = victim->transform().position();
  is_moving = true;
  is_escaping = false;
  CalculateNavmesh();
}

// Clears the goal, the targets and any swing, but leaves attack_timer running, so stopping and
// attacking again does not get round the cooldown. is_escaping may stay set, since every order
// sets it anew.
void Character::Stop() {
  target = nullptr;
  attack_target = nullptr;
  attack_player = nullptr;
  SetVelocity(glm::vec3(0.0f));
  move_target = transform().position();
  is_moving = false;
  is_attacking = false;
}

void Character::FaceTorward(const glm::vec3& pos) {
  const glm::vec3 d = Horizontal(pos - transform().position());
  // Too short a direction keeps the old facing; normalizing a zero vector would give invalid
  // numbers.
  if (glm::length(d) > 0.01f) facing = glm::normalize(d);
}

void Character::Kill() {
  if (Destructible* d = destruct.get()) d->Kill();
  else if (Selectable* s = selectable.get()) s->Destroy(0);
  else scene().Destroy(&gameObject());
}

void Character::SetVelocity(const glm::vec3& v) {
  if (Rigidbody* body = rigid.get()) body->velocity = v;
}

// ---- Navigation ----

void Character::CalculateNavmesh() {
  // Only one search runs at a time; an order given meanwhile starts no second one.
  if (!use_navmesh || calculating_path) return;
  calculating_path = true;
  path_index = 0;
  // Keeps the goal this search was made for, since move_target may change before the answer comes.
  path_destination = move_target;
  // The creature may be destroyed before the answer arrives, so the callback holds a Ref and
  // checks it instead of capturing this.
  Ref<Character> self(this);
  NavMeshTool::CalculatePath(transform().position(), move_target, kNavAreaMask, [self](NavMeshToolPath& path) {
    if (Character* c = self.get()) c->FinishCalculateNavmesh(path);
  });
}

void Character::FinishCalculateNavmesh(NavMeshToolPath& path) {
  calculating_path = false;
  // A failed search turns path following off, and the index goes back to the start because the old
  // points are replaced.
  follow_path = path.success;
  path_index = 0;
  nav_paths = path.path;
}

glm::vec3 Character::FindAvoidMoveTarget(const glm::vec3& target_pos) const {
  const glm::vec3 pos = transform().position();
  // Turns the way to the goal about the vertical axis and keeps its length: with an angle of 90, a
  // goal 10 units ahead becomes a point 10 units to the side, and with 0 it is unchanged.
  return pos + mathf::AngleAxis(avoid_angle, glm::vec3(0.0f, 1.0f, 0.0f)) * (target_pos - pos);
}

// ---- Queries ----

bool Character::HasReachedMoveTarget(float distance) const {
  return glm::distance(transform().position(), move_target) < distance;
}

// Needs both an order to move and real sideways speed, so a blocked or merely falling creature
// does not count as moving.
bool Character::IsMoving() const { return is_moving && glm::length(Horizontal(moving)) > 0.2f; }

bool Character::HasTarget() const { return target.get() != nullptr; }
Selectable* Character::GetSelectable() const { return selectable.get(); }
Destructible* Character::GetDestructible() const { return destruct.get(); }

// Both references must hold: a followed or fled object sets target alone and is never attacked.
bool Character::HasAttackTarget() const { return HasTarget() && GetAttackTarget() != nullptr; }

GameObject* Character::GetAttackTarget() const {
  if (PlayerBody* p = attack_player.get()) return &p->gameObject();
  if (Destructible* d = attack_target.get()) return &d->gameObject();
  return nullptr;
}

float Character::GetAttackTargetHitRange() const {
  // An object's own hit_range widens the reach, so large things can be hit from their edge: 1 plus
  // 0.5 gives 1.5. A player is judged by attack_range alone.
  if (const Destructible* d = attack_target.get()) return attack_range + d->hit_range;
  return attack_range;
}

bool Character::IsDead() const {
  const Destructible* d = destruct.get();
  // A creature without a Destructible never counts as dead.
  return d && d->IsDead();
}

std::string Character::GetUID() const {
  const UniqueID* id = unique_id.get();
  return id ? id->unique_id : std::string();
}

// ---- Class-level ----

Character* Character::GetNearest(const glm::vec3& pos, float range) {
  return NearestInList(character_list, pos, range);
}

Character* Character::GetByUID(const std::string& uid) {
  // GetUID gives an empty string for a creature without an id, so an empty search would match the
  // first such creature.
  if (uid.empty()) return nullptr;
  for (Character* c : character_list)
    if (c->GetUID() == uid) return c;
  return nullptr;
}

Character* Character::Spawn(const std::string& uid, GameObject* parent) {
  const PlayerData* record = PlayerData::Get();
  const auto trained = record ? record->GetCharacter(uid) : nullptr;
  if (!trained) return nullptr;
  const CharacterData* def = CharacterData::Get(trained->character_id);
  if (!def) return nullptr;
  // Passing the recorded uid on lets the new creature's Start find its entry again and not add a
  // second one.
  return Place(*def, trained->pos.ToVector3(), trained->rot.ToQuaternion(), parent, uid);
}

Character* Character::Create(const CharacterData* def, const glm::vec3& pos) {
  PlayerData* record = PlayerData::Get();
  if (!def || !record || !Scene::Current()) return nullptr;
  const glm::quat rot = mathf::AngleAxis(180.0f, glm::vec3(0.0f, 1.0f, 0.0f));
  // The record entry comes first because it supplies the uid that Place gives to the creature.
  const auto trained = record->AddCharacter(def->id, CurrentSceneName(), pos, rot);
  Character* c = Place(*def, pos, rot, nullptr, trained->uid);
  if (!c) record->RemoveCharacter(trained->uid);  // nothing walks, so nothing is kept
  return c;
}

Character* Character::Create(const CharacterData* def, const glm::vec3& pos, const glm::quat& rot) {
  Character* c = Create(def, pos);
  if (c) c->transform().SetRotation(rot);
  return c;
}

// A template that cannot make a creature is reported once and makes nothing.
Character* Character::Place(const CharacterData& def, const glm::vec3& pos, const glm::quat& rot, GameObject* parent,
                            const std::string& uid) {
  Scene* scene = parent ? &parent->scene() : Scene::Current();
  if (!scene) return nullptr;
  if (!def.character_template) {
    WarnOnce("Creature \"" + def.id + "\": character_template is not set");
    return nullptr;
  }
  const Template& tmpl = *def.character_template;
  GameObject* go = scene->Instantiate(tmpl, pos, rot, parent);
  Character* c = go ? go->GetComponent<Character>() : nullptr;
  // The Rigidbody reference is filled in by Awake, so this check depends on Instantiate having
  // already run it.
  const char* missing = !c ? "a Character" : !c->rigid ? "a Rigidbody (its body)" : nullptr;
  if (missing) {
    WarnOnce("Creature \"" + def.id + "\": template \"" + tmpl.name + "\" has no " + missing + "; not created");
    if (go) scene->DestroyImmediate(go);
    return nullptr;
  }
  c->data = &def;
  // Start reads data, was_spawned and the uid, so they must be in place before it runs;
  // was_spawned makes it skip the check for removed objects.
  c->was_spawned = true;
  UniqueID* id = c->unique_id.get();
  if (!id) {
    c->unique_id = id = go->AddComponent<UniqueID>();
    // The Destructible and the Selectable keep their own references to the id, so one added this
    // late has to be handed to them.
    if (Destructible* d = c->destruct.get()) d->unique_id = id;
    if (Selectable* s = c->selectable.get()) s->unique_id = id;
  }
  id->unique_id = uid;
  return c;
}

}  // namespace hollowfen
