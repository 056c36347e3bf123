#pragma once
// Only the local machine may talk to the MCP server: the Host header, and the Origin
// header when a browser sends one, must name it. This stops DNS rebinding and
// cross-site posts from web pages.

#include <optional>
#include <string>
#include <string_view>

namespace dad::host {

// The first Host and Origin headers of a request, when present.
struct RequestHeaders {
  std::optional<std::string> host;
  std::optional<std::string> origin;
};

// "localhost", "127.0.0.1" or "::1", after cutting a scheme, a path and a port.
bool isLocalHost(std::string_view value);

// The refusal text for a request that is not local, or nothing.
std::optional<std::string> checkLocalRequest(const RequestHeaders& headers);

}  // namespace dad::host
