/*
 * Computes the next symmetry or wrap setting from the current one and leaves its arguments
 * untouched. The toggles return the new setting together with what to remember; nothing is kept
 * here, so the caller stores both and passes them in again next time. A symmetry with new mirrors
 * or a new centre goes through alignDiagonalCentre before it is returned.
 */
#include "editor/state/tools/symmetry_toggles.h"

#include <algorithm>
#include <cmath>

#include "editor/core/raster/symmetry.h"
#include "editor/core/values/js_value.h"

namespace dad {

namespace {

constexpr std::string_view kAxes[] = {"x", "y", "d", "a"};

bool isAxis(std::string_view axis) {
  return std::find(std::begin(kAxes), std::end(kAxes), axis) != std::end(kAxes);
}

Symmetry centred(int width, int height) { return newSymmetry(width, height); }

// The order matters: casting NaN or a double beyond int's range is undefined, so NaN becomes 0 and
// the value is clamped before the cast.
int clampedRound(double v, int limit) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(jsRound(v), 0.0, static_cast<double>(limit)));
}

}  // namespace

SymmetryChange symmetryToggled(const std::optional<Symmetry>& current,
                               const std::vector<std::string>& remembered, int width, int height) {
  if (current) return {std::nullopt, current->mirrors};
  Symmetry on = centred(width, height);
  on.mirrors = remembered.empty() ? std::vector<std::string>{"x"} : remembered;
  return {alignDiagonalCentre(on, height), remembered};
}

SymmetryChange mirrorToggled(const std::optional<Symmetry>& current,
                             const std::vector<std::string>& remembered, std::string_view axis,
                             int width, int height) {
  if (!isAxis(axis)) return {current, remembered};
  Symmetry start = current ? *current : centred(width, height);
  std::vector<std::string> mirrors = start.mirrors;
  auto it = std::find(mirrors.begin(), mirrors.end(), axis);
  if (it != mirrors.end())
    mirrors.erase(it);
  else
    mirrors.emplace_back(axis);
  mirrors = orderedMirrors(mirrors);
  // start.mirrors still holds the axis just erased, so taking x from {"x"} turns symmetry off and
  // remembers {"x"}.
  if (mirrors.empty()) return {std::nullopt, start.mirrors};
  Symmetry next = start;
  next.mirrors = std::move(mirrors);
  return {alignDiagonalCentre(next, height), remembered};
}

std::optional<Symmetry> centreMoved(const std::optional<Symmetry>& current, double ax2, double by2,
                                    int width, int height) {
  if (!current) return std::nullopt;
  Symmetry next = *current;
  // Doubled units reach twice the canvas: at width 16 the range is 0 to 32, both edges included.
  next.ax2 = clampedRound(ax2, 2 * width);
  next.by2 = clampedRound(by2, 2 * height);
  return alignDiagonalCentre(next, height);
}

std::optional<Symmetry> centreReset(const std::optional<Symmetry>& current, int width, int height) {
  // In doubled units the middle of the canvas is the width and height themselves: width 15 means
  // 7.5 pixels.
  return centreMoved(current, width, height, width, height);
}

TileChange tileModeToggled(const std::optional<std::string>& mode, const std::string& remembered) {
  if (mode) return {std::nullopt, *mode};
  return {remembered, remembered};
}

TileChange tileAxisToggled(const std::optional<std::string>& mode, const std::string& remembered,
                           std::string_view axis) {
  if (axis != "x" && axis != "y") return {mode, remembered};
  // An empty mode equals no string, so with wrap off both flags start false.
  bool x = mode == "x" || mode == "both";
  bool y = mode == "y" || mode == "both";
  if (axis == "x")
    x = !x;
  else
    y = !y;
  std::optional<std::string> next;
  if (x && y)
    next = "both";
  else if (x)
    next = "x";
  else if (y)
    next = "y";
  // Dropping the last axis remembers the mode it leaves, as tileModeToggled does. Going from
  // "both" to "y" leaves the remembered mode alone.
  if (!next && mode) return {std::nullopt, *mode};
  return {next, remembered};
}

}  // namespace dad
