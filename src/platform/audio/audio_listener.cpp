/*
 * Clamps the global volume to 0..1, stores it, and tells the backend if one is installed.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>

#include "platform/audio/audio_backend.h"

namespace hollowfen {

void AudioListener::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (AudioBackend* b = AudioBackend::Get()) b->SetGlobalVolume(volume_);
}

}  // namespace hollowfen
