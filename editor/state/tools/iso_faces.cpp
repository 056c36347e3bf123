#include "editor/state/tools/iso_faces.h"

#include <algorithm>

#include "editor/core/colour/color.h"

namespace dad {

namespace {

double lightnessOf(const std::vector<Color>& colors, int index) {
  // An index past the palette reads as transparent black, the darkest there is.
  bool known = index >= 0 && static_cast<std::size_t>(index) < colors.size();
  Rgba c = unpackRgba(known ? colors[static_cast<std::size_t>(index)] : 0);
  return rgbToOkhsl(c.r, c.g, c.b).l;
}

}  // namespace

std::optional<IsoFaceIndices> isoFacesFromRamp(const std::vector<Ramp>& ramps,
                                               const std::vector<Color>& colors, int index) {
  if (index <= 0) return std::nullopt;
  for (const auto& ramp : ramps) {
    const auto& entries = ramp.indices;
    auto found = std::find(entries.begin(), entries.end(), index);
    if (found == entries.end()) continue;
    if (entries.size() < 2) return std::nullopt;
    int last = static_cast<int>(entries.size()) - 1;
    int p = static_cast<int>(found - entries.begin());
    // Toward the ramp's lighter end is +1 unless the ramp darkens as it goes.
    int s = lightnessOf(colors, entries.back()) < lightnessOf(colors, entries.front()) ? -1 : 1;
    auto at = [&](int pos) { return entries[static_cast<std::size_t>(std::clamp(pos, 0, last))]; };
    return IsoFaceIndices{index, at(p + s), at(p - s)};
  }
  return std::nullopt;
}

}  // namespace dad
