/*
 * Sends the player to another scene when they walk into the zone's trigger, and keeps a list of
 * the live zones so that GetIndex can find one by its entry_index.
 */
#include "core/exit_zone.h"

#include <algorithm>

#include "core/scene_nav.h"
#include "core/the_game.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/time.h"
#include "player/player_character.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(ExitZone, 0, HF_FIELD(scene), HF_FIELD(go_to_index), HF_FIELD(entry_index),
                      HF_FIELD(entry_offset), HF_FIELD(timer), HF_FIELD(transition))

ExitZone* ExitZone::GetIndex(int index) {
  // If two zones share an index, the one that woke first wins.
  for (ExitZone* zone : exit_list)
    if (zone->entry_index == index) return zone;
  return nullptr;
}

void ExitZone::Awake() { exit_list.push_back(this); }

void ExitZone::OnDestroy() { exit_list.erase(std::remove(exit_list.begin(), exit_list.end(), this), exit_list.end()); }

void ExitZone::Update() { timer += Time::deltaTime(); }

void ExitZone::OnTriggerEnter(Collider& other) {
  // transition stays set once leaving has begun, so a second touch during the fade starts no
  // second Depart.
  if (transition || timer <= 1.0f) return;
  if (!other.gameObject().GetComponentInParent<PlayerCharacter>()) return;
  if (!SceneNav::DoSceneExist(scene)) {
    Log::Info("Scene don't exist: " + scene);
    return;
  }
  transition = true;
  StartRoutine(Depart());
}

Routine ExitZone::Depart() {
  if (const GameLinks& links = TheGame::Links(); links.fade_out) links.fade_out();
  // The fade gets a second to play before the scene changes.
  co_await Wait(1.0f);
  SceneNav::GoToLevel(scene, go_to_index);
}

}  // namespace hollowfen
