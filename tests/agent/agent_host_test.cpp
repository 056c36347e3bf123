/*
 * Pins both directions of the agent host boundary, one table for each. Incoming events go through
 * readAgentEvent, which turns a name and a JSON payload into a typed event or nothing; outgoing
 * calls are built as HostCall values and compared by command name and serialized arguments.
 */
#include "editor/agent/agent_host.h"

#include <gtest/gtest.h>

namespace dad {
namespace {

TEST(AgentHost, EventsAreReadFromTheirPayloads) {
  struct Case {
    std::string_view name;
    const char* payload;
    std::optional<AgentEvent> event;
  };
  // An empty line or message is still an event, but a missing or wrongly typed conversationId,
  // line or message gives nothing. The exit code is the exception: absent or null, it still yields
  // an exit event, with no code. The name decides first, so "mcp:request" is refused although its
  // payload would do for a line.
  const Case cases[] = {
      {"agent:line", R"({"conversationId":"tab-1","line":""})", AgentLineEvent{"tab-1", ""}},
      {"agent:line", R"({"conversationId":"tab-1","line":"{\"type\":\"result\"}"})",
       AgentLineEvent{"tab-1", R"({"type":"result"})"}},
      {"agent:error", R"({"conversationId":"tab-1","message":"line 9\nline 10"})", AgentErrorEvent{"tab-1", "line 9\nline 10"}},
      {"agent:error", R"({"conversationId":"tab-1","message":""})", AgentErrorEvent{"tab-1", ""}},
      {"agent:exit", R"({"code":2,"conversationId":"tab-1"})", AgentExitEvent{"tab-1", 2}},
      {"agent:exit", R"({"code":-1,"conversationId":"tab-1"})", AgentExitEvent{"tab-1", -1}},
      {"agent:exit", R"({"code":137,"conversationId":"tab-1"})", AgentExitEvent{"tab-1", 137}},
      {"agent:exit", R"({"code":null,"conversationId":"tab-1"})", AgentExitEvent{"tab-1", std::nullopt}},
      {"agent:exit", R"({"conversationId":"tab-1"})", AgentExitEvent{"tab-1", std::nullopt}},
      {"agent:line", R"({"conversationId":"tab-1"})", std::nullopt},
      {"agent:line", R"({"conversationId":3,"line":"x"})", std::nullopt},
      {"agent:error", R"({"message":"x"})", std::nullopt},
      {"agent:exit", "[]", std::nullopt},
      {"mcp:request", R"({"conversationId":"tab-1","line":"x"})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.payload);
    EXPECT_EQ(readAgentEvent(c.name, Json::parse(c.payload)), c.event);
  }
}

TEST(AgentHost, CallsCarryOnlyTheGivenArguments) {
  const std::pair<HostCall, const char*> cases[] = {
      {agentStartCall({"tab-1", std::nullopt, std::nullopt, std::nullopt, std::nullopt}), R"({"conversationId":"tab-1"})"},
      {agentStartCall({"tab-1", "tab-1", "codex", "gpt-5", "/opt/codex"}),
       R"({"conversationId":"tab-1","documentId":"tab-1","engine":"codex","model":"gpt-5","cliPathOverride":"/opt/codex"})"},
      {agentSendCall("tab-1", "a \"b\"\n"), R"({"conversationId":"tab-1","text":"a \"b\"\n"})"},
      {agentSendRawCall("tab-1", "{}"), R"({"conversationId":"tab-1","line":"{}"})"},
      {agentStopCall("tab-1"), R"({"conversationId":"tab-1"})"},
      {agentKillCall("tab-1"), R"({"conversationId":"tab-1"})"},
  };
  // Runs parallel to `cases`, whose size bounds the loop below: a case added there needs its
  // command at the same index here.
  const char* commands[] = {"agent_start", "agent_start", "agent_send", "agent_send_raw", "agent_stop", "agent_kill"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(commands[i]);
    EXPECT_EQ(cases[i].first.command, commands[i]);
    // Comparing the dumped text pins the member order as well, and shows that an unset option is
    // left out rather than sent as null.
    EXPECT_EQ(cases[i].first.args.dump(), cases[i].second);
  }
}

}  // namespace
}  // namespace dad
