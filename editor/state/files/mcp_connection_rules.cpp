/*
 * Reads the endpoint reply into McpEndpointInfo and builds from it an address and a server name,
 * which go into a command line and two install links. Each link encodes its own small JSON text.
 * Apart from that, CopyMark holds the key of the last copied snippet until a timer clears it.
 */
#include "editor/state/files/mcp_connection_rules.h"

#include <nlohmann/json.hpp>

#include "editor/core/values/base64.h"

namespace dad {

std::optional<McpEndpointInfo> mcpEndpointInfoOf(const Json& reply) {
  // Only a text url is required. A port or flag that is absent or of the wrong type keeps the
  // struct's default instead of failing the reply.
  if (!reply.is_object()) return std::nullopt;
  const auto url = reply.find("url");
  if (url == reply.end() || !url->is_string()) return std::nullopt;
  McpEndpointInfo info;
  info.url = url->get<std::string>();
  if (const auto port = reply.find("port"); port != reply.end() && port->is_number_integer())
    info.port = port->get<int>();
  if (const auto fallback = reply.find("defaultPort"); fallback != reply.end() && fallback->is_boolean())
    info.defaultPort = fallback->get<bool>();
  if (const auto dev = reply.find("dev"); dev != reply.end() && dev->is_boolean()) info.dev = dev->get<bool>();
  return info;
}

std::string encodeUriComponent(std::string_view text) {
  static constexpr std::string_view kKept = "-_.!~*'()";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // A char may be signed, and a negative value shifted right would index outside kHex. Each byte
    // is encoded alone, so the two bytes C3 A9 become "%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    const bool alnum = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
    if (alnum || kKept.find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

McpSnippets mcpSnippets(const std::optional<McpEndpointInfo>& endpoint) {
  McpSnippets s;
  s.address = endpoint ? endpoint->url : std::string(kDefaultMcpUrl);
  s.serverName = endpoint && endpoint->dev ? "dadoderov-dev" : "dadoderov";
  s.claudeCommand = "claude mcp add --scope user --transport http " + s.serverName + " " + s.address;
  Json cursorConfig = Json::object();
  cursorConfig["url"] = s.address;
  s.cursorLink = "cursor://" + std::string(kCursorDeeplinkAuthority) + "/mcp/install?name=" + s.serverName +
                 "&config=" + base64Encode(std::string_view(cursorConfig.dump()));
  Json vscode = Json::object();
  vscode["name"] = s.serverName;
  vscode["type"] = "http";
  vscode["url"] = s.address;
  // This link carries the whole JSON text, name included, as its query, while the one above passes
  // the name apart and only the url in base64.
  s.vscodeLink = "vscode:mcp/install?" + encodeUriComponent(vscode.dump());
  return s;
}

CopyMark::CopyMark(Scheduler scheduler, std::function<void()> changed)
    : scheduler_(std::move(scheduler)), changed_(std::move(changed)) {}

void CopyMark::copied(const std::string& key) {
  shown_ = key;
  scheduler_.after(lifetime_, kCopyMarkMs, [this, key] {
    // After "a" and then "b" are pressed, the timer of "a" still fires; this check keeps it from
    // clearing the mark of "b".
    if (shown_ != key) return;
    shown_.reset();
    if (changed_) changed_();
  });
  if (changed_) changed_();
}

}  // namespace dad
