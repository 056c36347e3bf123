/*
 * Exercises a map that keeps insertion order and can also place an entry at a chosen position.
 * Each test starts from the same four entries, changes them and compares the resulting order.
 * Where entries shift, a consistency pass also checks position and lookup against iteration, which
 * would expose an index left stale by the shift.
 */
#include "editor/core/values/ordered_map.h"

#include <gtest/gtest.h>

using namespace dad;

namespace {

using Keys = std::vector<std::string>;

// Values run from 0 in key order, so d holds 3, which the copy test relies on.
OrderedMap<int> abcd() {
  OrderedMap<int> map;
  int value = 0;
  for (const char* key : {"a", "b", "c", "d"}) map.set(key, value++);
  return map;
}

// Every key's position and value agree with where it stands in the iteration order.
void expectConsistent(const OrderedMap<int>& map) {
  std::size_t i = 0;
  for (const auto& entry : map) {
    EXPECT_EQ(map.position(entry.first), i) << entry.first;
    // Leaves this helper before the next line can dereference a missing entry.
    ASSERT_TRUE(map.find(entry.first));
    EXPECT_EQ(*map.find(entry.first), entry.second) << entry.first;
    ++i;
  }
}

}  // namespace

TEST(OrderedMapTest, PositionFollowsErasures) {
  auto map = abcd();
  EXPECT_EQ(map.position("c"), 2u);
  EXPECT_EQ(map.position("x"), std::nullopt);
  map.erase("a");
  EXPECT_EQ(map.position("c"), 1u);
  map.set("a", 9);
  EXPECT_EQ(map.position("a"), 3u) << "erased and set again: appended";
}

TEST(OrderedMapTest, InsertPutsAnEntryAtAPosition) {
  struct Case {
    const char* what;
    std::size_t pos;
    std::string key;
    Keys expected;
  };
  const std::vector<Case> cases = {
      {"front", 0, "x", {"x", "a", "b", "c", "d"}},
      {"middle", 2, "x", {"a", "b", "x", "c", "d"}},
      {"end", 4, "x", {"a", "b", "c", "d", "x"}},
      {"past the end appends", 99, "x", {"a", "b", "c", "d", "x"}},
      {"an existing key moves forward", 0, "c", {"c", "a", "b", "d"}},
      {"an existing key moves back", 2, "a", {"b", "c", "a", "d"}},
      {"an existing key kept in place", 1, "b", {"a", "b", "c", "d"}},
  };
  for (const auto& c : cases) {
    auto map = abcd();
    // For an existing key the position counts in the order without that key: taking out a leaves
    // b, c, d, and inserting it at 2 gives b, c, a, d.
    map.insert(c.pos, c.key, 42);
    EXPECT_EQ(map.keys(), c.expected) << c.what;
    EXPECT_EQ(*map.find(c.key), 42) << c.what;
    EXPECT_EQ(map.size(), c.expected.size()) << c.what;
    expectConsistent(map);
  }
}

TEST(OrderedMapTest, ErasedEntriesGoBackWhereTheyStoodLowestFirst) {
  auto map = abcd();
  const auto original = map.keys();
  std::vector<std::pair<std::size_t, std::string>> gone;
  // Positions are read before anything is erased: a 0, c 2, d 3. Going back lowest first, each
  // insert finds all earlier entries already in place, so the old positions still fit.
  for (const char* key : {"a", "c", "d"}) gone.emplace_back(*map.position(key), key);
  for (const auto& spot : gone) map.erase(spot.second);
  for (const auto& spot : gone) map.insert(spot.first, spot.second, 0);
  EXPECT_EQ(map.keys(), original);
  expectConsistent(map);
}

TEST(OrderedMapTest, InsertLeavesCopiesUntouched) {
  auto map = abcd();
  const auto copy = map;
  map.insert(1, "x", 7);
  // d already exists, so this takes the move path, while the line before adds a new key; neither
  // may reach the copy.
  map.insert(0, "d", 8);
  EXPECT_EQ(copy.keys(), (Keys{"a", "b", "c", "d"}));
  EXPECT_EQ(*copy.find("d"), 3);
  EXPECT_FALSE(copy.contains("x"));
  expectConsistent(copy);
  EXPECT_EQ(map.keys(), (Keys{"d", "a", "x", "b", "c"}));
  expectConsistent(map);
}
