#include "editor/state/canvas/row_hashes.h"

#include <algorithm>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace dad {

RowHashes rowHashesOf(const Pixels& bytes, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  RowHashes rows(static_cast<std::size_t>(height));
  Pixels padded;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const std::size_t at = y * w;
    if (at + w <= bytes.size()) {
      rows[y] = XXH3_64bits(bytes.data() + at, w);
      continue;
    }
    // A short buffer: the row as shown, zeros where the buffer ends.
    padded.assign(w, 0);
    if (at < bytes.size()) std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), padded.begin());
    rows[y] = XXH3_64bits(padded.data(), w);
  }
  return rows;
}

std::optional<RowSpan> changedRows(const RowHashes& before, const RowHashes& after) {
  if (before.size() != after.size())
    return after.empty() ? std::nullopt : std::optional<RowSpan>(RowSpan{0, static_cast<int>(after.size()) - 1});
  std::size_t first = 0;
  while (first < after.size() && before[first] == after[first]) ++first;
  if (first == after.size()) return std::nullopt;
  std::size_t last = after.size() - 1;
  while (before[last] == after[last]) --last;
  return RowSpan{static_cast<int>(first), static_cast<int>(last)};
}

RowSpan unionRows(const RowSpan& a, const RowSpan& b) {
  return {std::min(a.first, b.first), std::max(a.last, b.last)};
}

}  // namespace dad
