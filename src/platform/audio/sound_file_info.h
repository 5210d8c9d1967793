#pragma once
// Format facts of a sound file, read from its headers without decoding:
//  - WAV: the RIFF chunks "fmt " (PCM, float or extensible) and "data";
//  - Ogg Vorbis: the identification header on the first page (channels,
//    rate) and the granule position of the stream's last page (the number of
//    sample frames). Pages are checked against their CRC, so bytes that only
//    look like a page header inside compressed data are not taken for one.
#include <cstdint>
#include <filesystem>

namespace hollowfen {

struct SoundFileInfo {
  bool ogg = false;  // else WAV
  int channels = 0;
  int sample_rate = 0;
  int64_t frames = 0;

  // Throws ContentError naming the file.
  static SoundFileInfo Read(const std::filesystem::path& path);
};

}  // namespace hollowfen
