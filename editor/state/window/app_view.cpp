/*
 * Reads a tab's stored view; null or another type gives defaults.
 */
#include "editor/state/window/app_view.h"

namespace dad {

AppView appViewOf(const std::any* stored) {
  if (const auto* view = stored ? std::any_cast<AppView>(stored) : nullptr) return *view;
  return {};
}

}  // namespace dad
