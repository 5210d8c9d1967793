/*
 * Passes a clip to TheAudio with this component's own channel and volume, as a sound effect or as
 * music, and does nothing when TheAudio::Get() gives null.
 */
#include "core/play_audio_anim.h"

#include "core/the_audio.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(PlayAudioAnim, 0, HF_FIELD(channel), HF_FIELD(volume))

void PlayAudioAnim::PlaySound(const AudioClip* clip) {
  if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX(channel, clip, volume, true);
}

void PlayAudioAnim::PlayMusic(const AudioClip* clip) {
  if (TheAudio* audio = TheAudio::Get()) audio->PlayMusic(channel, clip, volume, true);
}

}  // namespace hollowfen
