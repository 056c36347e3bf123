#pragma once
// The files compiled into the program: fonts, icons and the licence list, each stored as
// one brotli stream under its URL path ("/assets/icons/pencil.svg",
// "/assets/geist-latin-wght-normal.woff2"). The packer in
// tools/ writes the table at build time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dad::config {

struct EmbeddedAsset {
  std::string_view key;
  std::string_view compressed;
  std::size_t size = 0;  // of the file itself
};

struct EmbeddedAssetTable {
  std::span<const EmbeddedAsset> entries;  // in the order the build lists them
  std::span<const std::uint32_t> seeds;    // the index, see asset_index.h
  std::span<const std::uint32_t> slots;
};

// The table built with the program (library dad_assets).
const EmbeddedAssetTable& embeddedAssetTable();

// The entry stored under exactly this key (letter case included), or null.
const EmbeddedAsset* findAsset(const EmbeddedAssetTable& table, std::string_view key);

// The table behind lookups that answer a file's own bytes.
class AssetProvider {
 public:
  explicit AssetProvider(EmbeddedAssetTable table) : table_(table) {}

  // The decompressed file; nothing when the key is absent or its value does not
  // decompress to the recorded size. Nothing is cached: each call decompresses again.
  std::optional<std::string> get(std::string_view key) const;
  // Every entry, compressed, in table order.
  std::span<const EmbeddedAsset> list() const { return table_.entries; }

 private:
  EmbeddedAssetTable table_;  // views of data that outlives the provider
};

}  // namespace dad::config
