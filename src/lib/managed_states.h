#pragma once
// The host's managed states, registered once at start in both modes. Each guards its
// own data with its own lock, held only around one lookup, insertion or removal. The
// batch state is the batch module's own (src/batch/batch_state.h).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/core/values/json.h"

namespace dad::host {

// Document paths from the command line, handed over once.
struct PendingOpen {
  std::mutex lock;
  std::vector<std::string> paths;
};

// The sending end of one parked answer slot: one call hands the web view's answer to
// the waiting request (src/bridge/forward_to_app.h).
using AnswerSlot = std::function<void(Json answer)>;

// Forwarded agent requests: the next request id and the slots still waited on.
struct BridgeState {
  std::atomic<std::uint64_t> nextRequestId{1};
  std::mutex lock;  // guards pendingAnswers
  std::unordered_map<std::uint64_t, AnswerSlot> pendingAnswers;
  // How long a forwarded request waits for its answer; set before any request.
  std::chrono::milliseconds answerWait = std::chrono::seconds(30);
};

// The MCP server's port once it listens.
struct McpHttpState {
  std::mutex lock;
  std::optional<std::uint16_t> port;
};

// Running agent conversations.
struct AgentProcState {
  std::mutex lock;
};

}  // namespace dad::host
