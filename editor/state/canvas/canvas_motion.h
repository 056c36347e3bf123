#pragma once
// The canvas's timed looks: the refused-action shake of the selection, the
// colour-usage flash and the size badge's fade, each as a function of the clock, and
// the desktop's animation switch that turns the moving ones off.

#include <optional>
#include <string_view>

namespace dad {

inline constexpr double kWhiffMs = 400;

// How the selection looks `sinceMs` after an action was refused.
struct WhiffLook {
  bool tinted = false;
  double shift = 0;  // sideways, in screen pixels
  friend bool operator==(const WhiffLook&, const WhiffLook&) = default;
};
// Untinted without a refusal, before it (a clock gone back) and from 400 ms on.
WhiffLook whiffLook(std::optional<double> sinceMs, bool reducedMotion);

// A 400 ms flash each second, red and white by turns; none with reduced motion.
enum class UsageFlash { None, Red, White };
UsageFlash usageFlashAt(double nowMs, bool reducedMotion);

inline constexpr double kBadgeHoldMs = 600;
inline constexpr double kBadgeFadeMs = 150;
// The opacity of a badge whose label went `sinceLostMs` ago: held, then faded out.
double badgeOpacity(double sinceLostMs);

// The desktop's "enable-animations" value as the settings tool prints it ("false",
// "enable-animations: true"); nothing for anything else.
std::optional<bool> reducedMotionFrom(std::string_view line);

}  // namespace dad
