/*
 * Walks a PNG's chunks for the image size and the compressed rows, inflates these in one call and
 * drops the byte in front of each row, leaving tightly packed pixels for at(). A missing file
 * yields no chunks, so the width stays 0 and the result is empty.
 */
#pragma once
// The game's own screenshots read back for window tests: 8-bit RGB PNGs whose
// rows are all unfiltered (what the screenshot writer makes); anything else
// reads as an empty image.
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_exe.h"

namespace hollowfen::testing_support {

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  int at(int x, int y, int c) const { return rgb[(static_cast<size_t>(y) * w + x) * 3 + c]; }
};

inline Image ReadScreenshot(const std::filesystem::path& path) {
  const std::string data = ReadFile(path);
  Image img;
  std::string idat;
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(
        static_cast<unsigned char>(data[at]) << 24 | static_cast<unsigned char>(data[at + 1]) << 16 |
        static_cast<unsigned char>(data[at + 2]) << 8 | static_cast<unsigned char>(data[at + 3]));
  };
  // Chunks follow the 8-byte signature: 4 bytes of length, 4 of type, the data, 4 of CRC. IHDR's
  // 13 data bytes put the next chunk at 8 + 12 + 13 = 33.
  for (size_t pos = 8; pos + 8 <= data.size();) {
    const uint32_t length = u32(pos);
    const std::string kind = data.substr(pos + 4, 4);
    if (kind == "IHDR") {
      img.w = static_cast<int>(u32(pos + 8));
      img.h = static_cast<int>(u32(pos + 12));
    } else if (kind == "IDAT") {
      idat += data.substr(pos + 8, length);
    }
    pos += 12 + length;
  }
  // A row is its filter byte plus 3 bytes per pixel, 3841 for a width of 1280. RGBA rows inflate
  // to more than that and are turned away below.
  const size_t stride = static_cast<size_t>(img.w) * 3 + 1;
  std::vector<unsigned char> raw(stride * static_cast<size_t>(img.h));
  uLongf size = raw.size();
  if (img.w <= 0 || uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
      size != raw.size())
    return {};
  for (int y = 0; y < img.h; ++y) {
    if (raw[y * stride] != 0) return {};
    img.rgb.insert(img.rgb.end(), raw.begin() + static_cast<long>(y * stride + 1),
                   raw.begin() + static_cast<long>((y + 1) * stride));
  }
  return img;
}

}  // namespace hollowfen::testing_support
