/*
 * Halves an RGBA picture repeatedly down to 1x1 and uploads the results as texture levels.
 * UploadMipmaps recomputes each level's size, so its halving must match the one in
 * DownsampleLevels.
 */
#include "backend/sdl/gl_mipmaps.h"

#include <algorithm>

#include "backend/sdl/gl_api.h"

namespace hollowfen {

std::vector<std::vector<uint8_t>> DownsampleLevels(const std::vector<uint8_t>& rgba, int w, int h) {
  std::vector<std::vector<uint8_t>> levels;
  const std::vector<uint8_t>* src = &rgba;
  while (w > 1 || h > 1) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    std::vector<uint8_t> dst(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
    for (int y = 0; y < nh; ++y) {
      // The clamp matters once a side is 1: both rows are then row 0, counted twice. An odd side
      // loses its last line, as 5 halves to 2 and reads 0 to 3.
      const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
      for (int x = 0; x < nw; ++x) {
        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        for (int c = 0; c < 4; ++c) {
          auto at = [&](int px, int py) { return (*src)[(static_cast<size_t>(py) * w + px) * 4 + c]; };
          const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
          // Adding 2 rounds to nearest: a sum of 7 gives 2, not 1.
          dst[(static_cast<size_t>(y) * nw + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
        }
      }
    }
    levels.push_back(std::move(dst));
    // Taken anew after each push_back, which may move the vectors.
    src = &levels.back();
    w = nw;
    h = nh;
  }
  return levels;
}

void UploadMipmaps(const std::vector<uint8_t>& rgba, int w, int h) {
  const auto levels = DownsampleLevels(rgba, w, h);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (size_t i = 0; i < levels.size(); ++i) {
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 levels[i].data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace hollowfen
