#include "save/ordered_map.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace hollowfen {
namespace {

using IntMap = OrderedMap<int32_t, std::string>;

IntMap WithKeys(const std::vector<int32_t>& keys) {
  IntMap map;
  for (int32_t k : keys) map.set(k, "v" + std::to_string(k));
  return map;
}

TEST(OrderedMap, NewKeyTakesTheFreedPlace) {
  IntMap map = WithKeys({0, 1, 2, 3, 4});
  map.erase(2);
  map.set(7, "seven");
  EXPECT_EQ(map.keys(), (std::vector<int32_t>{0, 1, 7, 3, 4}));
  EXPECT_EQ(map.size(), 5u);
}

TEST(OrderedMap, LastFreedIsFirstReusedThenAppends) {
  IntMap map = WithKeys({0, 1, 2, 3, 4, 5});
  map.erase(1);
  map.erase(3);
  map.erase(4);
  map.set(10, "a");  // place of 4
  map.set(11, "b");  // place of 3
  map.set(12, "c");  // place of 1
  map.set(13, "d");  // no freed place left: end
  EXPECT_EQ(map.keys(), (std::vector<int32_t>{0, 12, 2, 11, 10, 5, 13}));

  // An erased key that comes back is a new key like any other.
  map.erase(0);
  map.set(2, "replaced");
  map.set(0, "back");
  EXPECT_EQ(map.keys(), (std::vector<int32_t>{0, 12, 2, 11, 10, 5, 13}));
}

TEST(OrderedMap, ReplaceKeepsPlaceAndValueIsVisible) {
  IntMap map = WithKeys({5, 6, 7});
  map.set(5, "new");
  EXPECT_EQ(map.keys(), (std::vector<int32_t>{5, 6, 7}));
  ASSERT_NE(map.find(5), nullptr);
  EXPECT_EQ(*map.find(5), "new");
  EXPECT_EQ(map.find(8), nullptr);
  EXPECT_FALSE(map.erase(8));
  EXPECT_TRUE(map.contains(6));

  std::vector<std::string> values;
  map.for_each([&](int32_t, std::string& v) { values.push_back(v); });
  EXPECT_EQ(values, (std::vector<std::string>{"new", "v6", "v7"}));
}

// The change counter is written to save files; it counts every add, replace,
// removal and clear that changed something.
TEST(OrderedMap, VersionCountsChanges) {
  IntMap map;
  map.clear();
  EXPECT_EQ(map.version(), 0);
  map.set(1, "a");
  map.set(2, "b");
  EXPECT_EQ(map.version(), 2);
  map.set(1, "c");
  EXPECT_EQ(map.version(), 3);
  map.erase(1);
  EXPECT_EQ(map.version(), 4);
  map.erase(1);
  EXPECT_EQ(map.version(), 4);
  map.clear();
  EXPECT_EQ(map.version(), 5);
  EXPECT_TRUE(map.empty());
  map.set_version(40);
  map.set(9, "x");
  EXPECT_EQ(map.version(), 41);
}

TEST(OrderedMap, CapacityGrowsAlongThePrimeSteps) {
  IntMap map;
  EXPECT_EQ(map.capacity(), 0);
  std::vector<int32_t> seen;
  for (int32_t k = 0; k < 40; ++k) {
    map.set(k, "");
    if (seen.empty() || seen.back() != map.capacity()) seen.push_back(map.capacity());
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 7, 17, 37, 89}));

  // Freed places are reused before the map grows; clearing keeps the buckets.
  IntMap small = WithKeys({0, 1, 2});
  small.erase(1);
  small.set(5, "");
  EXPECT_EQ(small.capacity(), 3);
  small.clear();
  EXPECT_EQ(small.capacity(), 3);

  IntMap loaded;
  loaded.reserve_from_file(17);
  for (int32_t k = 0; k < 17; ++k) loaded.set(k, "");
  EXPECT_EQ(loaded.capacity(), 17);
  loaded.set(17, "");
  EXPECT_EQ(loaded.capacity(), 37);
}

TEST(OrderedMap, NextCapacity) {
  struct Case {
    int32_t n, expected;
  };
  const Case cases[] = {
      {0, 3},
      {3, 3},
      {4, 7},
      {14, 17},
      {34, 37},
      {1104, 1327},
      {7199369, 7199369},
      {7199370, 7199371},    // past the table: next odd prime
      {7200490, 7200511},    // 7200493 is prime but 7200492 is a multiple of 101
      {14398738, 14398753},  // the step after the last table entry
  };
  for (const Case& c : cases) EXPECT_EQ(ordered_map_detail::NextCapacity(c.n), c.expected) << "n = " << c.n;
}

}  // namespace
}  // namespace hollowfen
