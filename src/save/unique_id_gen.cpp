/*
 * Builds random alphanumeric ids from two kinds of draw: first the length, then one table index
 * per character.
 */
#include "save/unique_id_gen.h"

#include "platform/random.h"

namespace hollowfen {
namespace {
constexpr char kIdChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kIdCharCount = 62;
// The extra one is the string literal's terminating null, which is never drawn.
static_assert(sizeof(kIdChars) == kIdCharCount + 1);
}  // namespace

std::string GenerateUniqueID(int min, int max) {
  const int length = Random::Range(min, max);
  std::string id;
  id.reserve(length > 0 ? length : 0);
  for (int i = 0; i < length; ++i) id += kIdChars[Random::Range(0, kIdCharCount)];
  return id;
}

}  // namespace hollowfen
