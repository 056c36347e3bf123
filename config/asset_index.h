#pragma once
// The perfect-hash index over the file table's keys, shared by the build-time packer
// (which chooses the seeds) and the lookup (which follows them): one hash of the key
// picks a bucket, the bucket's seed places the key in its own slot.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dad::config {

// FNV-1a, 64 bits; its high half chooses the bucket.
constexpr std::uint64_t assetKeyHash(std::string_view key) {
  std::uint64_t h = 14695981039346656037ULL;
  for (char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

constexpr std::size_t assetBucket(std::uint64_t hash, std::size_t buckets) {
  return static_cast<std::size_t>((hash >> 32) % buckets);
}

// The bucket's seed mixed into the key's hash (the finaliser of MurmurHash3), so the
// slot does not depend on the bits that chose the bucket.
constexpr std::size_t assetSlot(std::uint64_t hash, std::uint32_t seed, std::size_t slots) {
  std::uint64_t h = hash ^ (seed * 0x9e3779b97f4a7c15ULL);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return static_cast<std::size_t>(h % slots);
}

struct AssetIndex {
  std::vector<std::uint32_t> seeds;  // one per bucket
  std::vector<std::uint32_t> slots;  // entry number + 1, or 0 for an empty slot
};

// Seeds that give every key a slot of its own; nothing for duplicate keys (or keys whose
// 64-bit hashes collide, which no seed can separate).
std::optional<AssetIndex> buildAssetIndex(const std::vector<std::string>& keys);

}  // namespace dad::config
