#pragma once
// Keyboard key names: SDL's names ("W", "Space", "Left Shift", "Keypad 1").
// Comparison ignores case; a few long spellings people write ("Left Control",
// "Up Arrow", "Enter") are accepted for SDL's short ones.
#include <string>
#include <string_view>

namespace hollowfen {

class KeyNames {
 public:
  // The spelling keys are stored and compared by: lower case, aliases
  // resolved. Names outside the known list pass through (lower-cased), so a
  // backend key we did not list still works.
  static std::string Normalize(std::string_view name);
  // A key of the list (what input scripts may name).
  static bool IsKnown(std::string_view name);
};

}  // namespace hollowfen
