#include "editor/state/tools/pixel_perfect.h"

#include <cstdlib>

namespace dad {

namespace {

// `corner` is the bend of an L from a to b: a and b are diagonal neighbours and the
// corner shares a row or a column with each.
bool isCorner(PixelPoint a, PixelPoint corner, PixelPoint b) {
  if (std::abs(a.x - b.x) != 1 || std::abs(a.y - b.y) != 1) return false;
  auto shares = [](PixelPoint p, PixelPoint q) { return p.x == q.x || p.y == q.y; };
  return shares(a, corner) && shares(corner, b);
}

}  // namespace

PixelPerfectState newPixelPerfectState() { return {}; }

std::vector<PixelPoint> pixelPerfectPush(PixelPerfectState& state, int x, int y) {
  const PixelPoint r{x, y};
  if (state.pending) {
    const PixelPoint held = *state.pending;
    if (r == held) return {};
    if (state.prev && isCorner(*state.prev, held, r)) {
      state.pending = r;
      return {};
    }
    state.prev = held;
    state.pending = r;
    return {held};
  }
  if (state.prev) {
    if (r != *state.prev) state.pending = r;
    return {};
  }
  state.prev = r;
  return {r};
}

std::optional<PixelPoint> pixelPerfectFlush(PixelPerfectState& state) {
  if (!state.pending) return std::nullopt;
  const PixelPoint held = *state.pending;
  state.prev = held;
  state.pending.reset();
  return held;
}

}  // namespace dad
