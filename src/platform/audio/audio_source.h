#pragma once
// Plays one clip at a time. A source keeps its own clock: it plays from Play
// until the clip's length of frame time (Time) has passed, or on and on when
// it loops, whether or not a backend makes it heard. Clip and loop are taken
// at Play; volume changes apply at once. Disabling or removing the source
// stops it.
#include "platform/component.h"

namespace hollowfen {

class AudioClip;

class AudioSource : public Component {
 public:
  HF_COMPONENT_TYPE(AudioSource)

  static constexpr int kDefaultPriority = 128;

  const AudioClip* clip = nullptr;
  float volume = 1.0f;  // 0..1
  bool loop = false;
  int priority = kDefaultPriority;  // 0 (most important) .. 256
  bool play_on_awake = false;

  // From the start of the clip; restarts a playing source. Nothing without a
  // clip, or while the source is not active and enabled.
  void Play();
  void Stop();
  bool isPlaying() const;
  // Seconds into the clip (wrapping when looping); 0 when stopped.
  float time() const;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;  // passes volume changes on to the backend

  // Tells a backend installed while the game runs of the current scene's
  // looping sources that play (music started before the speakers opened).
  static void PlayLoopsOnBackend();

 private:
  bool playing_ = false;
  double started_at_ = 0;
  const AudioClip* playing_clip_ = nullptr;  // clip and loop as at Play
  bool playing_loop_ = false;
  float sent_volume_ = -1.0f;
};

}  // namespace hollowfen
