// Lifecycle of the player's character and the order of its two steps.
#include "player/player_character.h"

#include "core/the_game.h"
#include "data/attribute_data.h"
#include "platform/audio/audio_clip.h"
#include "platform/game_object.h"
#include "platform/mathf.h"
#include "platform/physics/collider.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "player/equip_attach.h"
#include "player/hud_links.h"
#include "player/player_character_equip.h"
#include "player/player_controls.h"
#include "player/player_controls_mouse.h"
#include "world/selectable.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(PlayerCharacter, -100, HF_FIELD(move_speed), HF_FIELD(move_accel), HF_FIELD(rotate_speed),
                      HF_FIELD(fall_speed), HF_FIELD(ground_detect_dist), HF_FIELD(ground_layer), HF_FIELD(use_navmesh),
                      HF_FIELD(hand_damage), HF_FIELD(base_armor), HF_FIELD(attack_speed), HF_FIELD(attack_windup),
                      HF_FIELD(attack_windout), HF_FIELD(attack_range), HF_FIELD(can_jump), HF_FIELD(jump_power),
                      HF_FIELD(jump_gravity), HF_FIELD(jump_duration), HF_FIELD(attributes), HF_FIELD(hit_sound),
                      HF_FIELD(death_sound))

namespace {

// Without a game instance, play counts as running, so a scene that has only a character still
// steps.
bool GamePaused() {
  TheGame* game = TheGame::Get();
  return game && game->paused;
}

}  // namespace

// The latest character to wake becomes the instance that the hooks answer for. The body parts and
// the equipment component are looked up before FillLinks makes the character reachable from
// outside.
void PlayerCharacter::Awake() {
  _instance = this;
  FindBodyParts();
  facing = transform().forward();
  prev_pos = transform().position();
  last_ground_pos = prev_pos;  // the scene's own start, before any saved place
  // Starts out pointing straight down at full fall speed: a fall_speed of 5 gives (0, -5, 0).
  jump_vect = glm::vec3(0.0f, -1.0f, 0.0f) * fall_speed;
  character_equip = GetComponent<PlayerCharacterEquip>();
  for (EquipAttach* point : gameObject().GetComponentsInChildren<EquipAttach>(true))
    equip_attachments.emplace_back(point);
  FillLinks();
}

void PlayerCharacter::Start() {
  SubscribeToPointer();
  InitAttributes();
}

void PlayerCharacter::OnDestroy() {
  // Only the current instance may clear the hooks. If a new character woke before the old one is
  // destroyed, the hooks already serve the new one and must stay.
  if (_instance != this) return;
  _instance = nullptr;
  ClearLinks();
}

// The game loop, the world objects, the HUD and the creatures reach the
// character through these.
void PlayerCharacter::FillLinks() {
  // The lambdas capture nothing and read _instance at each call, so they hold no pointer to a
  // particular character. Hooks that take a character act on the one passed in, which need not be
  // _instance.
  GameLinks& game = TheGame::Links();
  game.is_player_dead = [] { return _instance && _instance->is_dead; };
  game.player_position = [] { return _instance ? _instance->transform().position() : glm::vec3(0.0f); };

  // The hooks ignore a use without a character.
  WorldLinks& world = WorldLinks::Get();
  world.is_build_mode = [] { return _instance && _instance->IsBuildMode(); };
  world.take_item = [](PlayerCharacter* c, Item& item) {
    if (c) c->TakeItem(&item);
  };
  world.trigger_action = [](PlayerCharacter* c, const std::string& anim, const glm::vec3& face_at, float duration,
                            std::function<void()> done) {
    if (c) c->TriggerAction(anim, face_at, duration, std::move(done));
  };
  world.gain_item = [](PlayerCharacter* c, const ItemData* item, int quantity, const glm::vec3& pos) {
    if (c) c->GainItem(item, quantity, pos);
  };
  world.character_position = [](PlayerCharacter* c) { return c ? c->transform().position() : glm::vec3(0.0f); };
  world.is_player_part = [](const Collider& c) { return c.GetComponentInParent<PlayerCharacter>() != nullptr; };

  HudLinks& hud = HudLinks::Get();
  hud.player_exists = [] { return _instance != nullptr; };
  hud.player_character = [] { return _instance; };
  hud.player_position = [] { return _instance ? _instance->transform().position() : glm::vec3(0.0f); };
  hud.attribute_value = [](AttributeType type) { return _instance ? _instance->GetAttributeValue(type) : 0.0f; };
  hud.attribute_max = [](AttributeType type) { return _instance ? _instance->GetAttributeMax(type) : 0.0f; };

  CreatureLinks::Get().player = []() -> PlayerBody* { return _instance; };
}

// Mirrors FillLinks: a hook added there needs its reset here. A null hook puts its users back on
// their unset answer, as when HudLinks::PlayerExists returns false.
void PlayerCharacter::ClearLinks() {
  GameLinks& game = TheGame::Links();
  game.is_player_dead = nullptr;
  game.player_position = nullptr;
  WorldLinks& world = WorldLinks::Get();
  world.is_build_mode = nullptr;
  world.take_item = nullptr;
  world.trigger_action = nullptr;
  world.gain_item = nullptr;
  world.character_position = nullptr;
  world.is_player_part = nullptr;
  HudLinks& hud = HudLinks::Get();
  hud.player_exists = nullptr;
  hud.player_character = nullptr;
  hud.player_position = nullptr;
  hud.attribute_value = nullptr;
  hud.attribute_max = nullptr;
  CreatureLinks::Get().player = nullptr;
}

void PlayerCharacter::FixedUpdate() {
  if (GamePaused()) {
    // Halts the body, but move is not reset here, so after the pause the blend below continues
    // from move instead of from rest.
    SetBodyVelocity(glm::vec3(0.0f));
    return;
  }
  if (is_dead) return;  // death already stopped the body
  const float dt = Time::deltaTime();

  // The target and the path corner are brought up to date before WantedVelocity is asked, and the
  // ground is probed before jump and fall are applied.
  FollowMovingTarget();
  FollowPathCorner();
  auto_move_timer += dt;
  glm::vec3 wanted = WantedVelocity();
  DetectGround();
  RecoverFromFall();
  ApplyJumpAndFall(wanted, dt);

  // Closes a share of the gap to the wanted velocity each step. With move_accel 8 and dt 0.02 the
  // share is 0.16, so from rest toward 4 the speed goes 0.64, then about 1.18. The clamp to 1
  // keeps a long step from overshooting.
  move += (wanted - move) * mathf::Clamp(move_accel * dt, 0.0f, 1.0f);
  SetBodyVelocity(move);
  const glm::vec3 flat(move.x, 0.0f, move.z);
  // Turns only above a quarter of the current top speed: with move_speed 4 and a multiplier of 1,
  // above 1 unit per second. This ignores small drifts and, for speeds that are not negative,
  // keeps normalize away from a zero vector. Height is left out, so falling does not count, and an
  // action keeps its own facing.
  if (!is_action && glm::length(flat) > move_speed * move_speed_mult * 0.25f) facing = glm::normalize(flat);

  TurnTowardFacing(dt);
  DetectFront();
  DetectStuck(dt);
  ApplyManualOverride();
}

void PlayerCharacter::Update() {
  if (GamePaused() || is_dead) return;
  const float dt = Time::deltaTime();

  // Runs on below zero, and stands still while the game is paused or the character is dead.
  jump_timer -= dt;
  ResolveAttributeEffects();  // may kill; the rest of the step still runs
  // Waking is settled before recovery, so a sleeper who moves, acts or loses the sleep target is
  // tested again before any recovery this frame.
  if (is_action || IsMoving() || !sleep_target) StopSleep();
  if (is_sleep) RecoverWhileSleeping(dt);
  CheckArrival();
  UpdateAttack(dt);
  ReadKeyCommands();
}

// Ends an automatic walk by using the target, placing the building or dropping items, tried in
// that order. The distance is measured once, in three dimensions, so a height difference counts
// too.
void PlayerCharacter::CheckArrival() {
  const float d = mathf::Distance(transform().position(), auto_move_target);
  if (!auto_move || is_action) return;

  if (Selectable* target = auto_move_select.get(); target && d < GetTargetInteractRange(target)) {
    // Cleared before Use, so the walk has already ended when the target responds. The later
    // branches test auto_move and is_action again, because Use may change either.
    auto_move = false;
    target->Use(this, auto_move_target);
    auto_move_select = nullptr;
  }
  if (auto_move && !is_action && clicked_build && IsWithinBuildDistance(d)) {
    auto_move = false;
    CompleteBuilding(auto_move_target);
  }
  // The plain arrival radius: at 0.3 the walk ends, at 0.4 it goes on. Both drop calls are made
  // without checking here whether a drop was asked for.
  if (auto_move && !is_action && d < 0.35f) {
    auto_move = false;
    DropItem(auto_move_drop);
    DropEquippedItem(auto_move_drop_equip);
  }
}

void PlayerCharacter::ReadKeyCommands() {
  PlayerControls* controls = PlayerControls::Get();
  if (!controls || !controls_enabled || is_action) return;
  if (controls->IsPressAction()) {
    // A building being placed takes the action key ahead of whatever is nearest.
    if (GetCurrentBuildable()) CompleteBuilding(BuildablePosition());
    else InteractWithNearest();
  }
  if (controls->IsPressAttack()) AttackNearest();
  if (controls->IsPressJump() && can_jump) Jump();
}

void PlayerCharacter::SubscribeToPointer() {
  PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  // Start makes the only call, so without pointer controls at that moment no clicks are
  // subscribed. Key commands do not depend on this.
  if (!mouse) return;
  mouse->onClickFloor.AddListener(this, [this](glm::vec3 pos) { OnClickFloor(pos); });
  mouse->onClickObject.AddListener(this, [this](Selectable* s, glm::vec3 pos) { OnClickObject(s, pos); });
  mouse->onClick.AddListener(this, [this](glm::vec3 pos) { OnClick(pos); });
  mouse->onRightClick.AddListener(this, [this](glm::vec3 pos) { OnRightClick(pos); });
  mouse->onHold.AddListener(this, [this](glm::vec3 pos) { OnMouseHold(pos); });
}

int PlayerCharacter::SelectedInventorySlot() const {
  PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  // -1 means no selection, the same answer as when there are no pointer controls.
  return mouse ? mouse->GetInventorySelectedSlotIndex() : -1;
}

int PlayerCharacter::SelectedEquipSlot() const {
  PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  return mouse ? mouse->GetEquippedSelectedSlotIndex() : -1;
}

}  // namespace hollowfen
