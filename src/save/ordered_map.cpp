#include "save/ordered_map.h"

#include <array>
#include <limits>

namespace hollowfen::ordered_map_detail {
namespace {

// The bucket counts the save file's dictionaries take as they grow; files carry
// them, so ours must walk the same steps.
constexpr std::array<int32_t, 72> kPrimes = {
    3,      7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
    131,    163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
    1327,   1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,  14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
    108631, 130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
    968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

// Sizes whose predecessor is a multiple of this are skipped: the dictionaries'
// rehash step would then cycle through too few buckets.
constexpr int64_t kHashPrime = 101;

bool IsOddPrime(int64_t candidate) {
  if ((candidate & 1) == 0) return false;
  for (int64_t divisor = 3; divisor * divisor <= candidate; divisor += 2)
    if (candidate % divisor == 0) return false;
  return true;
}

}  // namespace

int32_t NextCapacity(int32_t n) {
  for (int32_t prime : kPrimes)
    if (prime >= n) return prime;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  for (int64_t candidate = n | 1; candidate < kMax; candidate += 2)
    if (IsOddPrime(candidate) && (candidate - 1) % kHashPrime != 0) return static_cast<int32_t>(candidate);
  return n;
}

}  // namespace hollowfen::ordered_map_detail
