/*
 * Builds a whole PNG in memory, then writes it to disk in one go. Write checks the size, puts a
 * filter byte before each row and compresses the rows; Chunk frames each part with its length and
 * checksum. Bad sizes and failed compression return before the file is opened, so an existing one
 * stays untouched.
 */
#include "backend/sdl/png_writer.h"

#include <fstream>

#include <zlib.h>

namespace hollowfen {

namespace {

// PNG stores numbers with the highest byte first, whatever the machine's own order: 258 becomes 0,
// 0, 1, 2.
void Put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// Length, type, data, then the CRC of type and data.
void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  Put32(out,
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

bool PngWriter::Write(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgb,
                      std::string* error) {
  const size_t row = static_cast<size_t>(width) * 3;
  if (width <= 0 || height <= 0 || rgb.size() != row * static_cast<size_t>(height)) {
    *error = "bad picture size";
    return false;
  }
  // Each row starts with its filter type: 0, none.
  std::vector<uint8_t> raw;
  // A 2 x 2 picture has rows of 6 bytes, so raw takes (6 + 1) * 2 = 14.
  raw.reserve((row + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgb.begin() + static_cast<long>(row * y), rgb.begin() + static_cast<long>(row * (y + 1)));
  }
  // compressBound gives the worst case; compress2 then puts the real size in packed_size, and the
  // resize below cuts off the unused tail.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) !=
      Z_OK) {
    *error = "compression failed";
    return false;
  }
  packed.resize(packed_size);

  std::string header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  // The length 5 is needed because the text holds zero bytes, where a plain C string would end.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace

  std::string file("\x89PNG\r\n\x1a\n", 8);
  Chunk(file, "IHDR", header);
  Chunk(file, "IDAT", packed);
  Chunk(file, "IEND", "");

  std::ofstream out(path, std::ios::binary);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  if (!out) {
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace hollowfen
