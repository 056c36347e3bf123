/*
 * Turns the user's settings into a jitter record, or nothing when no jitter applies.
 */
#include "editor/state/warp/warp_jitter.h"

#include <string>

#include <nlohmann/json.hpp>

namespace dad {

std::optional<Jitter> jitterFromSettings(const Json& values) {
  if (!values.is_object() || values.value("warp.jitter", false) != true) return std::nullopt;
  const double strength = values.value("warp.jitterStrength", 0.0);
  // Written as a negated comparison so that NaN is refused along with zero and negatives.
  if (!(strength > 0)) return std::nullopt;
  Jitter jitter;
  // The setting is a percentage: 25 becomes 0.25.
  jitter.strength = strength / 100;
  jitter.seed = values.value("warp.jitterSeed", 1.0);
  jitter.target = values.value("warp.jitterTarget", std::string("noOutline"));
  jitter.grain = values.value("warp.jitterGrain", 2.0);
  return jitter;
}

}  // namespace dad
