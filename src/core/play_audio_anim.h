#pragma once
// Lets an animation play sounds: its events call PlaySound / PlayMusic, which
// go to TheAudio on this component's channel.
#include <string>

#include "platform/component.h"

namespace hollowfen {

class AudioClip;

class PlayAudioAnim : public Component {
 public:
  HF_COMPONENT_TYPE(PlayAudioAnim)

  std::string channel = "animation";
  float volume = 0.8f;

  void PlaySound(const AudioClip* clip);
  void PlayMusic(const AudioClip* clip);
  void SetChannel(const std::string& value) { channel = value; }
  void SetVolume(float value) { volume = value; }
};

}  // namespace hollowfen
