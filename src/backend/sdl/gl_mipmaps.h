#pragma once
// Mipmaps made on the CPU: software OpenGL builds a shader on the first
// glGenerateMipmap, tens of milliseconds the first frame would wait for, and
// the game's pictures are small. Each texel is the mean of the 2x2 above it.
#include <cstdint>
#include <vector>

namespace hollowfen {

// The levels below a `w` x `h` RGBA8 picture (rows packed), smallest last.
std::vector<std::vector<uint8_t>> DownsampleLevels(const std::vector<uint8_t>& rgba, int w, int h);

// Fills levels 1 and down of the bound 2D texture from its level 0 pixels.
void UploadMipmaps(const std::vector<uint8_t>& rgba, int w, int h);

}  // namespace hollowfen
