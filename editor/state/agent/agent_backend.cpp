/*
 * Connects the agent panel to the agent programs in two interchangeable ways. The shell backend
 * passes commands to the host and sorts the host's three events to the panel's handlers. The
 * replaying backend answers the same commands itself and plays scripted output lines on timers, in
 * the Claude stream format or as Codex JSON-RPC, depending on what it is sent. Its timed lines
 * belong to a conversation and are dropped together when that conversation is stopped, while the
 * handlers and the last tool answers are shared by the whole agent. Given a tool callback, the
 * script runs a real describe and edit and reports what came back.
 */
#include "editor/state/agent/agent_backend.h"

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

// The pointer leads into `args`, so it must not outlive them. A missing key and a value that is
// not a string both give null.
const std::string* textArg(const Json& args, const char* key) {
  const Json* v = jsonMember(args, key);
  return v != nullptr && v->is_string() ? &v->get_ref<const std::string&>() : nullptr;
}

// A call without an id falls under the empty id, so such calls share one conversation.
std::string conversationOf(const HostCall& call) {
  const std::string* id = textArg(call.args, "conversationId");
  return id != nullptr ? *id : std::string();
}

}  // namespace

AgentBackend shellAgentBackend(const HostServices& host, AgentLog log) {
  AgentBackend backend;
  // The host function is copied into the closure, so the backend does not depend on `host` staying
  // alive.
  backend.call = [invoke = host.invokeLater](const HostCall& call, AgentReply reply) {
    if (!invoke) return reply(CommandReply::failure("not inside the desktop shell"));
    invoke(call.command, call.args, std::move(reply));
  };
  backend.subscribe = [listen = host.listen, log](AgentBackendHandlers handlers) -> std::function<void()> {
    // The three listeners share one set of handlers, which lives as long as one of them does.
    auto shared = std::make_shared<AgentBackendHandlers>(std::move(handlers));
    auto unsubscribers = std::make_shared<std::vector<std::function<void()>>>();
    // Each event registers on its own, so a failure with one leaves the others listening.
    for (std::string_view name : {kAgentLineEvent, kAgentExitEvent, kAgentErrorEvent}) {
      try {
        // Caught just below, so a host without events is logged like a listener that failed, once
        // for each event.
        if (!listen) throw std::runtime_error("no host events");
        unsubscribers->push_back(listen(name, [shared, name](const Json& payload) {
          const std::optional<AgentEvent> event = readAgentEvent(name, payload);
          // A payload that does not read as this event is dropped without a log line.
          if (!event) return;
          if (const auto* line = std::get_if<AgentLineEvent>(&*event)) {
            if (shared->onLine) shared->onLine(line->conversationId, line->line);
          } else if (const auto* error = std::get_if<AgentErrorEvent>(&*event)) {
            if (shared->onError) shared->onError(error->conversationId, error->message);
          } else if (const auto* exit = std::get_if<AgentExitEvent>(&*event)) {
            if (shared->onExit) shared->onExit(exit->conversationId, exit->code);
          }
        }));
      } catch (const std::exception&) {
        if (log) log("agent: failed to listen " + std::string(name));
      }
    }
    // Copies of the unsubscriber share the list. Clearing it after the first run makes a second
    // call do nothing.
    return [unsubscribers] {
      for (auto& stop : *unsubscribers)
        if (stop) stop();
      unsubscribers->clear();
    };
  };
  return backend;
}

// ---- the replaying backend ------------------------------------------------------------

namespace {

// Without the program the given auth is dropped too, so a status row that is not installed reports
// null for both members whatever its login flags say.
Json engineStatus(bool installed, Json auth, std::string_view program) {
  if (!installed) return {{"auth", nullptr}, {"cli", nullptr}};
  return {{"auth", std::move(auth)},
          {"cli", {{"path", "/usr/local/bin/" + std::string(program)}, {"version", "0.0.0-mock"}}}};
}

// The login is checked first, so the API key flag has no effect while logged out.
Json claudeAuth(bool loggedIn, bool apiKey) {
  if (!loggedIn) return {{"authMethod", nullptr}, {"loggedIn", false}, {"subscriptionType", nullptr}};
  if (apiKey) return {{"authMethod", "api_key"}, {"loggedIn", true}, {"subscriptionType", nullptr}};
  return {{"authMethod", "claude.ai"}, {"loggedIn", true}, {"subscriptionType", "max"}};
}

Json codexAuth(bool loggedIn, bool apiKey) {
  if (!loggedIn) return {{"loggedIn", false}, {"method", nullptr}};
  return {{"loggedIn", true}, {"method", apiKey ? "api-key" : "chatgpt"}};
}

// One named situation to replay. The table below fills the flags by position, so a new or moved
// field means changing every row. apiKey applies to both engines.
struct MockStatus {
  std::string_view name;
  bool claudeInstalled, claudeIn, codexInstalled, codexIn, apiKey;
};
// "ok" has to stay first, because mockStatus falls back to row 0 for an unknown name.
constexpr std::array<MockStatus, 6> kMockStatuses = {{
    {"ok", true, true, true, true, false},
    {"apikey", true, true, true, true, true},
    {"nocli", false, false, false, false, false},
    {"nologin", true, false, true, false, false},
    {"codexNocli", true, true, false, false, false},
    {"codexNologin", true, true, true, false, false},
}};

// The reference leads into the constant table, so MockAgent can keep it for its whole life.
const MockStatus& mockStatus(std::string_view name) {
  for (const MockStatus& s : kMockStatuses)
    if (s.name == name) return s;
  return kMockStatuses[0];
}

// Claude's status is written twice: at the top level and under "claude", the form that
// engineStatusOf prefers. Codex appears under its own key alone.
Json mockReport(const MockStatus& s) {
  Json claude = engineStatus(s.claudeInstalled, claudeAuth(s.claudeIn, s.apiKey), "claude");
  Json report = {{"auth", claude["auth"]}, {"cli", claude["cli"]}, {"claude", claude}};
  report["codex"] = engineStatus(s.codexInstalled, codexAuth(s.codexIn, s.apiKey), "codex");
  return report;
}

std::string dumped(const Json& value) { return value.dump(); }

Json assistantText(const std::string& id, const std::string& text) {
  return {{"type", "assistant"},
          {"message", {{"id", id}, {"role", "assistant"}, {"content", Json::array({{{"type", "text"}, {"text", text}}})}}}};
}

// `id` names the tool call and has to come back as the id of the matching toolResult; `messageId`
// names just the message around it.
Json toolUse(const std::string& messageId, const std::string& id, const std::string& name, Json input) {
  return {{"type", "assistant"},
          {"message",
           {{"id", messageId},
            {"role", "assistant"},
            {"content", Json::array({{{"type", "tool_use"}, {"id", id}, {"name", name}, {"input", std::move(input)}}})}}}};
}

Json toolResult(const std::string& id, bool isError = false, const std::string& text = "ok") {
  return {{"type", "user"},
          {"message",
           {{"role", "user"},
            {"content", Json::array({{{"type", "tool_result"}, {"tool_use_id", id}, {"is_error", isError},
                                      {"content", text}}})}}}};
}

// The first text block of an MCP tool result.
std::string resultText(const Json& result) {
  const Json* content = jsonMember(result, "content");
  // Checked before the first block is taken, so absent, malformed or empty content reads as empty
  // text.
  if (content == nullptr || !content->is_array() || content->empty()) return {};
  const std::string* text = textArg((*content)[0], "text");
  return text != nullptr ? *text : std::string();
}

// A missing or non-boolean isError counts as success.
bool resultFailed(const Json& result) {
  const Json* failed = jsonMember(result, "isError");
  return failed != nullptr && failed->is_boolean() && failed->get<bool>();
}

// One pixel in the foreground colour at the top left of the layer and frame the user
// looks at, as describe tells them.
Json cannedOps(const Json& described) {
  // An id that describe did not give becomes an empty string, and the op is still built; the tool
  // then has to answer for it.
  auto text = [&](const char* key) {
    const std::string* v = textArg(described, key);
    return v != nullptr ? *v : std::string();
  };
  // Black stands unless the foreground is a string of seven characters, the length of "#000000".
  // The characters themselves are not checked.
  std::string color = "#000000";
  if (const Json* active = jsonMember(described, "activeColor"); active != nullptr)
    if (const std::string* fg = textArg(*active, "fg"); fg != nullptr && fg->size() == 7) color = *fg;
  return Json::array({{{"op", "drawPixels"},
                       {"layerId", text("activeLayerId")},
                       {"frameId", text("activeFrameId")},
                       {"pixels", Json::array({{{"x", 0}, {"y", 0}, {"color", color}}})},
                       {"palette", "add"}}});
}

// The request's id is echoed as it came, number or string, so that the caller can match the answer
// to its request.
Json rpcResult(const Json& id, Json result) { return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}; }
Json rpcNote(std::string_view method, Json params) {
  return {{"jsonrpc", "2.0"}, {"method", std::string(method)}, {"params", std::move(params)}};
}

// Covers the cases a model list has to handle: a default model, one with other efforts, and a
// hidden one that has no effort members at all.
Json mockModels() {
  auto efforts = [](std::initializer_list<const char*> names) {
    Json list = Json::array();
    for (const char* n : names) list.push_back({{"reasoningEffort", n}, {"description", ""}});
    return list;
  };
  return Json::array(
      {{{"id", "gpt-5-codex"}, {"displayName", "GPT-5 Codex"}, {"description", "Tuned for coding"},
        {"isDefault", true}, {"hidden", false}, {"defaultReasoningEffort", "medium"},
        {"supportedReasoningEfforts", efforts({"low", "medium", "high"})}},
       {{"id", "gpt-5"}, {"displayName", "GPT-5"}, {"description", ""}, {"isDefault", false}, {"hidden", false},
        {"defaultReasoningEffort", "low"}, {"supportedReasoningEfforts", efforts({"minimal", "low"})}},
       {{"id", "gpt-internal"}, {"displayName", "Internal"}, {"description", ""}, {"isDefault", false},
        {"hidden", true}}});
}

// One conversation of the replaying backend.
struct MockConversation {
  bool started = false;
  // Counts Claude turns; the number goes into message and tool ids and into the reported cost.
  int turns = 0;
  Lifetime pending;  // of its timed lines; renewed when it is stopped
  // Counted apart from `turns`, and used for the turn, message, tool and elicitation ids.
  int codexTurns = 0;
  // Set while a Codex turn waits for approval. An answer or an interrupt clears it, so a repeated
  // answer finds nothing to match.
  std::optional<Json> elicitationId;
  // The latest Codex turn, repeated in the note that completes or interrupts it.
  std::string turnId;
};

// Plays both agent programs for any number of conversations. It has to be owned by a shared_ptr,
// since subscribe hands out a weak reference to it. Two kinds of lifetime guard its timers:
// `lifetime_` for replies of the whole agent, and `pending` in each conversation for lines that a
// stop must drop.
class MockAgent : public std::enable_shared_from_this<MockAgent> {
 public:
  MockAgent(Scheduler scheduler, const MockStatus& status, MockToolCall tools)
      : scheduler_(std::move(scheduler)), status_(status), tools_(std::move(tools)) {}

  void call(const HostCall& c, AgentReply reply) {
    const std::string id = conversationOf(c);
    // The report is built now and just delivered later.
    if (c.command == "agent_status") return later(0, [reply, report = mockReport(status_)] { reply(CommandReply::success(report)); });
    if (c.command == "agent_start") {
      conversations_[id].started = true;
      return later(0, [reply] { reply(CommandReply::success()); });
    }
    if (c.command == "agent_send") {
      // The message itself is not read; the same script plays for whatever was sent.
      claudeTurn(id);
      return reply(CommandReply::success());
    }
    if (c.command == "agent_send_raw") {
      const std::string* line = textArg(c.args, "line");
      rawLine(id, line != nullptr ? *line : std::string());
      return reply(CommandReply::success());
    }
    if (c.command == "agent_stop") {
      // Cancelling first keeps the rest of the script from following the result line, which goes
      // out at once and before the reply.
      cancel(id);
      emitLine(id, dumped({{"type", "result"}, {"subtype", "error_during_execution"}, {"is_error", true}}));
      return reply(CommandReply::success());
    }
    if (c.command == "agent_kill") {
      cancel(id);
      conversations_.erase(id);
      // Timed on the agent's own lifetime, because the conversation and its `pending` are already
      // gone. The exit therefore comes after the reply.
      later(0, [this, id] {
        if (handlers_.onExit) handlers_.onExit(id, 0);
      });
      return reply(CommandReply::success());
    }
    reply(CommandReply::failure("unknown command"));
  }

  std::function<void()> subscribe(AgentBackendHandlers handlers) {
    // There is one set of handlers, so a new subscription replaces the one before.
    handlers_ = std::move(handlers);
    // A weak reference, so that holding the unsubscriber does not keep the agent alive.
    return [weak = weak_from_this()] {
      if (auto self = weak.lock()) self->handlers_ = {};
    };
  }

 private:
  void later(double ms, std::function<void()> fn) { scheduler_.after(lifetime_, ms, std::move(fn)); }

  void at(const std::string& id, double ms, std::string line) {
    atRun(id, ms, [line = std::move(line)](MockAgent&) { return line; });
  }
  // The line made when it is due, from what the tools answered by then.
  void atRun(const std::string& id, double ms, std::function<std::string(MockAgent&)> make) {
    // Indexing creates a missing conversation, so lines can be scheduled for an id that was never
    // started. The delay counts from this call, not from the line scheduled before.
    scheduler_.after(conversations_[id].pending, ms, [this, id, make = std::move(make)] { emitLine(id, make(*this)); });
  }

  // The canned edit through the tools: describe, then the ops on what it names.
  Json runDescribe() {
    // Parsing without exceptions: a tool text that is not JSON gives a discarded value instead of
    // throwing.
    described_ = Json::parse(resultText(tools_("quv_describe", Json::object())), nullptr, false);
    return described_;
  }
  // Builds its ops from `described_`, so runDescribe has to come first. The result is kept for the
  // closing message, which is made later.
  Json runEdit() {
    lastEdit_ = tools_("quv_apply_ops", Json{{"ops", cannedOps(described_)}});
    return lastEdit_;
  }

  void emitLine(const std::string& id, const std::string& line) {
    if (handlers_.onLine) handlers_.onLine(id, line);
  }

  void cancel(const std::string& id) {
    // Looked up with find, because indexing would create a conversation just to cancel it.
    auto it = conversations_.find(id);
    if (it == conversations_.end()) return;
    it->second.pending.renew();
  }

  // Schedules a whole Claude turn at once, with delays from 40 to 1400 ms after the call. Ids
  // carry the turn number: in turn 2 the describe call is "toolu_2d" and the edit "toolu_2o", and
  // their results repeat those ids.
  void claudeTurn(const std::string& id) {
    const int turn = ++conversations_[id].turns;
    const std::string n = std::to_string(turn);
    // The init line opens the conversation, so later turns leave it out.
    if (turn == 1)
      at(id, 40, dumped({{"type", "system"}, {"subtype", "init"}, {"model", "claude-sonnet-4-5-20250929"}}));
    at(id, 150, dumped(assistantText("msg_" + n + "a", "Let me look at the document first.")));
    at(id, 320, dumped(toolUse("msg_" + n + "b", "toolu_" + n + "d", "mcp__dadoderov__quv_describe", Json::object())));
    // Without tools the answers are fixed text. With them each line is made when it is due,
    // because what it says depends on the tool calls before it.
    if (!tools_) {
      at(id, 620, dumped(toolResult("toolu_" + n + "d")));
      at(id, 780,
         dumped(toolUse("msg_" + n + "c", "toolu_" + n + "o", "mcp__dadoderov__quv_apply_ops",
                        {{"ops", Json::array({{{"op", "drawPixels"}, {"pixels", Json::array({{0, 0, 1}})}}})}})));
      at(id, 1050, dumped(toolResult("toolu_" + n + "o")));
      at(id, 1150, dumped(assistantText("msg_" + n + "e", "Done.")));
      // Same message id as the line before, now with the longer text: the message grows instead of
      // a second one starting.
      at(id, 1250, dumped(assistantText("msg_" + n + "e", "Done. One undo step takes it back.")));
    } else {
      // Fills `described_`, which the tool use at 780 and the edit at 1050 read, so this delay has
      // to stay the shortest of the three.
      atRun(id, 620, [n](MockAgent& a) { return dumped(toolResult("toolu_" + n + "d", false, a.runDescribe().dump())); });
      // Shows the same ops that runEdit sends later, since both come from cannedOps on the same
      // description.
      atRun(id, 780, [n](MockAgent& a) {
        return dumped(toolUse("msg_" + n + "c", "toolu_" + n + "o", "mcp__dadoderov__quv_apply_ops",
                              {{"ops", cannedOps(a.described_)}}));
      });
      atRun(id, 1050, [n](MockAgent& a) {
        const Json result = a.runEdit();
        return dumped(toolResult("toolu_" + n + "o", resultFailed(result), resultText(result)));
      });
      // Reads the edit's result from `lastEdit_`, so it has to come due after the edit.
      atRun(id, 1250, [n](MockAgent& a) {
        const std::string said = resultFailed(a.lastEdit_) ? "The edit failed: " + resultText(a.lastEdit_)
                                                           : "Done. One undo step takes it back.";
        return dumped(assistantText("msg_" + n + "e", said));
      });
    }
    // The cost is a running total over the conversation: 0.0123 after the first turn, 0.0246 after
    // the second.
    at(id, 1400, dumped({{"type", "result"}, {"subtype", "success"}, {"is_error", false},
                         {"total_cost_usd", 0.0123 * turn}}));
  }

  // Tells the two protocols apart by shape. A "type" of "user" starts a Claude turn; everything
  // else is read as JSON-RPC, where a method with an id is a request and a message without a
  // method is an answer.
  void rawLine(const std::string& id, const std::string& text) {
    const Json line = Json::parse(text, nullptr, false);
    // Text that does not parse gives a discarded value, which is no object either, so it is
    // ignored as well.
    if (!line.is_object()) return;
    const std::string* type = textArg(line, "type");
    if (type != nullptr && *type == "user") return claudeTurn(id);
    const std::string* method = textArg(line, "method");
    const Json* rpcId = jsonMember(line, "id");
    if (method == nullptr) {
      // The panel's answer to the elicitation goes on with the turn.
      MockConversation& conv = conversations_[id];
      // The id must match the open request, so an answer to an earlier or already settled one does
      // nothing.
      if (rpcId != nullptr && conv.elicitationId && *rpcId == *conv.elicitationId) {
        conv.elicitationId.reset();
        const Json* result = jsonMember(line, "result");
        const std::string* action = result != nullptr ? textArg(*result, "action") : nullptr;
        // Anything but "accept", a missing result included, counts as declined.
        finishCodexTurn(id, action != nullptr && *action == "accept");
      }
      return;
    }
    if (rpcId == nullptr) return;  // a notification such as initialized
    const Json idValue = *rpcId;
    if (*method == "initialize") return at(id, 30, dumped(rpcResult(idValue, {{"userAgent", "mock"}})));
    if (*method == "model/list")
      return at(id, 30, dumped(rpcResult(idValue, {{"data", mockModels()}, {"nextCursor", nullptr}})));
    if (*method == "thread/start") return at(id, 30, dumped(rpcResult(idValue, {{"thread", {{"id", "th-" + id}}}})));
    if (*method == "turn/start") return codexTurn(id, idValue);
    if (*method == "turn/interrupt") {
      // Must come before the two lines below: they are scheduled on the renewed lifetime, and
      // cancelling afterwards would drop them too.
      cancel(id);
      MockConversation& conv = conversations_[id];
      conv.elicitationId.reset();
      at(id, 30, dumped(rpcResult(idValue, Json::object())));
      at(id, 30, dumped(rpcNote("turn/completed", {{"turn", {{"id", conv.turnId}, {"status", "interrupted"}}}})));
    }
  }

  // Plays the first half of a Codex turn and then halts at the approval request. finishCodexTurn
  // plays the rest once the answer arrives, so an unanswered turn stays open.
  void codexTurn(const std::string& id, const Json& rpcId) {
    MockConversation& conv = conversations_[id];
    // The first turn gets "turn-1", "msg-1a", "tool-1" and "elicit-1".
    const std::string n = std::to_string(++conv.codexTurns);
    conv.turnId = "turn-" + n;
    at(id, 30, dumped(rpcResult(rpcId, {{"turn", {{"id", conv.turnId}}}})));
    at(id, 60, dumped(rpcNote("turn/started", {{"turn", {{"id", conv.turnId}}}})));
    const std::string item = "msg-" + n + "a";
    at(id, 120, dumped(rpcNote("item/started", {{"item", {{"type", "agentMessage"}, {"id", item}, {"text", ""}}}})));
    at(id, 200, dumped(rpcNote("item/agentMessage/delta", {{"itemId", item}, {"delta", "Looking at the document."}})));
    at(id, 260, dumped(rpcNote("item/completed",
                               {{"item", {{"type", "agentMessage"}, {"id", item}, {"text", "Looking at the document."}}}})));
    at(id, 320, dumped(rpcNote("item/started", {{"item", toolItem(n, "inProgress")}})));
    // Recorded now, although the request goes out at 450 ms, so that the timed line and the later
    // comparison use the same id.
    conv.elicitationId = Json("elicit-" + n);
    at(id, 450,
       dumped({{"jsonrpc", "2.0"},
               {"id", *conv.elicitationId},
               {"method", "mcpServer/elicitation/request"},
               {"params", {{"serverName", "dadoderov"}, {"_meta", {{"codex_approval_kind", "mcp_tool_call"}}}}}}));
  }

  // Started and completed notes share the id "tool-{n}", which ties them to one tool call.
  static Json toolItem(const std::string& n, std::string_view status) {
    return {{"type", "mcpToolCall"}, {"id", "tool-" + n}, {"server", "dadoderov"}, {"tool", "quv_apply_ops"},
            {"status", std::string(status)}, {"arguments", {{"ops", Json::array()}}}};
  }

  void finishCodexTurn(const std::string& id, bool accepted) {
    MockConversation& conv = conversations_[id];
    // Read without counting up, so the ids match those codexTurn gave out.
    const std::string n = std::to_string(conv.codexTurns);
    // An empty failure means the tool call completed. A declined request or a failed edit fills
    // it, and the text becomes the item's error message.
    std::string failure = accepted ? "" : "declined";
    // Accepted without tools reports a completed call although no edit ran.
    if (accepted && tools_) {
      runDescribe();
      if (const Json edit = runEdit(); resultFailed(edit)) failure = resultText(edit);
    }
    Json done = toolItem(n, failure.empty() ? "completed" : "failed");
    if (!failure.empty()) done["error"] = {{"message", failure}};
    at(id, 100, dumped(rpcNote("item/completed", {{"item", done}})));
    const std::string item = "msg-" + n + "b";
    at(id, 160, dumped(rpcNote("item/agentMessage/delta", {{"itemId", item}, {"delta", "Done"}})));
    at(id, 220, dumped(rpcNote("item/agentMessage/delta", {{"itemId", item}, {"delta", " — one undo step."}})));
    at(id, 300, dumped(rpcNote("turn/completed", {{"turn", {{"id", conv.turnId}, {"status", "completed"}}}})));
  }

  Scheduler scheduler_;
  const MockStatus& status_;
  MockToolCall tools_;
  // The latest description, kept between the describe step and the edit that uses its layer and
  // frame.
  Json described_;
  Json lastEdit_;
  AgentBackendHandlers handlers_;
  // By conversation id. An entry appears on first use and goes with agent_kill.
  std::map<std::string, MockConversation> conversations_;
  Lifetime lifetime_;
};

}  // namespace

bool isMockAgentStatus(std::string_view name) {
  for (const MockStatus& s : kMockStatuses)
    if (s.name == name) return true;
  return false;
}

AgentBackend mockAgentBackend(Scheduler scheduler, std::string_view status, MockToolCall tools) {
  // Both closures share this agent, so it lives as long as either function of the backend is held.
  auto agent = std::make_shared<MockAgent>(std::move(scheduler), mockStatus(status), std::move(tools));
  return {[agent](const HostCall& call, AgentReply reply) { agent->call(call, std::move(reply)); },
          [agent](AgentBackendHandlers handlers) { return agent->subscribe(std::move(handlers)); }};
}

AgentBackend selectAgentBackend(const HostServices& host, Scheduler scheduler,
                                const std::optional<std::string>& mockStatusName, AgentLog log,
                                MockToolCall mockTools) {
  // An unknown name is treated as if none was given. It must be checked here, since
  // mockAgentBackend would read it as "ok" even inside the shell.
  if (mockStatusName && isMockAgentStatus(*mockStatusName))
    return mockAgentBackend(std::move(scheduler), *mockStatusName, std::move(mockTools));
  if (insideShell(host)) return shellAgentBackend(host, std::move(log));
  return mockAgentBackend(std::move(scheduler), "ok", std::move(mockTools));
}

}  // namespace dad
