#pragma once
// Median cut written out step by step as its description gives it, with plain maps and
// copies instead of the program's tables, for tests that hold the program's quantiser
// and its import paths to the same result.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "editor/core/colour/palette_types.h"

namespace dad::test {

struct ReferenceStats {
  std::vector<Color> colors;  // alpha above 0, first met first
  std::vector<std::uint32_t> counts;
};

inline ReferenceStats referenceStats(const std::vector<std::uint8_t>& rgba) {
  ReferenceStats out;
  std::map<Color, std::size_t> at;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    if (rgba[i + 3] == 0) continue;
    const Color c = (Color{rgba[i]} << 24) | (Color{rgba[i + 1]} << 16) | (Color{rgba[i + 2]} << 8) | rgba[i + 3];
    auto [it, fresh] = at.emplace(c, out.colors.size());
    if (fresh) {
      out.colors.push_back(c);
      out.counts.push_back(0);
    }
    ++out.counts[it->second];
  }
  return out;
}

struct ReferenceCut {
  std::map<Color, Color> map;
  std::vector<Color> palette;
};

inline ReferenceCut referenceMedianCut(const std::vector<Color>& colors, const std::vector<std::uint32_t>& counts,
                                       int n) {
  struct Item {
    Color color;
    std::uint64_t count;
    std::size_t position;
  };
  using Box = std::vector<Item>;
  const auto channel = [](Color c, int ch) { return static_cast<int>((c >> (24 - 8 * ch)) & 0xFF); };
  // 1. One box of every colour, with its count (1 when missing) and input position.
  std::vector<Box> boxes(1);
  for (std::size_t i = 0; i < colors.size(); ++i)
    boxes[0].push_back({colors[i], i < counts.size() ? counts[i] : 1, i});
  if (colors.empty()) return {};
  // 2a. The widest channel: red, green, blue, alpha in that order, the first largest.
  const auto widest = [&](const Box& box) {
    int best = 0, bestExtent = -1;
    for (int ch = 0; ch < 4; ++ch) {
      int lo = 255, hi = 0;
      for (const Item& item : box) {
        lo = std::min(lo, channel(item.color, ch));
        hi = std::max(hi, channel(item.color, ch));
      }
      if (hi - lo > bestExtent) {
        best = ch;
        bestExtent = hi - lo;
      }
    }
    return std::pair{best, bestExtent};
  };
  // 2. Split until there are n boxes.
  while (static_cast<int>(boxes.size()) < n) {
    // 2b. The box of the largest extent above 0, the earliest on ties.
    int chosen = -1, chosenExtent = 0, chosenChannel = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const auto [ch, extent] = widest(boxes[i]);
      if (extent > chosenExtent) {
        chosen = static_cast<int>(i);
        chosenExtent = extent;
        chosenChannel = ch;
      }
    }
    if (chosen < 0) break;
    // 2c. Sorted by that channel, then by the packed value; cut where twice the running
    // count first reaches the total, never after the second-to-last colour.
    Box box = boxes[static_cast<std::size_t>(chosen)];
    std::sort(box.begin(), box.end(), [&](const Item& a, const Item& b) {
      const int ca = channel(a.color, chosenChannel), cb = channel(b.color, chosenChannel);
      return ca != cb ? ca < cb : a.color < b.color;
    });
    std::uint64_t total = 0;
    for (const Item& item : box) total += item.count;
    std::size_t last = box.size() - 2;
    std::uint64_t running = 0;
    for (std::size_t k = 0; k < box.size(); ++k) {
      running += box[k].count;
      if (2 * running >= total) {
        last = std::min(k, box.size() - 2);
        break;
      }
    }
    // 2d. The lower half in its place, the upper half after it.
    const Box lower(box.begin(), box.begin() + static_cast<std::ptrdiff_t>(last + 1));
    const Box upper(box.begin() + static_cast<std::ptrdiff_t>(last + 1), box.end());
    boxes[static_cast<std::size_t>(chosen)] = lower;
    boxes.insert(boxes.begin() + chosen + 1, upper);
  }
  // 3. The box of the colour seen first comes first.
  const auto first = [](const Box& box) {
    std::size_t p = box.front().position;
    for (const Item& item : box) p = std::min(p, item.position);
    return p;
  };
  std::stable_sort(boxes.begin(), boxes.end(), [&](const Box& a, const Box& b) { return first(a) < first(b); });
  // 4. Each box becomes its count-weighted mean, alpha at least 1, listed once.
  ReferenceCut out;
  for (const Box& box : boxes) {
    double sum[4] = {0, 0, 0, 0};
    double weight = 0;
    for (const Item& item : box) {
      for (int ch = 0; ch < 4; ++ch) sum[ch] += channel(item.color, ch) * static_cast<double>(item.count);
      weight += static_cast<double>(item.count);
    }
    int mean[4];
    for (int ch = 0; ch < 4; ++ch) mean[ch] = static_cast<int>(std::floor(sum[ch] / weight + 0.5));
    mean[3] = std::max(mean[3], 1);
    const Color c = (Color(mean[0]) << 24) | (Color(mean[1]) << 16) | (Color(mean[2]) << 8) | Color(mean[3]);
    if (std::find(out.palette.begin(), out.palette.end(), c) == out.palette.end()) out.palette.push_back(c);
    for (const Item& item : box) out.map[item.color] = c;
  }
  return out;
}

}  // namespace dad::test
