#pragma once
// The MCP connection half of the settings dialog's agent page: where the server
// listens, the ready-made ways to register it with each kind of client, and the copy
// buttons' "copied" mark.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editor/core/values/json.h"
#include "editor/state/scheduler.h"

namespace dad {

inline constexpr std::string_view kDefaultMcpUrl = "http://127.0.0.1:20514/mcp";
// Cursor's own authority for its MCP install links.
inline constexpr std::string_view kCursorDeeplinkAuthority = "anysphere.cursor-deeplink";
inline constexpr double kCopyMarkMs = 1500;

// What `mcp_endpoint` answers while the server listens.
struct McpEndpointInfo {
  std::string url;
  int port = 0;
  bool defaultPort = true;
  bool dev = false;
};

// None for null or a reply without a text url.
std::optional<McpEndpointInfo> mcpEndpointInfoOf(const Json& reply);

// JavaScript's encodeURIComponent over UTF-8: everything but A-Z a-z 0-9 - _ . ! ~ * ' ( )
// is percent-encoded in upper-case hex.
std::string encodeUriComponent(std::string_view text);

struct McpSnippets {
  std::string address;        // the endpoint's url, or the default one
  std::string serverName;     // "dadoderov", "dadoderov-dev" for a development build
  std::string claudeCommand;
  std::string cursorLink;
  std::string vscodeLink;
};
McpSnippets mcpSnippets(const std::optional<McpEndpointInfo>& endpoint);

enum class McpServerState { Asking, Running, NotRunning };

// The copy buttons' mark: the last button pressed shows it for 1,500 ms; a button's
// timer clears the mark only while it is still that button's.
class CopyMark {
 public:
  CopyMark(Scheduler scheduler, std::function<void()> changed);
  CopyMark(const CopyMark&) = delete;
  CopyMark& operator=(const CopyMark&) = delete;

  void copied(const std::string& key);
  const std::optional<std::string>& shown() const { return shown_; }

 private:
  Scheduler scheduler_;
  std::function<void()> changed_;
  std::optional<std::string> shown_;
  Lifetime lifetime_;
};

}  // namespace dad
