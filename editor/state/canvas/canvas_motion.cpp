/*
 * Stateless functions that turn an elapsed or clock time into a look, plus a reader for the
 * desktop's animation switch; nothing is remembered between calls, so the caller supplies the
 * time.
 */
#include "editor/state/canvas/canvas_motion.h"

#include <algorithm>
#include <cmath>

namespace dad {

WhiffLook whiffLook(std::optional<double> sinceMs, bool reducedMotion) {
  if (!sinceMs || *sinceMs < 0 || *sinceMs >= kWhiffMs) return {};
  const double t = *sinceMs;
  // A sine with a period of about 138 ms whose swing of up to 3 pixels shrinks linearly to nothing
  // at 400 ms. Reduced motion drops the shift but keeps the tint.
  return {true, reducedMotion ? 0.0 : std::sin(t / 22) * 3 * (1 - t / kWhiffMs)};
}

UsageFlash usageFlashAt(double nowMs, bool reducedMotion) {
  if (reducedMotion) return UsageFlash::None;
  // The second fmod brings a negative clock into range: -700 becomes 1300, which is 300 ms into
  // the white second.
  const double t = std::fmod(std::fmod(nowMs, 2000) + 2000, 2000);
  if (std::fmod(t, 1000) >= 400) return UsageFlash::None;
  return t < 1000 ? UsageFlash::Red : UsageFlash::White;
}

double badgeOpacity(double sinceLostMs) {
  if (sinceLostMs <= kBadgeHoldMs) return 1;
  return std::clamp(1 - (sinceLostMs - kBadgeHoldMs) / kBadgeFadeMs, 0.0, 1.0);
}

std::optional<bool> reducedMotionFrom(std::string_view line) {
  // Without a colon the whole line is taken as the value.
  if (const auto colon = line.rfind(':'); colon != std::string_view::npos) line.remove_prefix(colon + 1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // The switch says whether animations run; reduced motion is its opposite.
  if (line == "true") return false;
  if (line == "false") return true;
  return std::nullopt;
}

}  // namespace dad
