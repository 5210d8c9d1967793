/*
 * Turns positions and rotations into bracketed text and reads the system clock into the tick count
 * that the save format uses. Both ToString methods go through ListText, which formats each number
 * with FloatText.
 */
#include "save/player_records.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <initializer_list>

namespace hollowfen {
namespace {

// Shortest text that reads back to the same float: "1", "2.5", "-3".
std::string FloatText(float f) {
  char buf[32];
  // to_chars writes no terminating zero, so the string ends at res.ptr.
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, res.ptr);
}

std::string ListText(std::initializer_list<float> values) {
  std::string out = "[";
  bool first = true;
  for (float v : values) {
    if (!first) out += ", ";
    out += FloatText(v);
    first = false;
  }
  return out + "]";
}

// Ticks (100 ns) from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr int64_t kTicksPerSecond = 10000000LL;
constexpr int32_t kKindLocal = 2;

}  // namespace

std::string Vector3Data::ToString() const { return ListText({x, y, z}); }

std::string QuaternionData::ToString() const { return ListText({x, y, z, w}); }

DateTime DateTime::Now() {
  using namespace std::chrono;
  const auto since_epoch = system_clock::now().time_since_epoch();
  const int64_t utc_ticks = duration_cast<duration<int64_t, std::ratio<1, kTicksPerSecond>>>(since_epoch).count();
  const std::time_t secs = static_cast<std::time_t>(duration_cast<seconds>(since_epoch).count());
  std::tm local{};
  localtime_r(&secs, &local);
  // The save carries the wall clock of the player's zone, not UTC.
  const int64_t offset_ticks = static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond;
  // For a zone two hours ahead of UTC, tm_gmtoff is 7200 and 72000000000 ticks are added.
  // Fractions of a second survive because utc_ticks is not built from `secs`.
  return DateTime{kUnixEpochTicks + utc_ticks + offset_ticks, kKindLocal};
}

}  // namespace hollowfen
