#pragma once
// One POST to /mcp, from the body read to the answer: the local check, the JSON-RPC
// reading, the housekeeping methods answered here, and the two tool methods forwarded
// to the editor.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "editor/core/values/json.h"
#include "src/mcp_http/local_request.h"

namespace dad::host {

inline constexpr std::size_t kBodyLimit = 33'554'432;  // 32 MiB
inline constexpr const char* kBodyTooLarge = "Failed to buffer the request body: length limit exceeded";
inline constexpr const char* kServerInstructions =
    "Drives the pixel-art document open in the running Dad Oderov app. Call quv_describe first to aim; "
    "every change lands live in the user's editor and is undoable (Cmd+Z).";

struct HttpAnswer {
  unsigned status = 200;
  std::string contentType;  // empty with an empty body
  std::string body;
  bool allowPost = false;   // the `allow: POST` header of the 405 on GET and DELETE
  int retryAfterSeconds = 0;  // a `retry-after` header when positive
};

// A tool method to forward: `listTools` or `callTool` with its parameters, and the
// request's id for the envelope.
struct ForwardCall {
  std::string method;
  Json params;
  Json id;
};

// The answer at once, or the forwarding it waits on.
using McpPostStep = std::variant<HttpAnswer, ForwardCall>;

McpPostStep planMcpPost(const RequestHeaders& headers, std::string_view body, std::string_view appVersion);

// The envelope of a forwarded call, from the editor's answer.
HttpAnswer answerForwarded(const ForwardCall& call, const Json& appAnswer);

HttpAnswer plainText(unsigned status, std::string text);

}  // namespace dad::host
