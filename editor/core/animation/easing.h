#pragma once
// The easing curves of tween spans and placements: progress t in, eased progress out.

#include <array>
#include <string_view>

namespace dad {

inline constexpr std::array<std::string_view, 4> easings = {"linear", "easeIn", "easeOut",
                                                            "easeInOut"};

bool isEasing(std::string_view name);

// t is not clamped. A name that is not one of `easings` eases linearly, so a record
// read with an unexpected easing still animates.
double ease(double t, std::string_view name);

}  // namespace dad
