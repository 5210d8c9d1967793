/*
 * Keeps a limited number of objects alive around a point. Update first drops those that are gone,
 * then advances the timer in scaled game time, and calls Spawn when the interval has passed. The
 * timer stands still while the game is paused or the spawner is full.
 */
#include "world/spawner.h"

#include <cmath>

#include "core/the_game.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "platform/time.h"
#include "save/unique_id.h"
#include "world/content_warning.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Spawner, 0, HF_FIELD(spawn_interval), HF_FIELD(spawn_radius), HF_FIELD(spawn_max),
                      HF_FIELD(templates), HF_FIELD(spawn_timer))

namespace {
constexpr float kPi = 3.14159265358979f;
}

void Spawner::Start() {
  if (templates.empty()) WarnOnce("Spawner \"" + gameObject().name + "\": templates is empty; it never spawns");
}

void Spawner::Update() {
  const TheGame* game = TheGame::Get();
  if (game && game->paused) return;
  // Walking backwards keeps the remaining indexes valid after an erase. An object that is merely
  // inactive is dropped too and no longer counts towards spawn_max.
  for (size_t i = spawn_list.size(); i-- > 0;) {
    GameObject* go = spawn_list[i].get();
    if (!go || go->IsDestroyed() || !go->activeInHierarchy())
      spawn_list.erase(spawn_list.begin() + static_cast<long>(i));
  }
  if (IsFull()) return;
  const float game_speed = game ? game->GetGameTimeSpeed() : 0.0f;
  // At a game speed of 360, ten real seconds add 360 / 3600 * 10 = 1. Without a game the speed is
  // 0 and the timer does not move.
  spawn_timer += game_speed / 3600.0f * Time::deltaTime();
  if (spawn_timer > spawn_interval) {
    spawn_timer = 0.0f;
    Spawn();
  }
}

// Counting an empty template list as full stops Update before the timer runs.
bool Spawner::IsFull() const {
  if (templates.empty()) return true;
  return static_cast<int>(spawn_list.size()) >= spawn_max;
}

GameObject* Spawner::Spawn() {
  if (templates.empty()) return nullptr;
  const Template* tmpl = templates[static_cast<size_t>(Random::Range(0, static_cast<int>(templates.size())))];
  const float dist = Random::Range(0.0f, spawn_radius);
  const float angle = Random::Range(0.0f, 2.0f * kPi);
  const glm::vec3 pos = transform().position() + glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * dist;
  if (!tmpl) return nullptr;
  GameObject* go = scene().Instantiate(*tmpl, pos, tmpl->root.rotation);
  if (!go) return nullptr;
  spawn_list.emplace_back(go);
  // Each copy gets its own id, so spawns from one template do not share the one it carries.
  if (UniqueID* id = go->GetComponent<UniqueID>()) id->unique_id = UniqueID::GenerateUniqueID(11, 17);
  return go;
}

}  // namespace hollowfen
