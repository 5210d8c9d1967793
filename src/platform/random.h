#pragma once
// The one seedable random generator of the game. Worlds are rebuilt from a saved
// seed, so the sequence must be identical on every machine and library version:
// the algorithm is written out here instead of borrowed from <random>, whose
// distributions are not specified bit for bit.
//
// Algorithm: PCG32 (XSH-RR variant, O'Neill 2014): 64-bit LCG state,
// 32-bit output.
//   step:   state = state * 6364136223846793005 + inc
//   output: from the old state, xorshifted = ((old >> 18) ^ old) >> 27,
//           rot = old >> 59, result = rotr32(xorshifted, rot)
//   inc is odd; InitState always uses the default 1442695040888963407.
// Seeding (the reference srandom procedure with the default stream):
//   state = 0; inc = 1442695040888963407; step; state += uint64(uint32(seed)); step
// The engine starts as if InitState(0) had been called; the game itself seeds
// it from the operating system's entropy at start (SeedFromEntropy) unless a
// run asks for a fixed seed.
//
// Draws:
//   Range(int min, int max)     uniform in [min, max), min when max <= min,
//                               unbiased (Lemire's multiply-and-reject on the
//                               32-bit span), exactly one NextUInt unless rejected
//   Value()                     (NextUInt() >> 8) / 16777215, in [0, 1] inclusive
//   Range(float min, float max) min + (max - min) * Value(), both ends reachable
//   InsideUnitCircle()          pairs of Value draws (x then y) mapped to [-1, 1],
//                               rejected until x*x + y*y <= 1
//   OnUnitSphere()              two Value draws: z in [-1, 1], then the azimuth
//
// All state is static and shared; there is no locking (main thread only).
#include <cstdint>

#include <glm/glm.hpp>

namespace hollowfen {

class Random {
 public:
  struct State {
    uint64_t state;
    uint64_t inc;
  };

  static void InitState(int seed);
  // Fresh state and stream from the operating system's entropy (the clock and
  // the process id when the system has none).
  static void SeedFromEntropy();
  static uint32_t NextUInt();
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float Value();
  static glm::vec2 InsideUnitCircle();
  static glm::vec3 OnUnitSphere();

  static State GetState();
  static void SetState(State state);  // inc is forced odd

 private:
  static State state_;
};

}  // namespace hollowfen
