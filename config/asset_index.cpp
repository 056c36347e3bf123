/*
 * Builds a table in which one probe finds a key. Keys are hashed and grouped into buckets, then
 * each bucket tries seeds from 0 upwards until its keys all land on free, distinct slots. Lookups
 * must use the same hash functions and table sizes, or they probe the wrong slot.
 */
#include "config/asset_index.h"

#include <algorithm>
#include <numeric>

namespace dad::config {
namespace {

// Enough tries that a table at half load never runs out; past them two keys share their
// whole hash.
constexpr std::uint32_t kMaxSeed = 1U << 20;

// Slots are collected in taken first and written once every member fits, so a failed seed leaves
// the table untouched for the next try.
bool placeBucket(const std::vector<std::uint64_t>& hashes, const std::vector<std::size_t>& members,
                 std::uint32_t seed, std::vector<std::uint32_t>& slots) {
  std::vector<std::size_t> taken;
  for (std::size_t k : members) {
    const std::size_t slot = assetSlot(hashes[k], seed, slots.size());
    if (slots[slot] != 0 || std::find(taken.begin(), taken.end(), slot) != taken.end()) return false;
    taken.push_back(slot);
  }
  for (std::size_t i = 0; i < members.size(); ++i) slots[taken[i]] = static_cast<std::uint32_t>(members[i] + 1);
  return true;
}

// Takes the keys by value because sorting must not disturb the caller's order, which the entry
// numbers follow.
bool hasDuplicate(std::vector<std::string> keys) {
  std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

}  // namespace

std::optional<AssetIndex> buildAssetIndex(const std::vector<std::string>& keys) {
  if (hasDuplicate(keys)) return std::nullopt;
  const std::size_t n = keys.size();
  // Ten keys give 6 seeds and 21 slots. The + 1 keeps both sizes above zero, as they are used as
  // divisors.
  AssetIndex index{std::vector<std::uint32_t>(n / 2 + 1, 0), std::vector<std::uint32_t>(2 * n + 1, 0)};
  std::vector<std::uint64_t> hashes;
  for (const auto& key : keys) hashes.push_back(assetKeyHash(key));
  std::vector<std::vector<std::size_t>> buckets(index.seeds.size());
  for (std::size_t k = 0; k < n; ++k) buckets[assetBucket(hashes[k], buckets.size())].push_back(k);
  // The fullest buckets first, while most slots are still free.
  std::vector<std::size_t> order(buckets.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });
  for (std::size_t b : order) {
    // The order is by falling size, so only empty buckets remain; their seeds stay 0.
    if (buckets[b].empty()) break;
    std::uint32_t seed = 0;
    while (seed < kMaxSeed && !placeBucket(hashes, buckets[b], seed, index.slots)) ++seed;
    if (seed == kMaxSeed) return std::nullopt;
    index.seeds[b] = seed;
  }
  return index;
}

}  // namespace dad::config
