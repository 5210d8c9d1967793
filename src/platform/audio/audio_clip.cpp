/*
 * Builds clips either from a sound file's header, without keeping its samples, or from samples in
 * memory. Both ways work out the length from frames and sample rate.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>

#include "platform/audio/sound_file_info.h"
#include "platform/content_error.h"

namespace hollowfen {

HF_REGISTER_ASSET(AudioClip, Asset)

std::unique_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& path) {
  const SoundFileInfo info = SoundFileInfo::Read(path);
  auto clip = std::make_unique<AudioClip>();
  clip->asset_name = path.stem().string();
  clip->source = path.string();
  clip->path = path;
  clip->encoding = info.ogg ? Encoding::OggVorbis : Encoding::Wav;
  clip->samples = info.frames;
  clip->sample_rate = info.sample_rate;
  clip->channels = info.channels;
  // Divided as doubles and narrowed last: 66150 frames at 44100 per second give 1.5 seconds.
  clip->length = static_cast<float>(static_cast<double>(info.frames) / info.sample_rate);
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> interleaved, int channels,
                                                  int sample_rate) {
  auto clip = std::make_unique<AudioClip>();
  clip->asset_name = std::move(name);
  // At least 1, as is the rate, because both are divisors below.
  clip->channels = std::max(1, channels);
  clip->sample_rate = std::max(1, sample_rate);
  // Whole frames only: 7 values in 2 channels count as 3 frames.
  clip->samples = static_cast<int64_t>(interleaved.size()) / clip->channels;
  clip->length = static_cast<float>(static_cast<double>(clip->samples) / clip->sample_rate);
  // Moved last, after its size has been used.
  clip->pcm = std::move(interleaved);
  return clip;
}

}  // namespace hollowfen
