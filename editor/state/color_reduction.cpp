/*
 * Reduces a set of colours to a smaller palette by median cut. collectColors lists the distinct
 * visible colours of some RGBA buffers; medianCut puts its input colours in one box, keeps
 * splitting the box with the widest channel range, and replaces each box by its weighted mean. The
 * result holds both the palette and a map from each input colour to its replacement.
 */
#include "editor/state/color_reduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "editor/core/colour/color.h"

namespace dad {

namespace {

// The position is the colour's index in the input, kept because splitting sorts the entries.
struct Entry {
  Color color;
  std::int64_t count;
  std::size_t position;
};
using Box = std::vector<Entry>;

int channel(Color c, int which) {
  return static_cast<int>((c >> (24 - 8 * which)) & 0xff);  // red, green, blue, alpha
}

struct Widest {
  int channel = 0;
  int extent = 0;
};

Widest widestChannel(const Box& box) {
  Widest best;
  for (int ch = 0; ch < 4; ++ch) {
    int lo = 255, hi = 0;
    for (const Entry& e : box) {
      lo = std::min(lo, channel(e.color, ch));
      hi = std::max(hi, channel(e.color, ch));
    }
    // The strict comparison gives ties to the earlier channel, and a box of one colour keeps
    // extent 0.
    if (hi - lo > best.extent) best = {ch, hi - lo};
  }
  return best;
}

// Splits after the first colour at which twice the running count reaches the total,
// keeping at least one colour on each side.
std::pair<Box, Box> splitBox(Box box, int ch) {
  std::sort(box.begin(), box.end(), [ch](const Entry& a, const Entry& b) {
    int va = channel(a.color, ch), vb = channel(b.color, ch);
    // Ties fall back to the whole colour value, so the cut does not depend on the order the
    // entries came in.
    return va != vb ? va < vb : a.color < b.color;
  });
  std::int64_t total = 0;
  for (const Entry& e : box) total += e.count;
  std::size_t cut = 0;
  std::int64_t running = 0;
  // Stopping at size - 2 leaves the upper box at least one entry. Counts 1, 1, 8 never reach half
  // in the loop, so the cut falls after the second colour.
  for (; cut + 2 < box.size(); ++cut) {
    running += box[cut].count;
    if (2 * running >= total) break;
  }
  Box upper(box.begin() + static_cast<std::ptrdiff_t>(cut + 1), box.end());
  box.resize(cut + 1);
  return {std::move(box), std::move(upper)};
}

int roundHalfUp(double v) {
  double r = std::floor(v);
  return static_cast<int>(v - r >= 0.5 ? r + 1 : r);
}

Color meanColor(const Box& box) {
  std::array<double, 4> sums{};
  double total = 0;
  for (const Entry& e : box) {
    for (int ch = 0; ch < 4; ++ch) sums[static_cast<std::size_t>(ch)] += static_cast<double>(channel(e.color, ch) * e.count);
    total += static_cast<double>(e.count);
  }
  auto mean = [&](int ch) { return total > 0 ? roundHalfUp(sums[static_cast<std::size_t>(ch)] / total) : 0; };
  // Alpha stays at least 1, so a mean never becomes fully transparent.
  return packRgba(mean(0), mean(1), mean(2), std::max(1, mean(3)));
}

std::size_t firstPosition(const Box& box) {
  std::size_t first = SIZE_MAX;
  for (const Entry& e : box) first = std::min(first, e.position);
  return first;
}

}  // namespace

std::vector<Color> collectColors(std::span<const std::span<const std::uint8_t>> buffers) {
  std::vector<Color> out;
  std::unordered_set<Color> seen;
  for (std::span<const std::uint8_t> rgba : buffers) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
      if (rgba[i + 3] == 0) continue;
      Color c = packRgba(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
      if (seen.insert(c).second) out.push_back(c);
    }
  }
  return out;
}

MedianCut medianCut(const std::vector<Color>& colors, const std::vector<std::int64_t>& counts,
                    int n) {
  MedianCut out;
  if (colors.empty()) return out;
  std::vector<Box> boxes(1);
  for (std::size_t i = 0; i < colors.size(); ++i)
    boxes[0].push_back({colors[i], i < counts.size() ? counts[i] : 1, i});

  while (static_cast<int>(boxes.size()) < n) {
    std::size_t chosen = boxes.size();
    Widest best;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
      Widest w = widestChannel(boxes[b]);
      if (w.extent > best.extent) {
        best = w;
        chosen = b;
      }
    }
    // No box has a range left to split, so the palette ends up with fewer than n colours.
    if (chosen == boxes.size()) break;
    auto [lower, upper] = splitBox(std::move(boxes[chosen]), best.channel);
    boxes[chosen] = std::move(lower);
    boxes.insert(boxes.begin() + static_cast<std::ptrdiff_t>(chosen + 1), std::move(upper));
  }

  // Splitting orders boxes by channel value; this puts them back in the order their earliest
  // colours had in the input.
  std::stable_sort(boxes.begin(), boxes.end(),
                   [](const Box& a, const Box& b) { return firstPosition(a) < firstPosition(b); });
  for (const Box& box : boxes) {
    Color mean = meanColor(box);
    // Different boxes can round to the same mean, which enters the palette once while the map
    // still covers both.
    if (std::find(out.palette.begin(), out.palette.end(), mean) == out.palette.end())
      out.palette.push_back(mean);
    for (const Entry& e : box) out.map[e.color] = mean;
  }
  return out;
}

}  // namespace dad
