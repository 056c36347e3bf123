/*
 * Turns masks, palette pixels and points into cell sets, run lists and bounding boxes, and
 * combines them. Most selectors pass a test to cellsWhere, which walks the canvas in row order;
 * the flood fill instead yields cells in the order it reaches them. Set operations hash each cell
 * to one 64-bit key, so membership tests do not scan the lists. Both run-list decoders end in the
 * same integer decoder, which holds the range checks. Nothing here changes its input, and results
 * with nothing in them mostly come back as nullopt.
 */
#include "editor/core/model/selection_mask.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace dad {

namespace {

// Packs x into the high half and y into the low half. Going through 32-bit unsigned first keeps a
// negative y from spreading its sign bits over x: (-1, 2) becomes 0xFFFFFFFF00000002.
std::uint64_t cellKey(int x, int y) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
         static_cast<std::uint32_t>(y);
}

std::unordered_set<std::uint64_t> cellKeys(const CellSet& cells) {
  std::unordered_set<std::uint64_t> keys;
  keys.reserve(cells.size());
  for (const PixelPoint& c : cells) keys.insert(cellKey(c.x, c.y));
  return keys;
}

// Cells of the canvas for which `pick` holds, in row order.
template <typename Pick>
CellSet cellsWhere(int width, int height, Pick pick) {
  CellSet out;
  if (pixelCount(width, height) == 0) return out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (pick(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x)) {
        out.push_back({x, y});
      }
    }
  }
  return out;
}

std::uint8_t byteAt(const Pixels& buffer, std::size_t i) {
  return i < buffer.size() ? buffer[i] : 0;
}

// Converts the JSON entries to integers and leaves the fitting to decodeMaskRle. With 16 cells an
// entry of 1e300 is clamped to 17, which is still more than the room left, so the decoder refuses
// it.
template <typename Json>
std::optional<Pixels> decodeJsonRle(const Json& runs, std::size_t cellCount) {
  if (!runs.is_array()) return std::nullopt;
  std::vector<long long> values;
  values.reserve(runs.size());
  for (const auto& entry : runs) {
    if (!jsIsInteger(entry)) return std::nullopt;
    const double v = entry.template get<double>();
    if (v < 0) return std::nullopt;
    // A run above the cell count can never fit; clamp so the conversion stays defined.
    const double limit = static_cast<double>(cellCount) + 1;
    values.push_back(static_cast<long long>(std::min(v, limit)));
  }
  return decodeMaskRle(values, cellCount);
}

}  // namespace

// ---- masks and their run-length form -------------------------------------------

std::vector<long long> encodeMaskRle(const Pixels& mask) {
  // The list starts with an unselected run, so a mask whose first cell is selected begins with a
  // 0. The bytes 1, 1, 0 give {0, 2, 1}. A mask of three zeros gives {3}, which decodeMaskRle
  // turns into nothing.
  std::vector<long long> runs;
  bool selected = false;
  long long run = 0;
  for (std::uint8_t cell : mask) {
    if ((cell != 0) == selected) {
      ++run;
    } else {
      runs.push_back(run);
      selected = !selected;
      run = 1;
    }
  }
  if (run > 0) runs.push_back(run);
  return runs;
}

std::optional<Pixels> decodeMaskRle(const std::vector<long long>& runs, std::size_t cellCount) {
  Pixels mask(cellCount, 0);
  std::size_t at = 0;
  bool any = false;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const long long run = runs[i];
    // Compares with the room left rather than adding to `at`, so a huge run cannot overflow the
    // sum. Since `at` never passes cellCount, the subtraction cannot wrap either.
    if (run < 0 || static_cast<unsigned long long>(run) > cellCount - at) return std::nullopt;
    const auto len = static_cast<std::size_t>(run);
    // A zero-length run at an odd position does not count as a selection, so {0, 0, 4} over four
    // cells still gives nothing.
    if (i % 2 == 1 && len > 0) {
      std::fill_n(mask.begin() + static_cast<std::ptrdiff_t>(at), len, std::uint8_t{1});
      any = true;
    }
    at += len;
  }
  if (!any) return std::nullopt;
  return mask;
}

std::optional<Pixels> decodeMaskRle(const Json& runs, std::size_t cellCount) {
  return decodeJsonRle(runs, cellCount);
}

MaskRect maskBounds(ImageView mask) { return imageBounds(mask).value_or(MaskRect{}); }

std::optional<Pixels> offsetMask(ImageView mask, int newWidth, int newHeight, long long dx,
                                 long long dy) {
  const int width = mask.width, height = mask.height;
  const std::size_t count = pixelCount(newWidth, newHeight);
  if (count == 0 || pixelCount(width, height) == 0) return std::nullopt;
  Pixels out(count, 0);
  bool any = false;
  for (int y = 0; y < height; ++y) {
    // The target position is worked out in 64 bits because the offsets are 64-bit. Cells that land
    // outside the new canvas are dropped: with dx 2 and a new width of 4, column 1 moves to 3 and
    // column 2 is lost.
    const long long ny = y + dy;
    if (ny < 0 || ny >= newHeight) continue;
    for (int x = 0; x < width; ++x) {
      const long long nx = x + dx;
      if (nx < 0 || nx >= newWidth) continue;
      if (mask.at(x, y) == 0) continue;
      out[static_cast<std::size_t>(ny) * static_cast<std::size_t>(newWidth) +
          static_cast<std::size_t>(nx)] = 1;
      any = true;
    }
  }
  if (!any) return std::nullopt;
  return out;
}

CellSet maskToPointSet(ImageView buffer) {
  return cellsWhere(buffer.width, buffer.height, [&](std::size_t i) { return buffer[i] != 0; });
}

// ---- bounds of pixels ------------------------------------------------------------

std::optional<MaskRect> imageBounds(ImageView pixels, const Pixels* mask) {
  const int width = pixels.width, height = pixels.height;
  if (pixelCount(width, height) == 0) return std::nullopt;
  // The minimums start past the far edge and the maximums at -1, so the first hit sets all four,
  // and a maxX still below 0 after the loops means that nothing was found.
  int minX = width, minY = height, maxX = -1, maxY = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = pixels.indexOf(x, y);
      if (pixels[i] == 0) continue;
      if (mask && byteAt(*mask, i) == 0) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (maxX < 0) return std::nullopt;
  // Both extremes belong to the box, hence the + 1: columns 2 to 5 give a width of 4.
  return MaskRect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

std::optional<MaskRect> pixelRowsBounds(const PixelRows& rows, int width, int height, int ox,
                                        int oy) {
  int minX = width, minY = height, maxX = -1, maxY = -1;
  // A negative height is raised to 0 before it becomes unsigned; otherwise it would turn into a
  // huge limit. The columns below are treated the same way.
  const int rowCount = static_cast<int>(std::min<std::size_t>(rows.size(), std::max(height, 0)));
  for (int y = 0; y < rowCount; ++y) {
    const auto& row = rows[static_cast<std::size_t>(y)];
    if (!row) continue;
    const int cols = static_cast<int>(std::min<std::size_t>(row->size(), std::max(width, 0)));
    for (int x = 0; x < cols; ++x) {
      // Tests whether the entry is present, not its value, so a stored 0 widens the box here,
      // unlike in imageBounds.
      if (!(*row)[static_cast<std::size_t>(x)]) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (maxX < 0) return std::nullopt;
  return MaskRect{minX + ox, minY + oy, maxX - minX + 1, maxY - minY + 1};
}

std::optional<MaskRect> celsBounds(const std::vector<CelP>& cels, int width, int height) {
  std::optional<MaskRect> out;
  std::unordered_set<std::string> seen;
  for (const CelP& cel : cels) {
    // The id is recorded only after the pixel checks, so a cel without pixels does not hide a
    // later one that has the same id and does hold them.
    if (!cel || !cel->pixels || !seen.insert(cel->imageId).second) continue;
    out = unionRect(out, imageBounds(viewOf(*cel->pixels, width, height)));
  }
  return out;
}

std::optional<MaskRect> pointsBounds(const std::vector<PixelPoint>& points) {
  if (points.empty()) return std::nullopt;
  // Starts from the first point instead of canvas limits, so negative coordinates work too.
  int x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
  for (const PixelPoint& p : points) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return MaskRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::optional<MaskRect> unionRect(const std::optional<MaskRect>& a,
                                  const std::optional<MaskRect>& b) {
  if (!a) return b;
  if (!b) return a;
  // The right and bottom edges are added in 64 bits so that x + w cannot overflow an int. Joining
  // {0, 0, 2, 2} and {5, 1, 1, 1} gives {0, 0, 6, 2}.
  const long long x0 = std::min(a->x, b->x);
  const long long y0 = std::min(a->y, b->y);
  const long long x1 = std::max<long long>(1LL * a->x + a->w, 1LL * b->x + b->w);
  const long long y1 = std::max<long long>(1LL * a->y + a->h, 1LL * b->y + b->h);
  return MaskRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                  static_cast<int>(y1 - y0)};
}

// ---- selecting by colour ----------------------------------------------------------

CellSet selectIndex(ImageView pixels, int index) {
  return cellsWhere(pixels.width, pixels.height, [&](std::size_t i) { return pixels[i] == index; });
}

CellSet selectIndices(ImageView pixels, const std::vector<int>& indices) {
  if (indices.empty()) return {};
  return cellsWhere(pixels.width, pixels.height, [&](std::size_t i) {
    return std::find(indices.begin(), indices.end(), pixels[i]) != indices.end();
  });
}

CellSet floodSelect(ImageView pixels, int x, int y, WrapAxes mode) {
  if (pixelCount(pixels.width, pixels.height) == 0 || !pixels.contains(x, y)) return {};
  const int index = pixels.at(x, y);
  return floodSelectIndices(pixels, x, y, {index}, mode);
}

// Fills from a stack of cell indices. A cell may be pushed several times by its neighbours, and
// the visited test on popping keeps it from being listed twice. If the start cell's own index is
// not in the set, the result is empty.
CellSet floodSelectIndices(ImageView pixels, int x, int y, const std::vector<int>& indices,
                           WrapAxes mode) {
  const int width = pixels.width, height = pixels.height;
  CellSet out;
  const std::size_t count = pixelCount(width, height);
  if (count == 0 || x < 0 || y < 0 || x >= width || y >= height) return out;
  // Pixels are bytes, so a 256-entry table answers each lookup directly; requested indices outside
  // 0..255 are ignored because no pixel can match them.
  bool inSet[256] = {};
  for (int i : indices) {
    if (i >= 0 && i < 256) inSet[i] = true;
  }
  std::vector<bool> visited(count, false);
  std::vector<int> stack{pixelIndexWrapped(x, y, width, height, mode)};
  while (!stack.empty()) {
    const int at = stack.back();
    stack.pop_back();
    const auto i = static_cast<std::size_t>(at);
    if (visited[i] || !inSet[pixels[i]]) continue;
    visited[i] = true;
    const int cx = at % width;
    const int cy = at / width;
    out.push_back({cx, cy});
    const PixelPoint steps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const PixelPoint& s : steps) {
      // Wrapping is decided by pixelIndexWrapped; a negative answer means there is no cell on that
      // side.
      const int next = pixelIndexWrapped(cx + s.x, cy + s.y, width, height, mode);
      if (next >= 0) stack.push_back(next);
    }
  }
  return out;
}

std::vector<int> similarPaletteIndices(const std::vector<Color>& colors, int index,
                                       double tolerance) {
  std::vector<int> out{index};
  // Written as a negation so that NaN also stops here. At tolerance 0 even an identical colour in
  // another slot is left out.
  if (!(tolerance > 0)) return out;
  auto colorAt = [&](long long i) -> Color {
    return i >= 0 && static_cast<std::size_t>(i) < colors.size() ? colors[static_cast<std::size_t>(i)]
                                                                 : 0;
  };
  const Color base = colorAt(index);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    if (static_cast<long long>(i) == index) continue;
    double sum = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const double d = static_cast<double>((base >> shift) & 0xFF) -
                       static_cast<double>((colors[i] >> shift) & 0xFF);
      sum += d * d;
    }
    // Halving the distance over four 8-bit parts puts it on a 0..255 scale: all four differing by
    // 255 gives 510 / 2 = 255, and a single part differing by 10 gives 5.
    if (std::sqrt(sum) / 2 <= tolerance) out.push_back(static_cast<int>(i));
  }
  return out;
}

// ---- set operations -----------------------------------------------------------------

std::optional<CellSet> combineSelection(const std::optional<CellSet>& current,
                                        const CellSet& next, std::string_view mode) {
  static const CellSet none;
  const CellSet& cur = current ? *current : none;
  CellSet out;
  if (mode == "new") {
    out = next;
  } else if (mode == "add") {
    // Keeps the current cells in their order and appends the new ones. Inserting each key as it is
    // met also drops repeats within `next`.
    std::unordered_set<std::uint64_t> keys = cellKeys(cur);
    out = cur;
    for (const PixelPoint& c : next) {
      if (keys.insert(cellKey(c.x, c.y)).second) out.push_back(c);
    }
  } else if (mode == "subtract" || mode == "intersect") {
    const bool keepShared = mode == "intersect";
    const std::unordered_set<std::uint64_t> keys = cellKeys(next);
    for (const PixelPoint& c : cur) {
      // One test serves both modes: intersect keeps cells found in `next`, subtract keeps those
      // that are not.
      if ((keys.count(cellKey(c.x, c.y)) != 0) == keepShared) out.push_back(c);
    }
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<CellSet> invertSelection(const std::optional<CellSet>& set, int width, int height) {
  // An absent set has no keys, so inverting it selects the whole canvas, while inverting a full
  // canvas gives nothing. Cells of the set outside the canvas have no effect.
  const std::unordered_set<std::uint64_t> keys = set ? cellKeys(*set) : std::unordered_set<std::uint64_t>{};
  CellSet out = cellsWhere(width, height, [&](std::size_t i) {
    const auto w = static_cast<std::size_t>(width);
    return keys.count(cellKey(static_cast<int>(i % w), static_cast<int>(i / w))) == 0;
  });
  if (out.empty()) return std::nullopt;
  return out;
}

// ---- lines -----------------------------------------------------------------------------

std::vector<PixelPoint> lineCells(int x0, int y0, int x1, int y1) {
  std::vector<PixelPoint> out;
  const long long dx = std::llabs(1LL * x1 - x0);
  // Kept negative so that one error term can weigh both axes: x steps while twice the error is at
  // least dy, y while it is at most dx.
  const long long dy = -std::llabs(1LL * y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  long long err = dx + dy;
  int x = x0, y = y0;
  for (;;) {
    out.push_back({x, y});
    if (x == x1 && y == y1) break;
    // Read once before either step, so both axes can move in the same round. From (0, 0) to (3, 1)
    // the cells are (0, 0), (1, 0), (2, 1), (3, 1).
    const long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  return out;
}

}  // namespace dad
