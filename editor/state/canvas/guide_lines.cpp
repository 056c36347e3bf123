/*
 * Computes the segments of the square and diamond guide grids, and turns pointer positions and
 * drags into iso-grid vertices and solid sizes. The functions share no state and pass plain values
 * on: isoRatioFromDrag yields a footprint, isoShapeSizeFromDrag turns it into a size, and
 * maxChamfer reads that size. The grid generators answer unusable input or too many lines with an
 * empty list, so a caller gets a whole set or none.
 */
#include "editor/state/canvas/guide_lines.h"

#include <algorithm>
#include <cmath>

#include "editor/core/values/js_value.h"

namespace dad {
namespace {

bool positive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

std::vector<GuideLine> isoGuideLines(double width, double height, double tileW, double ratioW,
                                     double ratioH) {
  if (!positive(width) || !positive(height) || !positive(tileW) || !positive(ratioW) ||
      !positive(ratioH)) {
    return {};
  }
  const double o = tileW / 2;
  const double s = tileW * ratioH / ratioW / 2;
  if (!positive(o) || !positive(s)) return {};
  // One line family satisfies x/o + y/s = 2e, so half the sum at the far corner bounds e; 2 more
  // are margin. A 64x32 document with 32-pixel 2:1 tiles has o = 16 and s = 8, giving c = 4 + 2 =
  // 6 and 26 lines.
  const double c = std::ceil((width / o + height / s) / 2) + 2;
  const double count = 2 * (2 * c + 1);
  if (!std::isfinite(count) || count > maxGuideLines) return {};
  const double len = std::hypot(o, s);
  const double ux = o / len;
  const double uy = s / len;
  const double L = width + height;
  std::vector<GuideLine> lines;
  lines.reserve(static_cast<size_t>(count));
  const int n = static_cast<int>(c);
  for (int e = -n; e <= n; ++e) {
    const double px = -e * o;
    const double py = e * s;
    lines.push_back({px - L * ux, py - L * uy, px + L * ux, py + L * uy});
    const double qx = e * o;
    const double qy = e * s;
    lines.push_back({qx + L * ux, qy - L * uy, qx - L * ux, qy + L * uy});
  }
  return lines;
}

std::vector<GuideLine> baseGridLines(double width, double height, double baseSize, bool iso) {
  if (!(width > 0) || !(height > 0) || !std::isfinite(baseSize) || baseSize < 1) return {};
  if (iso) return isoGuideLines(width, height, baseSize, 2, 1);
  // For whole sizes this leaves out the line on the far edge, as the loops do: width 64 at 16
  // gives floor(63 / 16) = 3. An infinite size also ends at the limit below.
  const double count = std::floor((width - 1) / baseSize) + std::floor((height - 1) / baseSize);
  if (count > maxGuideLines) return {};
  std::vector<GuideLine> lines;
  for (double x = baseSize; x < width; x += baseSize) lines.push_back({x, 0, x, height});
  for (double y = baseSize; y < height; y += baseSize) lines.push_back({0, y, width, y});
  return lines;
}

std::optional<GuideIsoRatio> findIsoRatio(double w, double h) {
  for (const auto& r : isoRatioChoices) {
    if (r.first == w && r.second == h) return r;
  }
  return std::nullopt;
}

GridPoint snapToIsoGrid(double x, double y, double tileW, double ratioW, double ratioH) {
  const double a = tileW / 2;
  const double o = tileW * ratioH / ratioW / 2;
  if (!(a > 0) || !(o > 0)) return {x, y};
  // Solves x = (s - c) * a, y = (s + c) * o for the nearest whole s and c. With a = 16 and o = 8,
  // (20, 10) gives s = 1, c = 0 and snaps to (16, 8).
  const double s = jsRound((x / a + y / o) / 2);
  const double c = jsRound((y / o - x / a) / 2);
  return {jsRound((s - c) * a), jsRound((s + c) * o)};
}

IsoFootprint isoRatioFromDrag(int ratioW, double dx, double dy) {
  // Inverts dx = ratioW * (a - b), dy = -(a + b), where dragging up makes dy negative. With ratioW
  // 2, (4, -6) gives a = 4, b = 2.
  const double a = jsRound((-dy + dx / ratioW) / 2);
  const double b = jsRound((-dy - dx / ratioW) / 2);
  return {static_cast<int>(std::max(1.0, a)), static_cast<int>(std::max(1.0, b))};
}

IsoSolidSize isoShapeSizeFromDrag(const std::string& kind, int ratioW, IsoFootprint footprint,
                                  int h) {
  IsoSolidSize size;
  size.h = h;
  if (kind == "cube") {
    size.w = footprint.a * ratioW;
    size.d = footprint.b * ratioW;
  } else {
    size.dia = 2 * ratioW * std::max(footprint.a, footprint.b);
  }
  return size;
}

std::optional<int> maxChamfer(int ratioW, const IsoSolidSize& size, double chamfer) {
  if (!size.w || !size.d || ratioW <= 0) return std::nullopt;
  const double requested = std::max(0.0, std::floor(chamfer / ratioW));
  // Cutting both ends must leave at least ratioW of the shorter side: 10 at ratioW 2 gives floor(8
  // / 4) = 2 steps, a chamfer of 4 with 2 left between.
  const double room =
      std::max(0.0, std::floor((std::min(*size.w, *size.d) - ratioW) / (2.0 * ratioW)));
  const double steps = std::min(requested, room);
  if (!(steps > 0)) return std::nullopt;
  return static_cast<int>(steps) * ratioW;
}

}  // namespace dad
