#pragma once
// The host's managed states, registered once at start in both modes. Each guards its
// own data with its own lock, held only around one lookup, insertion or removal. The
// batch state is the batch module's own (src/batch/batch_state.h).

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace dad::host {

// Document paths from the command line, handed over once.
struct PendingOpen {
  std::mutex lock;
  std::vector<std::string> paths;
};

// Forwarded agent requests: the next request id.
struct BridgeState {
  std::mutex lock;
  std::uint64_t nextId = 1;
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
