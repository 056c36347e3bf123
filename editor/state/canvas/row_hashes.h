#pragma once
// One hash per band of canvas rows of a cel image: what the render cache keeps of an
// image in place of a copy of its bytes (a hundredth of them at 200 pixels a row), to
// tell that a cel was written in place and which rows of the frames showing it need
// compositing again.

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/core/raster/indexed_image.h"

namespace dad {

using RowHashes = std::vector<std::uint64_t>;
inline constexpr int kRowsPerHash = 4;

// Rows first..last, inclusive; last may lie past the canvas's last row.
struct RowSpan {
  int first = 0;
  int last = 0;
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// The bands of a width x height canvas, kRowsPerHash rows each (the last one may be
// shorter); bytes past the buffer's end count as 0 and bytes past the canvas are not
// looked at, as neither is shown.
RowHashes rowHashesOf(const Pixels& bytes, int width, int height);
// The rows of the bands whose hashes differ; nothing when all agree. Lists of different
// lengths differ everywhere.
std::optional<RowSpan> changedRows(const RowHashes& before, const RowHashes& after);
RowSpan unionRows(const RowSpan& a, const RowSpan& b);

}  // namespace dad
