/*
 * Adapts the import's median cut to 64-bit counts and a plain hash map. Counts are clamped to 32
 * bits first, so a negative one becomes 0 and a huge one saturates instead of wrapping round.
 */
#include "editor/state/palette/color_reduction.h"

#include <algorithm>

#include "editor/formats/import/median_cut.h"

namespace dad {

MedianCut medianCut(const std::vector<Color>& colors, const std::vector<std::int64_t>& counts,
                    int n) {
  std::vector<std::uint32_t> narrow;
  narrow.reserve(counts.size());
  for (std::int64_t c : counts) narrow.push_back(static_cast<std::uint32_t>(std::clamp<std::int64_t>(c, 0, 0xFFFFFFFF)));
  MedianCutResult cut = medianCut(std::span<const Color>(colors), std::span<const std::uint32_t>(narrow), n);
  MedianCut out;
  out.palette = std::move(cut.palette);
  for (Color c : colors) {
    if (const std::uint32_t* chosen = cut.map.find(c)) out.map[c] = *chosen;
  }
  return out;
}

}  // namespace dad
