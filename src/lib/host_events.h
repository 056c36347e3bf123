#pragma once
// The host's events to the editor (`mcp:request`, the agent events). The window
// attaches the sink that posts each event to the GUI thread; without a sink, or when
// the sink cannot post, the emission fails with a description.

#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/values/json.h"

namespace dad::host {

// Nothing when the event was posted, else why not. The payload is the sink's to move
// into the post.
using EmitEvent = std::function<std::optional<std::string>(std::string_view name, Json payload)>;

struct HostEvents {
  std::mutex lock;
  EmitEvent emit;
};

inline void attachEvents(HostEvents& events, EmitEvent emit) {
  std::lock_guard guard(events.lock);
  events.emit = std::move(emit);
}

// Called from any thread; the sink is copied out so the lock is never held across it.
inline std::optional<std::string> emitEvent(HostEvents& events, std::string_view name, Json payload) {
  EmitEvent emit;
  {
    std::lock_guard guard(events.lock);
    emit = events.emit;
  }
  if (!emit) return std::string("no window is attached");
  try {
    return emit(name, std::move(payload));
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

}  // namespace dad::host
