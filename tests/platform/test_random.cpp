/*
 * Pins down the static random generator: its raw 32-bit output, then the integer, float, circle
 * and sphere draws built on it. The tests share one process-wide state, so each sets a seed or a
 * state before it draws and does not depend on the order tests run in. Two tests compare exact
 * numbers, others save and restore the state to replay draws, and the rest check ranges and
 * averages over many samples from a fixed seed, which makes their outcome repeatable.
 */
#include "platform/random.h"

#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace hollowfen {
namespace {

// Takes values from the shared generator, so the state moves on by `count` steps and the next call
// continues from there.
std::vector<uint32_t> Draw(int count) {
  std::vector<uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(Random::NextUInt());
  return out;
}

// The published PCG32 reference run (seed 42, stream 54), reproduced through the
// public state so the generator itself is checked, not only our seeding.
TEST(Random, MatchesReferencePcg32Sequence) {
  // The second member is the increment: (54 << 1) | 1 = 109, odd as PCG requires. Seeding then
  // steps once from state 0, adds the seed 42 and steps again; both outputs are discarded before
  // the six compared ones.
  Random::SetState({0, (54u << 1u) | 1u});
  Random::NextUInt();
  Random::State s = Random::GetState();
  s.state += 42u;
  Random::SetState(s);
  Random::NextUInt();
  EXPECT_EQ(Draw(6),
            (std::vector<uint32_t>{0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu}));
}

// Saved worlds depend on these exact numbers: a change here regenerates every island differently.
TEST(Random, SeededSequencesAreFixed) {
  Random::InitState(12345);
  EXPECT_EQ(Draw(5), (std::vector<uint32_t>{1411482639u, 3165192603u, 3360792183u, 2433038347u, 628889468u}));
  Random::InitState(0);
  EXPECT_EQ(Draw(3), (std::vector<uint32_t>{3894649422u, 2055130073u, 2315086854u}));
  Random::InitState(-1);  // negative seeds enter as their 32-bit pattern
  EXPECT_EQ(Draw(3), (std::vector<uint32_t>{1690806306u, 1175666736u, 601713809u}));
  Random::InitState(12345);
  std::vector<int> ints;
  // The bounds scale the raw draw instead of taking a remainder: 1411482639 * 100 / 2^32 is 32.86,
  // giving 32, where a modulo would give 39.
  for (int i = 0; i < 8; ++i) ints.push_back(Random::Range(0, 100));
  EXPECT_EQ(ints, (std::vector<int>{32, 73, 78, 56, 14, 87, 56, 58}));
}

TEST(Random, ReseedAndSetStateReproduce) {
  Random::InitState(777);
  const auto first = Draw(50);
  Random::InitState(777);
  EXPECT_EQ(Draw(50), first);

  const Random::State saved = Random::GetState();
  const auto next = Draw(20);
  Random::SetState(saved);
  EXPECT_EQ(Draw(20), next);

  Random::InitState(778);
  EXPECT_NE(Draw(50), first);
}

TEST(Random, IntRangeExcludesUpperBound) {
  Random::InitState(1);
  struct Case {
    int min, max;
  };
  for (const Case c : {Case{0, 2}, Case{-3, 2}, Case{10, 13}, Case{-7, -5}}) {
    std::array<int, 8> seen{};
    for (int i = 0; i < 2000; ++i) {
      const int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      // The offset from min is the index; the widest case, -3 to 2, spans 5 values and fits the 8
      // slots.
      ++seen[static_cast<size_t>(v - c.min)];
    }
    for (int v = 0; v < c.max - c.min; ++v) EXPECT_GT(seen[static_cast<size_t>(v)], 0) << c.min + v;
  }
}

TEST(Random, IntRangeEdges) {
  Random::InitState(2);
  // An empty or reversed range returns min.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 4), 5);
  EXPECT_EQ(Random::Range(-2, -1), -2);
  // The full int span does not overflow.
  bool negative = false, positive = false;
  for (int i = 0; i < 64; ++i) {
    const int v = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, IntRangeIsUnbiasedForLargeSpans) {
  // Span 3 * 2^30: a plain modulo would put half the draws in the lowest third.
  Random::InitState(3);
  // The lowest third ends at INT_MIN + 2^30 = -2^30. With 30000 draws the standard deviation of
  // the share is about 0.003, well inside the 0.015 tolerance.
  const int draws = 30000;
  int low_third = 0;
  for (int i = 0; i < draws; ++i) low_third += Random::Range(INT_MIN, 1 << 30) < -(1 << 30) ? 1 : 0;
  EXPECT_NEAR(static_cast<double>(low_third) / draws, 1.0 / 3.0, 0.015);
}

TEST(Random, FloatDrawsStayInsideClosedBounds) {
  Random::InitState(4);
  float lowest = 1.0f, highest = 0.0f;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    const float r = Random::Range(-2.5f, 4.0f);
    ASSERT_GE(r, -2.5f);
    ASSERT_LE(r, 4.0f);
  }
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, ValueReachesBothEnds) {
  // (x >> 8) / (2^24 - 1): the extreme outputs map exactly onto 0 and 1.
  EXPECT_EQ(static_cast<float>(0xFFFFFFFFu >> 8u) / 16777215.0f, 1.0f);
  Random::InitState(5);
  for (int i = 0; i < 1000; ++i) {
    const Random::State before = Random::GetState();
    const uint32_t raw = Random::NextUInt();
    // Rewinds so that Value() consumes the same raw output just read.
    Random::SetState(before);
    EXPECT_EQ(Random::Value(), static_cast<float>(raw >> 8u) / 16777215.0f);
  }
}

TEST(Random, CircleAndSphereSamples) {
  Random::InitState(6);
  glm::vec3 sphere_sum(0.0f);
  glm::vec2 circle_sum(0.0f);
  const int draws = 5000;
  for (int i = 0; i < draws; ++i) {
    const glm::vec2 c = Random::InsideUnitCircle();
    ASSERT_LE(glm::dot(c, c), 1.0f);
    circle_sum += c;
    const glm::vec3 s = Random::OnUnitSphere();
    ASSERT_NEAR(glm::length(s), 1.0f, 1e-5f);
    sphere_sum += s;
  }
  // Centred: no axis is favoured.
  EXPECT_LT(glm::length(circle_sum / float(draws)), 0.05f);
  EXPECT_LT(glm::length(sphere_sum / float(draws)), 0.05f);
}

}  // namespace
}  // namespace hollowfen
