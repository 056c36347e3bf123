/*
 * Looks up a compiled-in file through the perfect-hash index and decompresses it on request.
 */
#include "config/embedded_assets.h"

#include <brotli/decode.h>

#include "config/asset_index.h"

namespace dad::config {

// An absent key still hashes to some slot, possibly an occupied one, so only the final key
// comparison decides. Empty tables are turned away first, since their sizes are divisors.
const EmbeddedAsset* findAsset(const EmbeddedAssetTable& table, std::string_view key) {
  if (table.entries.empty() || table.seeds.empty() || table.slots.empty()) return nullptr;
  const std::uint64_t hash = assetKeyHash(key);
  const std::uint32_t seed = table.seeds[assetBucket(hash, table.seeds.size())];
  const std::uint32_t entry = table.slots[assetSlot(hash, seed, table.slots.size())];
  // Slots hold the entry number plus one: 0 means empty, 3 means entries[2].
  if (entry == 0 || entry > table.entries.size()) return nullptr;
  const EmbeddedAsset& asset = table.entries[entry - 1];
  return asset.key == key ? &asset : nullptr;
}

std::optional<std::string> AssetProvider::get(std::string_view key) const {
  const EmbeddedAsset* asset = findAsset(table_, key);
  if (!asset) return std::nullopt;
  std::string out(asset->size, '\0');
  // Passed in as the buffer's capacity and changed by the decoder to the bytes written, hence the
  // second check below.
  std::size_t written = out.size();
  const auto result = BrotliDecoderDecompress(asset->compressed.size(),
                                              reinterpret_cast<const std::uint8_t*>(asset->compressed.data()),
                                              &written, reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || written != asset->size) return std::nullopt;
  return out;
}

}  // namespace dad::config
