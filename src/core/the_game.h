#pragma once
// The manager of a game scene: makes sure a player record is loaded, runs the
// in-game clock, pauses, the game speed, background music and the ageing of
// everything with a durability or a duration.
#include <functional>

#include <glm/glm.hpp>

#include "platform/callback_list.h"
#include "platform/component.h"

namespace hollowfen {

class Template;
class AudioClip;
class PlayerData;

// What the game loop needs of subsystems that are not built on yet (the player
// character, the HUD, the audio manager). Each answers "nothing" until its
// subsystem fills it in.
struct GameLinks {
  std::function<bool()> is_player_dead;
  std::function<void()> show_game_over;
  std::function<glm::vec3()> player_position;
  std::function<bool(const std::string& channel)> is_music_playing;
  std::function<void(const std::string& channel, const AudioClip* clip, float vol, bool loop)> play_music;
  // The black fade between scenes, filled by the black panel. Unset: nothing.
  // fade_out goes to black; fade_in comes out of black unless it is already
  // held black on purpose.
  std::function<void()> fade_out;
  std::function<void()> fade_in;
};

class TheGame : public Component {
 public:
  HF_COMPONENT_TYPE(TheGame)

  const Template* ui_canvas = nullptr;
  const Template* ui_canvas_mobile = nullptr;
  const Template* audio_manager = nullptr;
  const Template* action_selector = nullptr;
  bool paused = false;
  bool paused_by_player = false;
  float death_timer = 0;
  float speed_multiplier = 1;
  CallbackList<bool> onPause;

  static TheGame* Get();
  static GameLinks& Links();

  bool IsNight() const;
  void SetGameSpeedMultiplier(float mult) { speed_multiplier = mult; }
  float GetGameTimeSpeed() const;
  float GetGameTimeSpeedPerSec() const { return GetGameTimeSpeed() / 3600.0f; }
  void Save();

  void Pause();
  void Unpause();
  void PauseScripts();
  void UnpauseScripts();
  bool IsPaused() const { return paused; }
  bool IsPausedByPlayer() const { return paused_by_player; }

  // Touch controls (true) or mouse and keyboard (false, the default); the
  // executable's --touch decides it in window and headless runs alike.
  static bool IsMobile() { return mobile_; }
  static void SetMobile(bool mobile) { mobile_ = mobile; }

  void UpdateDurability();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void EnsureManager(const char* type_name, const Template* tmpl);
  void PlacePlayer(const PlayerData& record);
  void FadeIn();
  void SpawnDroppedItems(PlayerData& record, GameObject* parent);
  void SpawnConstructions(PlayerData& record, GameObject* parent);
  void SpawnPlants(PlayerData& record, GameObject* parent);
  void SpawnCharacters(PlayerData& record, GameObject* parent);
  void AdvanceClock(PlayerData& record, float dt) const;
  void KeepMusicPlaying();

  static inline TheGame* _instance = nullptr;
  static inline bool mobile_ = false;
};

}  // namespace hollowfen
