#pragma once
// The projective map between two quadrilaterals, used by the free transform.

#include <array>
#include <optional>
#include <span>

#include "editor/core/model/document.h"

namespace dad {

// h0..h7 of the map (x, y) -> ((h0 x + h1 y + h2) / w, (h3 x + h4 y + h5) / w) with
// w = h6 x + h7 y + 1.
using Homography = std::array<double, 8>;

// The map that carries each of the four `from` points onto the matching `to` point.
// Nothing when either list does not hold exactly four points, the system is singular,
// or a coefficient comes out non-finite (coordinates so large that they overflow).
std::optional<Homography> solveHomography(std::span<const Point> from, std::span<const Point> to);

// Pure scaling plus translation, for which nearest sampling stays crisp.
bool isAxisAligned(const Homography& h);

}  // namespace dad
