#pragma once
// The scene's sound manager. Sounds play on named channels: each channel has
// one source, made on first use, so a channel plays one sound at a time and a
// new sound either waits its turn (is dropped) or cuts the one playing. Music
// channels are a set of their own. Volumes are the play-time volume times the
// record's sfx_volume or music_volume; master_volume scales everything.
#include <map>
#include <string>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class AudioClip;
class AudioSource;

class TheAudio : public Component {
 public:
  HF_COMPONENT_TYPE(TheAudio)

  static constexpr int kChannelPriority = 128;
  static constexpr float kDefaultSfxVolume = 0.8f;
  static constexpr float kDefaultMusicVolume = 0.4f;

  std::map<std::string, Ref<AudioSource>> channels_sfx;
  std::map<std::string, Ref<AudioSource>> channels_music;
  // The volume last asked for on each channel, both kinds together.
  std::map<std::string, float> channels_volume;

  static TheAudio* Get();

  void PlaySFX(const std::string& channel, const AudioClip* sound, float vol = 0.8f, bool priority = false);
  void PlayMusic(const std::string& channel, const AudioClip* music, float vol = 0.4f, bool loop = true);
  void StopMusic(const std::string& channel);
  bool IsMusicPlaying(const std::string& channel) const;
  void RefreshVolume();

  AudioSource* GetChannel(const std::string& channel) const;
  AudioSource* GetMusicChannel(const std::string& channel) const;
  bool DoesChannelExist(const std::string& channel) const;
  bool DoesMusicChannelExist(const std::string& channel) const;
  // A fresh source on a child "AudioChannel-<channel>"; none for an empty
  // name. The caller files it under the right kind.
  AudioSource* CreateChannel(const std::string& channel, int priority);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static inline TheAudio* _instance = nullptr;
};

}  // namespace hollowfen
