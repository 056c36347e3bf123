#pragma once
// The host's managed states, registered once at start in both modes. Each guards its
// own data with its own lock, held only around one lookup, insertion or removal. The
// batch state is the batch module's own (src/batch/batch_state.h).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

// A slot still waited on. Once the editor has begun the request, the deadline no
// longer ends the wait: its answer is awaited however long it takes.
struct PendingAnswer {
  AnswerSlot slot;
  bool begun = false;
};

// Forwarded agent requests: the next request id and the slots still waited on.
struct BridgeState {
  std::atomic<std::uint64_t> nextRequestId{1};
  std::mutex lock;  // guards pendingAnswers
  std::unordered_map<std::uint64_t, PendingAnswer> pendingAnswers;
  // How long a forwarded request waits for its answer; set before any request.
  std::chrono::milliseconds answerWait = std::chrono::seconds(30);
};

// The MCP server's port once it listens.
struct McpHttpState {
  std::mutex lock;
  std::optional<std::uint16_t> port;
};

// One running conversation: its program and its input queue (src/agent_proc).
struct AgentConversation;

// Running agent conversations by conversation id, and the ids whose start is under way.
// The map holds the only reference to each conversation, so removing one drops it.
struct AgentProcState {
  std::mutex lock;
  std::unordered_map<std::string, std::shared_ptr<AgentConversation>> conversations;
  std::unordered_set<std::string> starting;
};

// At exit: every conversation is removed at once, and dropping one kills its program
// (no wait, no event).
inline void killAllAgents(AgentProcState& state) {
  std::lock_guard guard(state.lock);
  state.conversations.clear();
}

}  // namespace dad::host
