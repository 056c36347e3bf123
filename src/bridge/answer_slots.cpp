/*
 * Settles requests parked in the bridge state, each looked up by id under the bridge's lock.
 */
#include "src/bridge/answer_slots.h"

#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

namespace dad::host {

void mcpRespond(BridgeState& bridge, std::uint64_t id, Json response) {
  AnswerSlot slot;
  {
    std::lock_guard guard(bridge.lock);
    auto it = bridge.pendingAnswers.find(id);
    if (it == bridge.pendingAnswers.end()) return;
    // Taking the slot and erasing its entry under one lock means a second answer finds nothing.
    // The slot is called after the lock is released.
    slot = std::move(it->second.slot);
    bridge.pendingAnswers.erase(it);
  }
  // The send never blocks; a waiter that has just given up discards the value.
  slot(std::move(response));
}

bool mcpBegin(BridgeState& bridge, std::uint64_t id) {
  std::lock_guard guard(bridge.lock);
  auto it = bridge.pendingAnswers.find(id);
  if (it == bridge.pendingAnswers.end()) return false;
  it->second.begun = true;
  return true;
}

std::size_t pendingAnswerCount(BridgeState& bridge) {
  std::lock_guard guard(bridge.lock);
  return bridge.pendingAnswers.size();
}

}  // namespace dad::host
