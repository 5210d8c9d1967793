#include "core/the_game.h"

#include <limits>

#include "core/exit_zone.h"
#include "creatures/character.h"
#include "data/craft_data.h"
#include "data/game_data.h"
#include "platform/log.h"
#include "platform/mathf.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "player/player_character.h"
#include "player/the_camera.h"
#include "save/player_data.h"
#include "world/construction.h"
#include "world/content_warning.h"
#include "world/item.h"
#include "world/plant.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(TheGame, -900, HF_FIELD(ui_canvas), HF_FIELD(ui_canvas_mobile), HF_FIELD(audio_manager),
                      HF_FIELD(action_selector), HF_FIELD(paused), HF_FIELD(paused_by_player), HF_FIELD(death_timer),
                      HF_FIELD(speed_multiplier))

TheGame* TheGame::Get() { return _instance; }

GameLinks& TheGame::Links() {
  static GameLinks links;
  return links;
}

void TheGame::Awake() {
  _instance = this;
  PlayerData::LoadLast();
  EnsureManager("TheUI", ui_canvas_mobile);
  EnsureManager("TheAudio", audio_manager);
  EnsureManager("ActionSelector", action_selector);
}

// Creates the template when the scene has no component of that manager type.
// A manager type that does not exist in this build counts as absent.
void TheGame::EnsureManager(const char* type_name, const Template* tmpl) {
  if (!tmpl) return;
  if (const TypeInfo* type = TypeRegistry::Find(type_name)) {
    for (GameObject* root : scene().roots()) {
      bool found = false;
      for (Component* c : root->GetComponentsInChildren<Component>(true))
        if (c->Type().IsA(*type)) {
          found = true;
          break;
        }
      if (found) return;
    }
  }
  scene().Instantiate(*tmpl);
}

void TheGame::Start() {
  PlayerData* record = PlayerData::Get();
  if (!record) return;
  PlacePlayer(*record);
  record->current_scene = scene().name();
  GameObject* spawns = scene().CreateObject("SaveFileSpawns");
  SpawnDroppedItems(*record, spawns);
  SpawnConstructions(*record, spawns);
  SpawnPlants(*record, spawns);
  SpawnCharacters(*record, spawns);
  FadeIn();
}

// A game saved in this scene puts the player back where it was saved; one
// that came through an exit puts it at the matching entry, facing away.
void TheGame::PlacePlayer(const PlayerData& record) {
  if (record.current_scene.empty() || record.current_scene != scene().name()) return;
  PlayerCharacter* player = PlayerCharacter::Get();
  if (!player || record.current_entry_index == 0) return;
  glm::vec3 pos = record.current_pos.ToVector3();
  if (record.current_entry_index > 0) {
    const ExitZone* entry = ExitZone::GetIndex(record.current_entry_index);
    if (!entry) return;
    const glm::vec3 offset = entry->entry_offset;
    pos = entry->transform().position() + offset;
    const glm::vec3 flat(offset.x, 0.0f, offset.z);
    if (glm::length(flat) > 0.1f) {
      player->transform().SetRotation(mathf::LookRotation(glm::normalize(flat)));
      player->facing = glm::normalize(flat);
    }
  }
  player->transform().SetPosition(pos);
  if (TheCamera* camera = TheCamera::Get()) camera->MoveToTarget(pos);
}

// The scene comes out of black, unless something keeps it black on purpose.
void TheGame::FadeIn() {
  if (Links().fade_in) Links().fade_in();
}

// Items dropped in this scene come back unless one with that uid is already here.
void TheGame::SpawnDroppedItems(PlayerData& record, GameObject* parent) {
  for (const std::string& uid : record.dropped_items->keys()) {
    const auto* dropped = record.dropped_items->find(uid);
    if (!dropped || !*dropped || (*dropped)->scene != scene().name() || Item::GetByUID(uid)) continue;
    Item::Spawn(uid, parent);
  }
}

void TheGame::SpawnConstructions(PlayerData& record, GameObject* parent) {
  for (const std::string& uid : record.built_constructions->keys()) {
    const auto* built = record.built_constructions->find(uid);
    if (!built || !*built || (*built)->scene != scene().name() || Construction::GetByUID(uid)) continue;
    Construction::Spawn(uid, parent);
  }
}

void TheGame::SpawnPlants(PlayerData& record, GameObject* parent) {
  for (const std::string& uid : record.sowed_plants->keys()) {
    const auto* sowed = record.sowed_plants->find(uid);
    if (!sowed || !*sowed || (*sowed)->scene != scene().name() || Plant::GetByUID(uid)) continue;
    Plant::Spawn(uid, parent);
  }
}

// A creature whose definition is gone from the content stays in the record,
// so a later content version brings it back.
void TheGame::SpawnCharacters(PlayerData& record, GameObject* parent) {
  for (const std::string& uid : record.trained_characters->keys()) {
    const auto* trained = record.trained_characters->find(uid);
    if (!trained || !*trained || (*trained)->scene != scene().name() || Character::GetByUID(uid)) continue;
    if (!CharacterData::Get((*trained)->character_id)) {
      WarnOnce("Saved creature \"" + uid + "\": no creature definition \"" + (*trained)->character_id +
               "\"; kept in the save, not placed");
      continue;
    }
    Character::Spawn(uid, parent);
  }
}

void TheGame::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

bool TheGame::IsNight() const {
  PlayerData* record = PlayerData::Get();
  if (!record) return false;
  return record->day_time >= 18.0f || record->day_time < 6.0f;
}

float TheGame::GetGameTimeSpeed() const {
  GameData* data = GameData::Get();
  float mult = data ? data->game_time_mult : 24.0f;
  return speed_multiplier * mult;
}

void TheGame::Save() {
  PlayerData* record = PlayerData::Get();
  if (!record) return;
  auto& links = Links();
  // A game must never load dead: the last save made alive stays on disk.
  if (links.is_player_dead && links.is_player_dead()) {
    Log::Info("Not saving: the player is dead; the last save stays as it was");
    return;
  }
  record->current_scene = scene().name();
  record->current_pos = Vector3Data(links.player_position ? links.player_position() : glm::vec3(0.0f));
  record->current_entry_index = -1;
  record->Save();
}

void TheGame::Pause() {
  paused = true;
  paused_by_player = true;
  onPause.Invoke(true);
}

void TheGame::Unpause() {
  paused = false;
  paused_by_player = false;
  onPause.Invoke(false);
}

void TheGame::PauseScripts() {
  paused = true;
  paused_by_player = false;
}

void TheGame::UnpauseScripts() {
  paused = false;
  paused_by_player = false;
}

void TheGame::Update() {
  if (paused) return;
  const float dt = Time::deltaTime();
  auto& links = Links();
  if (links.is_player_dead && links.is_player_dead()) {
    death_timer += dt;
    if (death_timer > 2.0f) {
      // The rest of this frame still runs; from the next one the world stops.
      SetEnabled(false);
      if (links.show_game_over) links.show_game_over();
    }
  }
  PlayerData* record = PlayerData::Get();
  if (record) AdvanceClock(*record, dt);
  KeepMusicPlaying();
  UpdateDurability();
}

void TheGame::AdvanceClock(PlayerData& record, float dt) const {
  record.day_time += GetGameTimeSpeed() / 3600.0f * dt;
  if (record.day_time >= 24.0f) {
    // The counter stops at its last day rather than overflow.
    if (record.day < std::numeric_limits<int32_t>::max()) record.day += 1;
    record.day_time = 0.0f;
  }
}

void TheGame::KeepMusicPlaying() {
  GameData* data = GameData::Get();
  auto& links = Links();
  if (!data || data->music_playlist.empty() || !links.is_music_playing || !links.play_music) return;
  if (links.is_music_playing("music")) return;
  int index = Random::Range(0, static_cast<int>(data->music_playlist.size()));
  links.play_music("music", data->music_playlist[static_cast<size_t>(index)], 0.4f, false);
}

}  // namespace hollowfen
