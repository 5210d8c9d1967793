#include "platform/random.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <numbers>

namespace hollowfen {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kDefaultIncrement = 1442695040888963407ULL;

constexpr void Step(Random::State& s) { s.state = s.state * kMultiplier + s.inc; }

constexpr Random::State Seeded(int seed) {
  Random::State s{0, kDefaultIncrement};
  Step(s);
  s.state += static_cast<uint64_t>(static_cast<uint32_t>(seed));
  Step(s);
  return s;
}

}  // namespace

// Computed at compile time, so any static initialiser that draws sees a seeded generator.
Random::State Random::state_ = Seeded(0);

void Random::InitState(int seed) { state_ = Seeded(seed); }

void Random::SeedFromEntropy() {
  uint64_t words[2] = {0, 0};
  auto* bytes = reinterpret_cast<unsigned char*>(words);
  size_t got = 0;
  while (got < sizeof words) {
    const ssize_t n = ::getrandom(bytes + got, sizeof words - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < sizeof words) {
    // No entropy source: the clock and the process id still differ per run.
    words[0] ^= static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    words[1] ^= static_cast<uint64_t>(::getpid()) * kMultiplier;
  }
  SetState({words[0], words[1]});
  NextUInt();  // the first output of a raw state is only a shuffle of it
}

uint32_t Random::NextUInt() {
  const uint64_t old = state_.state;
  Step(state_);
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The span fits in 32 bits even for Range(INT_MIN, INT_MAX).
  const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
  uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
  auto low = static_cast<uint32_t>(m);
  if (low < span) {
    const uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<uint64_t>(NextUInt()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  // Wrapping unsigned add, then back: well defined in C++20.
  return static_cast<int>(static_cast<uint32_t>(min) + static_cast<uint32_t>(m >> 32u));
}

float Random::Value() { return static_cast<float>(NextUInt() >> 8u) / 16777215.0f; }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

glm::vec2 Random::InsideUnitCircle() {
  for (;;) {
    const float x = Value() * 2.0f - 1.0f;
    const float y = Value() * 2.0f - 1.0f;
    if (x * x + y * y <= 1.0f) return {x, y};
  }
}

glm::vec3 Random::OnUnitSphere() {
  // Uniform on the sphere: z uniform in [-1, 1] (Archimedes), azimuth uniform.
  const float z = Value() * 2.0f - 1.0f;
  const float azimuth = Value() * 2.0f * std::numbers::pi_v<float>;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(azimuth), r * std::sin(azimuth), z};
}

Random::State Random::GetState() { return state_; }

void Random::SetState(State state) {
  state.inc |= 1u;  // an even increment would halve the period
  state_ = state;
}

}  // namespace hollowfen
