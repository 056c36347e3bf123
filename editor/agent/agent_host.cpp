/*
 * Builds the named calls that start, feed, stop and kill an agent program, and turns named event
 * payloads back into typed values. The builders share one helper that puts the conversation id
 * into the arguments, then add what is specific to their command. The readers check that a member
 * is a string before they copy it, so a payload that does not fit gives an empty optional.
 */
#include "editor/agent/agent_host.h"

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"

namespace dad {

bool HostCall::operator==(const HostCall& other) const {
  return command == other.command && args == other.args;
}

namespace {

HostCall callFor(std::string_view command, std::string_view conversationId) {
  Json args = Json::object();
  args["conversationId"] = std::string(conversationId);
  return {std::string(command), std::move(args)};
}

void putIfGiven(Json& args, const char* key, const std::optional<std::string>& value) {
  if (value) args[key] = *value;
}

// A missing member and one that is not a string both give null. The pointer refers into `payload`,
// so copy the text before that value changes or goes away.
const std::string* textMember(const Json& payload, const char* key) {
  const Json* v = jsonMember(payload, key);
  return v != nullptr && v->is_string() ? &v->get_ref<const std::string&>() : nullptr;
}

}  // namespace

HostCall agentStartCall(const AgentStartRequest& request) {
  HostCall call = callFor("agent_start", request.conversationId);
  putIfGiven(call.args, "documentId", request.documentId);
  putIfGiven(call.args, "engine", request.engine);
  putIfGiven(call.args, "model", request.model);
  putIfGiven(call.args, "cliPathOverride", request.cliPathOverride);
  return call;
}

std::optional<std::string> agentStartFolder(const Json& answer) {
  const std::string* folder = textMember(answer, "cwd");
  return folder != nullptr ? std::optional(*folder) : std::nullopt;
}

HostCall agentSendCall(std::string_view conversationId, std::string_view text) {
  HostCall call = callFor("agent_send", conversationId);
  call.args["text"] = std::string(text);
  return call;
}

HostCall agentSendRawCall(std::string_view conversationId, std::string_view line) {
  HostCall call = callFor("agent_send_raw", conversationId);
  call.args["line"] = std::string(line);
  return call;
}

HostCall agentStopCall(std::string_view conversationId) { return callFor("agent_stop", conversationId); }
HostCall agentKillCall(std::string_view conversationId) { return callFor("agent_kill", conversationId); }

std::optional<AgentEvent> readAgentEvent(std::string_view name, const Json& payload) {
  const std::string* id = textMember(payload, "conversationId");
  if (id == nullptr) return std::nullopt;
  if (name == kAgentLineEvent) {
    const std::string* line = textMember(payload, "line");
    if (line == nullptr) return std::nullopt;
    return AgentLineEvent{*id, *line};
  }
  if (name == kAgentErrorEvent) {
    const std::string* message = textMember(payload, "message");
    if (message == nullptr) return std::nullopt;
    return AgentErrorEvent{*id, *message};
  }
  if (name == kAgentExitEvent) {
    // The code is optional, unlike the texts above: an exit without a usable code is still
    // reported, with the code left empty.
    const Json* code = jsonMember(payload, "code");
    return AgentExitEvent{*id, code != nullptr ? toIntChecked(*code) : std::nullopt};
  }
  return std::nullopt;
}

// The spelled-out return type keeps this a reference; a deduced one would return a copy that dies
// here. The result lives as long as `event`.
const std::string& eventConversationId(const AgentEvent& event) {
  return std::visit([](const auto& e) -> const std::string& { return e.conversationId; }, event);
}

}  // namespace dad
