// Boxes split at the count median of their widest channel until there are enough,
// ordered by the first colour they hold, each becoming its mean colour.

#include "editor/formats/import/median_cut.h"

#include <algorithm>
#include <array>

#include "editor/core/colour/color.h"
#include "editor/core/values/js_value.h"

namespace dad {
namespace {

// `position` is the colour's index in the caller's list. Splitting sorts entries by channel, so
// this is what still tells the original order when the finished boxes are arranged.
struct Entry {
  Color color;
  std::uint64_t count;
  std::size_t position;
};

// `widest` is worked out once, in boxOf, so choosing the next box to split doesn't rescan its
// entries. It must be rebuilt whenever the entries change.
struct Box {
  std::vector<Entry> entries;
  WidestChannel widest;
};

// Red sits in the top byte and alpha in the lowest: channel 0 shifts by 24 bits, channel 3 by
// none.
int channelOf(Color c, int channel) { return static_cast<int>((c >> (24 - 8 * channel)) & 0xFF); }

// Shared by the public function over plain colours and by boxes over entries; `colorOf` gets the
// colour from either.
template <class Colors, class ColorOf>
WidestChannel widestOf(const Colors& colors, ColorOf colorOf) {
  // Without this, the starting bounds would give an empty list an extent of 0 - 255 = -255.
  if (colors.empty()) return {};
  std::array<int, 4> lo{255, 255, 255, 255};
  std::array<int, 4> hi{0, 0, 0, 0};
  for (const auto& item : colors) {
    const Color c = colorOf(item);
    for (int ch = 0; ch < 4; ++ch) {
      const int v = channelOf(c, ch);
      lo[static_cast<std::size_t>(ch)] = std::min(lo[static_cast<std::size_t>(ch)], v);
      hi[static_cast<std::size_t>(ch)] = std::max(hi[static_cast<std::size_t>(ch)], v);
    }
  }
  WidestChannel best{0, hi[0] - lo[0]};
  for (int ch = 1; ch < 4; ++ch) {
    const int extent = hi[static_cast<std::size_t>(ch)] - lo[static_cast<std::size_t>(ch)];
    // Strictly greater, so the earlier channel wins a tie: extents 40, 90, 90, 0 choose green.
    if (extent > best.extent) best = {ch, extent};
  }
  return best;
}

Box boxOf(std::vector<Entry> entries) {
  const WidestChannel widest = widestOf(entries, [](const Entry& e) { return e.color; });
  return {std::move(entries), widest};
}

// The box with the widest extent above 0, the earliest on ties; -1 when none.
int boxToSplit(const std::vector<Box>& boxes) {
  int pick = -1;
  // Starting at 0 passes over boxes of a single colour. A box that is picked therefore holds at
  // least two different colours, which split needs.
  int extent = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i].widest.extent > extent) {
      pick = static_cast<int>(i);
      extent = boxes[i].widest.extent;
    }
  }
  return pick;
}

// Lower half in place of the box, upper half right after it.
void split(std::vector<Box>& boxes, std::size_t at) {
  std::vector<Entry> entries = std::move(boxes[at].entries);
  const int ch = boxes[at].widest.channel;
  std::sort(entries.begin(), entries.end(), [ch](const Entry& a, const Entry& b) {
    const int ca = channelOf(a.color, ch);
    const int cb = channelOf(b.color, ch);
    // Equal channel values fall back to the whole packed colour, so the cut doesn't depend on how
    // std::sort leaves ties.
    return ca != cb ? ca < cb : a.color < b.color;
  });
  std::uint64_t total = 0;
  for (const Entry& e : entries) total += e.count;
  // Both halves keep at least one colour: the cut never falls after the last but one.
  std::size_t last = 0;
  std::uint64_t running = 0;
  // Counts 5, 1, 1, 1 (total 8) stop at once, since 2 * 5 >= 8: one colour below, three above.
  // Counts 1, 1, 6, 2 (total 10) run to the bound and leave three below, one above. With two
  // entries the loop never runs and each half gets one.
  for (; last + 2 < entries.size(); ++last) {
    running += entries[last].count;
    if (2 * running >= total) break;
  }
  std::vector<Entry> upper(entries.begin() + static_cast<std::ptrdiff_t>(last + 1), entries.end());
  entries.resize(last + 1);
  boxes[at] = boxOf(std::move(entries));
  // The order of boxes matters here, because boxToSplit gives ties to the earliest.
  boxes.insert(boxes.begin() + static_cast<std::ptrdiff_t>(at + 1), boxOf(std::move(upper)));
}

// The entries may be sorted by a channel, so the smallest position can be anywhere in the box.
std::size_t firstPosition(const Box& box) {
  std::size_t p = box.entries.front().position;
  for (const Entry& e : box.entries) p = std::min(p, e.position);
  return p;
}

// Each colour weighs as much as its pixel count: red 10 counted 4 times and red 20 once give 60 /
// 5 = 12. The weight can't be 0, as medianCut raises every count to at least 1. Alpha is kept at 1
// or more, so no mean becomes fully transparent.
Color meanColor(const Box& box) {
  std::array<double, 4> sum{0, 0, 0, 0};
  double weight = 0;
  for (const Entry& e : box.entries) {
    const auto count = static_cast<double>(e.count);
    for (int ch = 0; ch < 4; ++ch) sum[static_cast<std::size_t>(ch)] += channelOf(e.color, ch) * count;
    weight += count;
  }
  const auto mean = [&](int ch) { return static_cast<int>(jsRound(sum[static_cast<std::size_t>(ch)] / weight)); };
  return packRgba(mean(0), mean(1), mean(2), std::max(1, mean(3)));
}

}  // namespace

WidestChannel widestChannel(std::span<const Color> box) {
  return widestOf(box, [](Color c) { return c; });
}

// The palette can be shorter than `n`, when no box is left to split or two means coincide. An `n`
// below 1 still gives one colour for a non-empty list, because the first box exists before the
// loop tests the number.
MedianCutResult medianCut(std::span<const Color> colors, std::span<const std::uint32_t> counts, int n) {
  MedianCutResult out{ColorTable(colors.size()), {}};
  if (colors.empty()) return out;
  std::vector<Entry> all;
  all.reserve(colors.size());
  for (std::size_t i = 0; i < colors.size(); ++i) {
    // A zero count would leave a box without weight; it counts like a missing one.
    const std::uint64_t count = i < counts.size() && counts[i] > 0 ? counts[i] : 1;
    all.push_back({colors[i], count, i});
  }
  std::vector<Box> boxes;
  boxes.push_back(boxOf(std::move(all)));
  while (static_cast<int>(boxes.size()) < n) {
    const int pick = boxToSplit(boxes);
    if (pick < 0) break;
    split(boxes, static_cast<std::size_t>(pick));
  }
  std::sort(boxes.begin(), boxes.end(),
            [](const Box& a, const Box& b) { return firstPosition(a) < firstPosition(b); });
  for (const Box& box : boxes) {
    const Color c = meanColor(box);
    // Different boxes can round to the same mean; it is listed once, while the colours of both
    // boxes still map to it.
    if (std::find(out.palette.begin(), out.palette.end(), c) == out.palette.end()) out.palette.push_back(c);
    for (const Entry& e : box.entries) out.map.set(e.color, c);
  }
  return out;
}

}  // namespace dad
