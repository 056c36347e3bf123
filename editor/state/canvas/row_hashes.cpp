/*
 * Reduces an image to one 64-bit hash per band of rows, so that a later state can be compared
 * without keeping the bytes. Comparing two hash lists gives a single span from the first differing
 * band to the last, including any unchanged bands between them.
 */
#include "editor/state/canvas/row_hashes.h"

#include <algorithm>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace dad {

RowHashes rowHashesOf(const Pixels& bytes, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  const auto band = static_cast<std::size_t>(kRowsPerHash);
  // Rounds up so a partial band gets a hash too: 10 rows give (10 + 3) / 4 = 3 bands, the last
  // covering rows 8 and 9.
  RowHashes hashes((h + band - 1) / band);
  Pixels padded;
  for (std::size_t i = 0; i < hashes.size(); ++i) {
    const std::size_t at = i * band * w;
    const std::size_t n = (std::min(h, (i + 1) * band) - i * band) * w;
    if (at + n <= bytes.size()) {
      hashes[i] = XXH3_64bits(bytes.data() + at, n);
      continue;
    }
    // A short buffer: the rows as shown, zeros where the buffer ends.
    padded.assign(n, 0);
    if (at < bytes.size()) std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), padded.begin());
    hashes[i] = XXH3_64bits(padded.data(), n);
  }
  return hashes;
}

std::optional<RowSpan> changedRows(const RowHashes& before, const RowHashes& after) {
  auto rows = [](std::size_t first, std::size_t last) {
    return RowSpan{static_cast<int>(first) * kRowsPerHash, static_cast<int>(last + 1) * kRowsPerHash - 1};
  };
  if (before.size() != after.size())
    return after.empty() ? std::nullopt : std::optional<RowSpan>(rows(0, after.size() - 1));
  std::size_t first = 0;
  while (first < after.size() && before[first] == after[first]) ++first;
  if (first == after.size()) return std::nullopt;
  // This scan needs no lower bound: the band at first is known to differ, so it stops there at the
  // latest.
  std::size_t last = after.size() - 1;
  while (before[last] == after[last]) --last;
  return rows(first, last);
}

RowSpan unionRows(const RowSpan& a, const RowSpan& b) {
  return {std::min(a.first, b.first), std::max(a.last, b.last)};
}

}  // namespace dad
