/*
 * Turns one posted body into either a finished answer or a call to forward, and later turns the
 * editor's reply to that call into the final envelope. planMcpPost checks the headers before it
 * parses anything, then sorts the request by its id and method. The ForwardCall it may return
 * carries the request's id, so answerForwarded needs no other state to finish. JSON-RPC errors go
 * out with HttpAnswer's default status 200; the local refusal (403) and a notification (202) set
 * their own.
 */
#include "src/mcp_http/mcp_post.h"

#include <array>
#include <exception>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/values/json_text.h"
#include "editor/core/values/text_excerpt.h"
#include "src/bridge/app_answer.h"
#include "src/bridge/sorted_json.h"
#include "src/mcp_http/rpc_body.h"

namespace dad::host {
namespace {

constexpr std::array<std::string_view, 3> kProtocolVersions{"2024-11-05", "2025-03-26", "2025-06-18"};
// Must also stand in the list above: a client that asks for it by name is matched there, and this
// is the reply when nothing matches.
constexpr std::string_view kLatestVersion = "2025-06-18";

// Every envelope goes out with its keys sorted, the relayed result's included.
HttpAnswer envelope(Json body) {
  HttpAnswer answer;
  answer.contentType = "application/json";
  try {
    answer.body = jsonText(body, {.sortKeys = true});
  } catch (const std::exception&) {
    // Only a result from the editor can hold a value JSON cannot write.
    Json fallback = {{"error", {{"code", -32603}, {"message", "malformed response from the app"}}},
                     {"id", body["id"]},
                     {"jsonrpc", "2.0"}};
    // Keeps the request's id so the client can still match the error, and holds nothing of the
    // result that failed to write.
    answer.body = jsonText(fallback, {.sortKeys = true});
  }
  return answer;
}

HttpAnswer success(Json id, Json result) {
  return envelope({{"id", std::move(id)}, {"jsonrpc", "2.0"}, {"result", std::move(result)}});
}

HttpAnswer failure(Json id, int code, std::string message) {
  return envelope({{"error", {{"code", code}, {"message", std::move(message)}}}, {"id", std::move(id)},
                   {"jsonrpc", "2.0"}});
}

// A listed version is echoed, so "2025-03-26" gets "2025-03-26"; an unlisted, missing or
// non-string one gets the latest instead of an error.
std::string negotiatedVersion(const nlohmann::json& params) {
  if (params.is_object()) {
    auto it = params.find("protocolVersion");
    if (it != params.end() && it->is_string())
      for (std::string_view v : kProtocolVersions)
        if (it->get_ref<const std::string&>() == v) return std::string(v);
  }
  return std::string(kLatestVersion);
}

Json initializeResult(std::string version, std::string_view appVersion) {
  return {{"capabilities", {{"tools", Json::object()}}},
          {"instructions", kServerInstructions},
          {"protocolVersion", std::move(version)},
          {"serverInfo", {{"name", "dadoderov"}, {"version", appVersion}}}};
}

// The members of a request; a value that is not an object has none.
struct RpcRequest {
  std::string method;
  // Empty when the member is absent, which makes a notification; an explicit `"id": null` is held
  // as a null value and does get an answer.
  std::optional<Json> id;
  nlohmann::json params = nlohmann::json::object();
};

// Moves the id and params out of `value`, which is spent afterwards. A method that is not a string
// counts as missing.
RpcRequest rpcRequest(nlohmann::json& value) {
  RpcRequest r;
  if (!value.is_object()) return r;
  if (auto m = value.find("method"); m != value.end() && m->is_string()) r.method = m->get<std::string>();
  if (auto id = value.find("id"); id != value.end()) r.id = orderedJson(std::move(*id));
  if (auto p = value.find("params"); p != value.end()) r.params = std::move(*p);
  return r;
}

McpPostStep toolCall(RpcRequest& r) {
  nlohmann::json* name = nullptr;
  if (r.params.is_object())
    if (auto it = r.params.find("name"); it != r.params.end() && it->is_string()) name = &*it;
  if (!name) return failure(*r.id, -32602, "params.name (tool name) is required");
  Json args = Json::object();
  if (auto it = r.params.find("arguments"); it != r.params.end()) args = orderedJson(std::move(*it));
  Json params = Json::object();
  params["args"] = std::move(args);
  params["name"] = std::move(name->get_ref<std::string&>());
  return ForwardCall{"callTool", std::move(params), *r.id};
}

}  // namespace

HttpAnswer plainText(unsigned status, std::string text) {
  return {status, "text/plain; charset=utf-8", std::move(text), false};
}

McpPostStep planMcpPost(const RequestHeaders& headers, std::string_view body, std::string_view appVersion) {
  if (auto refusal = checkLocalRequest(headers)) return plainText(403, std::move(*refusal));
  auto value = readRpcBody(body);
  if (!value) return failure(nullptr, -32700, "parse error: " + value.error());
  if (value->is_array()) return failure(nullptr, -32600, "batching is not supported");
  RpcRequest r = rpcRequest(*value);
  // Tested before the method, so a body such as `5`, which has no members, also ends here with
  // 202.
  if (!r.id) return HttpAnswer{202, {}, {}, false};  // a notification: nothing runs
  if (r.method.empty()) return failure(*r.id, -32600, "missing method");
  if (r.method == "initialize") return success(*r.id, initializeResult(negotiatedVersion(r.params), appVersion));
  if (r.method == "ping") return success(*r.id, Json::object());
  if (r.method == "tools/list") return ForwardCall{"listTools", Json::object(), *r.id};
  if (r.method == "tools/call") return toolCall(r);
  return failure(*r.id, -32601, "method not found: " + textExcerpt(r.method));
}

// A tool list is wrapped under `tools`, while a tool call's result becomes the envelope's result
// as it is.
HttpAnswer answerForwarded(const ForwardCall& call, const Json& appAnswer) {
  auto result = parseAppAnswer(appAnswer);
  if (call.method == "listTools") {
    if (!result) return failure(call.id, -32603, result.error());
    return success(call.id, {{"tools", std::move(*result)}});
  }
  if (!result) {
    // Matches a prefix of the error text: "unknown tool: x" blames the client's params (-32602),
    // other errors are internal (-32603). Rewording that text changes the code sent.
    const bool unknownTool = result.error().rfind("unknown tool", 0) == 0;
    return failure(call.id, unknownTool ? -32602 : -32603, result.error());
  }
  return success(call.id, std::move(*result));
}

}  // namespace dad::host
