/*
 * Turns play and stop calls into a start time plus a copy of the clip and loop flag, and tells the
 * backend when there is one. isPlaying and time work from that state and frame time alone, so they
 * need no backend. LateUpdate forwards a volume only when it differs from the last one sent.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(AudioSource, 0, HF_FIELD(clip), HF_FIELD(volume), HF_FIELD(loop), HF_FIELD(priority),
                      HF_FIELD(play_on_awake))

void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  playing_ = true;
  started_at_ = Time::time();
  playing_clip_ = clip;
  playing_loop_ = loop;
  sent_volume_ = volume;
  if (AudioBackend* b = AudioBackend::Get()) b->Play(*this);
}

void AudioSource::Stop() {
  const bool was = playing_;
  playing_ = false;
  playing_clip_ = nullptr;
  if (AudioBackend* b = AudioBackend::Get(); b && was) b->Stop(*this);
}

bool AudioSource::isPlaying() const {
  // playing_ stays set after a one-shot runs out: only Stop clears it, and the clock below
  // decides.
  if (!playing_ || !playing_clip_) return false;
  if (playing_loop_) return true;
  return Time::time() - started_at_ < playing_clip_->length;
}

float AudioSource::time() const {
  if (!isPlaying()) return 0.0f;
  const double elapsed = std::max(0.0, Time::time() - started_at_);
  const double length = playing_clip_->length;
  // A looping 2.5 s clip started 6 s ago gives 1.0. The length test keeps fmod away from a zero
  // divisor.
  return static_cast<float>(length > 0 ? std::fmod(elapsed, length) : 0.0);
}

void AudioSource::PlayLoopsOnBackend() {
  AudioBackend* b = AudioBackend::Get();
  Scene* scene = Scene::Current();
  if (!b || !scene) return;
  // Calls the backend directly, since s->Play() would reset started_at_ and with it the position
  // time() reports.
  for (AudioSource* s : scene->FindObjectsOfType<AudioSource>())
    if (s->playing_ && s->playing_loop_ && s->isActiveAndEnabled()) b->Play(*s);
}

void AudioSource::OnEnable() {
  if (play_on_awake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
  if (!playing_ || volume == sent_volume_) return;
  sent_volume_ = volume;
  if (AudioBackend* b = AudioBackend::Get()) b->SetVolume(*this, volume);
}

}  // namespace hollowfen
