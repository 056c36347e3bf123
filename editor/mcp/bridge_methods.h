#pragma once
// The bridge methods agents reach the open documents through (describe, applyOp,
// applyOps, readPixels, screenshot, exportSpriteSheet, undo, redo, readStyle,
// openDocument, saveDocument, exportFile, getReference, setReference, listTools,
// callTool), run against the editing state's bridge host. A failure throws
// std::runtime_error whose message is the agent's answer.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/values/json.h"
#include "editor/mcp/op_list_memory.h"
#include "editor/state/bridge_host.h"

namespace dad {

// The revision of each editor at an agent's first change or step; the save guard reads
// it. An entry is written once and goes with its tab.
struct AgentTouches {
  std::unordered_map<const Editor*, std::int64_t> revisions;
};

void noteAgentTouch(AgentTouches& touches, const Editor& editor);
std::optional<std::int64_t> agentTouchRevision(const AgentTouches& touches, const Editor& editor);
void forgetAgentTouch(AgentTouches& touches, const Editor& editor);

struct StyleFile {
  std::string path;
  std::string text;
};

// What the bridge methods need beyond the bridge host. Every member may be empty: the
// methods then answer as the build without that service does.
// One transaction runs on the window's thread without a break (no user action or other
// request may fall between its ops), so its length is bounded up front.
inline constexpr std::size_t kMaxOpsPerList = 1000;

struct BridgeServices {
  AgentTouches* touches = nullptr;
  // find_style_files: the style files of the anchor's folder and its ancestors, nearest
  // first; throws with the command's message.
  std::function<std::vector<StyleFile>(const std::string& anchor)> findStyleFiles;
  // An op list still running after this long is rolled back, well before the host stops
  // waiting for its answer (30 s): an answer the agent no longer waits for never lands.
  std::chrono::milliseconds opListBudget = std::chrono::seconds(20);
  // What one op list's undo data and new images may hold (op_list_memory.h).
  std::size_t opListMemory = kOpListMemoryLimit;
  // Hands freed memory back to the system, after an op list was rolled back; may be empty.
  std::function<void()> returnMemory = {};
};

// Runs one method with its parameters (null counts as {}); throws on failure.
Json handleBridgeMethod(const BridgeHost& host, const BridgeServices& services,
                        const std::string& method, const Json& params);

}  // namespace dad
