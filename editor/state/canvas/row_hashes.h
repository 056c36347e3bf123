#pragma once
// One hash per canvas row of a cel image: what the render cache keeps of an image in
// place of a copy of its bytes, to tell that a cel was written in place and which rows
// of the frames showing it need compositing again.

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/core/raster/indexed_image.h"

namespace dad {

using RowHashes = std::vector<std::uint64_t>;

// Rows first..last, inclusive.
struct RowSpan {
  int first = 0;
  int last = 0;
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// The rows of a width x height canvas; bytes past the buffer's end count as 0 and bytes
// past the canvas are not looked at, as neither is shown.
RowHashes rowHashesOf(const Pixels& bytes, int width, int height);
// The span of rows whose hashes differ; nothing when all agree. Lists of different
// lengths differ everywhere.
std::optional<RowSpan> changedRows(const RowHashes& before, const RowHashes& after);
RowSpan unionRows(const RowSpan& a, const RowSpan& b);

}  // namespace dad
