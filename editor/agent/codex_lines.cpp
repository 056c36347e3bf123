/*
 * Composes the JSON-RPC lines sent to Codex and the fixed answers to requests Codex makes itself.
 * Requests, notifications and answers start from the same head and differ in the members added: an
 * id and a method, a method alone, or an id with a result or an error. Answers are looked up by
 * method in a table, and a method that is not in it gets an error answer, so each request handed
 * in here produces a line.
 */
#include "editor/agent/codex_lines.h"

#include <algorithm>
#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/agent/json_line.h"
#include "editor/core/values/js_value.h"

namespace dad {

namespace {

constexpr std::string_view kInstructionsHead = "You are embedded in Dad Oderov's agent panel.";
constexpr std::string_view kInstructionsTail =
    "Use only the quveditor MCP tools. Call the quv_describe tool first to aim; every change lands live in "
    "the user's editor and is undoable.";

constexpr int kMethodNotFound = -32601;
constexpr std::string_view kSafeModeRefusal = "not supported by Dad Oderov safe mode";

Json jsonRpcHead() {
  Json line = Json::object();
  line["jsonrpc"] = "2.0";
  return line;
}

// The id goes back as the JSON value it came as, so a text id stays text and a number stays a
// number.
std::string answerLine(const Json& id, const char* member, Json body) {
  Json line = jsonRpcHead();
  line["id"] = id;
  line[member] = std::move(body);
  return jsonLine(line);
}

Json decision(std::string_view text) {
  Json result = Json::object();
  result["decision"] = std::string(text);
  return result;
}

// Accepts a null `v`, so a lookup in a missing parent simply fails. On success `out` is a view
// into that JSON; on failure it is left as it was.
bool textAt(const Json* v, const char* key, std::string_view* out) {
  const Json* m = v != nullptr ? jsonMember(*v, key) : nullptr;
  if (m == nullptr || !m->is_string()) return false;
  *out = m->get_ref<const std::string&>();
  return true;
}

Json elicitationAnswer(const Json* params) {
  std::string_view server;
  std::string_view kind;
  const Json* meta = params != nullptr ? jsonMember(*params, "_meta") : nullptr;
  // Both conditions have to hold. "quveditor" with the kind "mcp_tool_call" is accepted; the same
  // server with another kind or without `_meta` is declined, and so is another server's tool call.
  const bool ours = textAt(params, "serverName", &server) && isOwnMcpServer(server) &&
                    textAt(meta, "codex_approval_kind", &kind) && kind == "mcp_tool_call";
  Json result = Json::object();
  result["action"] = ours ? "accept" : "decline";
  result["content"] = nullptr;
  result["_meta"] = nullptr;
  return result;
}

// This method is answered with a set of permissions instead of a decision word; the set is empty,
// so none is granted.
Json permissionsAnswer() {
  Json result = Json::object();
  result["permissions"] = Json::object();
  result["scope"] = "turn";
  return result;
}

struct ServerRequestAnswer {
  std::string_view method;
  Json (*result)(const Json* params);
};

// The refusal word depends on the method: the `item/...` approvals take "decline", the last two
// "denied". Keep each word with its method when adding entries.
const std::array<ServerRequestAnswer, 6> kServerRequestAnswers = {{
    {"mcpServer/elicitation/request", elicitationAnswer},
    {"item/commandExecution/requestApproval", [](const Json*) { return decision("decline"); }},
    {"item/fileChange/requestApproval", [](const Json*) { return decision("decline"); }},
    {"item/permissions/requestApproval", [](const Json*) { return permissionsAnswer(); }},
    {"execCommandApproval", [](const Json*) { return decision("denied"); }},
    {"applyPatchApproval", [](const Json*) { return decision("denied"); }},
}};

}  // namespace

bool isOwnMcpServer(std::string_view serverName) {
  return serverName == "dadoderov" || serverName == "quveditor";
}

// Without a document id the middle sentence is left out and the head and tail are joined by a
// single space.
std::string agentInstructions(const std::optional<std::string>& documentId) {
  std::string text(kInstructionsHead);
  if (documentId) {
    text += " The user is chatting from the document tab with documentId \"";
    text += *documentId;
    text += "\" \u2014 treat it as the default target.";
  }
  text += ' ';
  text += kInstructionsTail;
  return text;
}

Json codexTurnInput(std::string_view text, std::span<const ImageAttachment> attachments) {
  Json input = Json::array();
  Json textItem = Json::object();
  textItem["type"] = "text";
  textItem["text"] = std::string(text);
  textItem["text_elements"] = Json::array();
  input.push_back(std::move(textItem));
  // The minimum keeps `first` within the span when there are fewer attachments than the limit.
  for (const ImageAttachment& a : attachments.first(std::min(attachments.size(), kMaxAttachments))) {
    Json image = Json::object();
    image["type"] = "image";
    image["url"] = attachmentDataUrl(a);
    input.push_back(std::move(image));
  }
  return input;
}

std::string codexRequestLine(std::int64_t id, std::string_view method, Json params) {
  Json line = jsonRpcHead();
  line["id"] = id;
  line["method"] = std::string(method);
  line["params"] = std::move(params);
  return jsonLine(line);
}

// Has no id, so in JSON-RPC no answer follows and there is nothing to record as pending.
std::string codexNotificationLine(std::string_view method, Json params) {
  Json line = jsonRpcHead();
  line["method"] = std::string(method);
  line["params"] = std::move(params);
  return jsonLine(line);
}

// Methods are matched exactly. `params` may be null: the elicitation answer then declines, and the
// other entries do not look at it.
std::string answerCodexServerRequest(const Json& id, std::string_view method, const Json* params) {
  for (const ServerRequestAnswer& answer : kServerRequestAnswers) {
    if (answer.method == method) return answerLine(id, "result", answer.result(params));
  }
  Json error = Json::object();
  error["code"] = kMethodNotFound;
  error["message"] = std::string(kSafeModeRefusal);
  return answerLine(id, "error", std::move(error));
}

}  // namespace dad
