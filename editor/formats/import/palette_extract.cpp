/*
 * Turns a picture's colour statistics into colour texts ordered by luminance. A list that already
 * fits the wanted number is used as it is; a longer one goes through medianCut, which may return
 * fewer colours than asked.
 */
#include "editor/formats/import/palette_extract.h"

#include <algorithm>
#include <cmath>

#include "editor/core/colour/color.h"
#include "editor/formats/import/median_cut.h"

namespace dad {

double luminance(Color c) {
  return 0.2126 * ((c >> 24) & 0xFF) + 0.7152 * ((c >> 16) & 0xFF) + 0.0722 * ((c >> 8) & 0xFF);
}

std::vector<std::string> extractPalette(const ColorStats& stats, double n) {
  // NaN is replaced first, since std::clamp would let it through and converting it to int is
  // undefined. 0.5 floors to 0 and becomes 1; infinity becomes 255.
  const double floored = std::isnan(n) ? 1 : std::floor(n);
  const int wanted = static_cast<int>(std::clamp(floored, 1.0, 255.0));
  std::vector<Color> colors = static_cast<int>(stats.colors.size()) <= wanted
                                  ? stats.colors
                                  : medianCut(stats.colors, stats.counts, wanted).palette;
  std::sort(colors.begin(), colors.end(), [](Color a, Color b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // Colours of equal luminance are ordered by packed value, which keeps the result repeatable.
    return la != lb ? la < lb : a < b;
  });
  std::vector<std::string> out;
  out.reserve(colors.size());
  for (Color c : colors) out.push_back(formatColor(c));
  return out;
}

}  // namespace dad
