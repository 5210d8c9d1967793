#pragma once
// Text the .NET side of a save file can hold: well-formed UTF-8 (no overlong
// forms, no surrogate halves, nothing above U+10FFFF). Its reader refuses a
// file with anything else, so neither do we read nor write such a string.
#include <string_view>

namespace hollowfen {

// The offset of the first byte that is not part of a well-formed sequence, or
// npos when the whole text is well formed.
inline std::size_t FirstInvalidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The lead byte sets the length and the range of the second byte.
    int more = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) lo = 0xA0;  // overlong
      if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) lo = 0x90;  // overlong
      if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
      return i;
    }
    if (n - i <= static_cast<std::size_t>(more)) return i;
    if (p[i + 1] < lo || p[i + 1] > hi) return i;
    for (int k = 2; k <= more; ++k)
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return i;
    i += static_cast<std::size_t>(more) + 1;
  }
  return std::string_view::npos;
}

inline bool IsValidUtf8(std::string_view s) { return FirstInvalidUtf8(s) == std::string_view::npos; }

}  // namespace hollowfen
