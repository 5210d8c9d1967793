#pragma once
// Writes 8-bit RGB pictures as PNG files (screenshots).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hollowfen {

class PngWriter {
 public:
  // `rgb` holds width * height * 3 bytes, rows from the top. False, with the
  // reason in `error`, when the file cannot be written.
  static bool Write(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgb,
                    std::string* error);
};

}  // namespace hollowfen
