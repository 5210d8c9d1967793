#pragma once
// A sound: its length and format, and where its samples are. Clips from files
// keep only the path (the window backend decodes it); clips made in code keep
// their samples. Headless runs need nothing more than the length.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/reflection.h"

namespace hollowfen {

class AudioClip : public Asset {
 public:
  HF_ASSET_TYPE(AudioClip)

  enum class Encoding { Samples = 0, Wav = 1, OggVorbis = 2 };

  float length = 0;     // seconds
  int64_t samples = 0;  // sample frames (per channel)
  int sample_rate = 0;  // frames per second
  int channels = 0;
  Encoding encoding = Encoding::Samples;
  std::filesystem::path path;  // Wav, OggVorbis
  std::vector<int16_t> pcm;    // Samples: interleaved by channel

  const std::string& name() const { return asset_name; }

  // Reads the header of a WAV (PCM or float) or Ogg Vorbis file, told apart by
  // their contents. The name is the file stem. Throws ContentError naming the
  // file for anything else, or a damaged or truncated header.
  static std::unique_ptr<AudioClip> FromFile(const std::filesystem::path& path);
  static std::unique_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> interleaved, int channels,
                                                int sample_rate);
};

}  // namespace hollowfen
