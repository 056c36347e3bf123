// The agent panel's state against a recording backend whose answers the test gives,
// and against the replaying backend on the manual clock.

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/state/agent/agent_panel_state.h"
#include "tests/state/manual_scheduler.h"

namespace dad {
namespace {

// Calls wait until the test answers them, oldest first.
struct RecordingBackend {
  // A call together with the function that answers it, kept so the test decides when, and in which
  // order, the panel hears back.
  struct Pending {
    HostCall call;
    AgentReply reply;
  };
  // The full record, including calls answered at once; pending holds only those still waiting.
  std::vector<HostCall> calls;
  std::deque<Pending> pending;
  // What the panel subscribed with. Tests push events through it, and unsubscribing empties it,
  // which shows that the panel stopped listening.
  AgentBackendHandlers handlers;
  int subscriptions = 0;
  // Both engines are installed and signed in by default, so a test that says nothing else finds
  // them ready.
  Json status = Json::parse(
      R"({"claude":{"cli":{"path":"/x/claude","version":"2"},"auth":{"loggedIn":true,"authMethod":"claude.ai","subscriptionType":"max"}},
          "codex":{"cli":{"path":"/x/codex","version":"1"},"auth":{"loggedIn":true,"method":"chatgpt"}}})");
  bool autoStatus = true;  // agent_status answers at once
  // Null unless a test sets it. It is read when the start is answered, so it must be set before
  // answerAll.
  Json startAnswer;         // what a successful agent_start answers

  // Both functions capture this, so the struct must stay in place and outlive the panel that uses
  // them.
  AgentBackend backend() {
    return {[this](const HostCall& c, AgentReply reply) {
              calls.push_back(c);
              // The call is recorded first, then answered before the panel's own call returns.
              if (autoStatus && c.command == "agent_status") return reply(CommandReply::success(status));
              pending.push_back({c, std::move(reply)});
            },
            [this](AgentBackendHandlers h) {
              handlers = std::move(h);
              ++subscriptions;
              return std::function<void()>([this] { handlers = {}; });
            }};
  }
  // Answers every waiting call, including those the answers make.
  void answerAll(const std::string& failStart = {}) {
    while (!pending.empty()) {
      // Moved out and popped before the reply runs, because a reply can queue further calls. The
      // loop then picks those up: answering agent_start brings the agent_send that waited for it.
      Pending p = std::move(pending.front());
      pending.pop_front();
      // Only starts fail; other calls in the same round still succeed.
      if (!failStart.empty() && p.call.command == "agent_start")
        p.reply(CommandReply::failure(failStart));
      else
        p.reply(CommandReply::success(p.call.command == "agent_start" ? startAnswer : Json()));
    }
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const HostCall& c : calls) out.push_back(c.command);
    return out;
  }
  std::vector<HostCall> named(const std::string& name) const {
    std::vector<HostCall> out;
    for (const HostCall& c : calls)
      if (c.command == name) out.push_back(c);
    return out;
  }
};

// The order of the members matters: host and logged are built before panel, which uses both, and
// are destroyed after it.
struct PanelFixture : ::testing::Test {
  RecordingBackend host;
  std::vector<std::string> logged;
  AgentPanelState panel{host.backend(), [this](std::string_view line) { logged.emplace_back(line); }};

  // The first opening sends agent_status, and with autoStatus on the report is in by the time this
  // returns, so tests can go on to choose an engine or send.
  void open(std::vector<std::string> tabs = {"tab-1", "tab-2"}, std::string active = "tab-1",
            std::string cliPath = "", std::string codexPath = "") {
    panel.setInputs({true, std::move(cliPath), std::move(codexPath), std::move(active), std::move(tabs)});
  }
};

TEST_F(PanelFixture, PathOverridesAreTrimmedAndBlankOnesLeftOut) {
  open({"tab-1"}, "tab-1", "   ", "");
  // Opening alone asked for the status. A path of blanks must leave its key out, not pass an empty
  // string.
  ASSERT_EQ(host.named("agent_status").size(), 1u);
  EXPECT_EQ(host.named("agent_status")[0].args, Json::object());
  panel.send("hello");
  host.answerAll();
  const HostCall start = host.named("agent_start").at(0);
  EXPECT_EQ(start.args, Json::parse(R"({"conversationId":"tab-1","documentId":"tab-1","engine":"claude"})"));

  // back() below picks the newest status call, since the one from opening is also on record.
  panel.setInputs({true, " /opt/claude ", " /opt/codex\t", "tab-1", {"tab-1", "tab-2"}});
  panel.refreshStatus();
  EXPECT_EQ(host.named("agent_status").back().args,
            Json::parse(R"({"cliPathOverride":"/opt/claude","codexPathOverride":"/opt/codex"})"));
}

TEST_F(PanelFixture, CodexStartsWithTheCodexPathAsItsOverride) {
  // Both paths are set, so the check shows which one is chosen for the engine.
  open({"tab-1"}, "tab-1", "/opt/claude", "/opt/codex");
  panel.setEngine(AgentEngine::Codex);  // ready: the program starts at once
  const auto starts = host.named("agent_start");
  ASSERT_EQ(starts.size(), 1u);
  // The start call has one key, cliPathOverride, for either engine's path, unlike agent_status,
  // which has a separate key for Codex.
  EXPECT_EQ(starts[0].args, Json::parse(R"({"conversationId":"tab-1","documentId":"tab-1","engine":"codex",
                                            "cliPathOverride":"/opt/codex"})"));
  host.startAnswer = Json{{"cwd", "/home/u/.local/share/d/agent"}};
  host.answerAll();
  // The eager start goes on with initialize.
  ASSERT_FALSE(host.named("agent_send_raw").empty());
  EXPECT_NE(host.named("agent_send_raw")[0].args["line"].get<std::string>().find("\"initialize\""), std::string::npos);
  // The thread works in the folder the program was started in, not one of its choosing.
  host.handlers.onLine("tab-1", R"({"id":1,"result":{}})");
  // Ids 1 and 2 match the panel's first two requests; answering both lets the next message open a
  // thread.
  host.handlers.onLine("tab-1", R"({"id":2,"result":{"data":[]}})");
  panel.send("hi");
  host.answerAll();
  // The newest line is the thread request and not "hi": the message is held back until the thread
  // exists.
  const std::string thread = host.named("agent_send_raw").back().args["line"];
  ASSERT_NE(thread.find("\"thread/start\""), std::string::npos) << thread;
  EXPECT_EQ(Json::parse(thread)["params"]["cwd"], "/home/u/.local/share/d/agent");
}

TEST_F(PanelFixture, TheFirstClaudeMessageStartsTheProgramOnceAndLaterOnesOnlySend) {
  // One start serves the whole conversation: the first message waits for its answer, the second
  // goes straight out. The text is trimmed on the way.
  open();
  panel.send("  draw a dot  ");
  host.answerAll();
  panel.send("and another");
  host.answerAll();
  EXPECT_EQ(host.names(), (std::vector<std::string>{"agent_status", "agent_start", "agent_send", "agent_send"}));
  EXPECT_EQ(host.named("agent_send")[0].args["text"], "draw a dot");
  EXPECT_TRUE(panel.engineLocked());
  EXPECT_TRUE(panel.conversation().started);
  // With images the message goes as Claude Code's own line.
  panel.send("look", {imageAttachment("image/png", "AAAA")});
  host.answerAll();
  const std::string line = host.named("agent_send_raw").at(0).args["line"];
  EXPECT_NE(line.find(R"("media_type":"image/png","data":"AAAA")"), std::string::npos);
}

TEST_F(PanelFixture, AFailedStartKeepsTheMessageAddsANoticeAndStartsAgainNextTime) {
  open();
  panel.send("hi");
  // The failure text is passed on word for word as the notice, after the user's message, which
  // stays in the list.
  host.answerAll("claude CLI not found");
  const Conversation& conv = panel.conversation();
  ASSERT_EQ(conv.items.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<UserItem>(conv.items[0]));
  EXPECT_EQ(std::get<NoticeItem>(conv.items[1]).text, "claude CLI not found");
  // Both flags must fall back, or the next message would go to a program that isn't there instead
  // of starting one.
  EXPECT_FALSE(conv.started);
  EXPECT_FALSE(conv.running);
  EXPECT_EQ(host.named("agent_send").size(), 0u);  // the send after a failed start is dropped
  panel.send("again");
  host.answerAll();
  EXPECT_EQ(host.named("agent_start").size(), 2u);
}

TEST_F(PanelFixture, ClosingTabsAndSwitchingOffKillOnlyStartedPrograms) {
  open({"tab-1", "tab-2", "tab-3"}, "tab-1");
  panel.send("go");
  host.answerAll();
  // Moving to another tab leaves the program of tab-1 running.
  panel.setInputs({true, "", "", "tab-2", {"tab-1", "tab-2", "tab-3"}});
  panel.setModel("opus");  // a choice only, nothing started
  // Closing tab-2 drops a conversation that never had a program, so there is nothing to kill.
  panel.setInputs({true, "", "", "tab-3", {"tab-1", "tab-3"}});
  EXPECT_TRUE(host.named("agent_kill").empty());
  panel.setInputs({true, "", "", "tab-3", {"tab-3"}});
  ASSERT_EQ(host.named("agent_kill").size(), 1u);
  EXPECT_EQ(host.named("agent_kill")[0].args["conversationId"], "tab-1");
  EXPECT_EQ(panel.conversationOf("tab-1"), nullptr);

  panel.send("more");
  host.answerAll();
  // Switching off counts as closing each tab: the program of tab-3 is killed, bringing the total
  // to two, and its conversation is forgotten.
  panel.setInputs({false, "", "", "tab-3", {"tab-3"}});
  EXPECT_EQ(host.named("agent_kill").size(), 2u);
  EXPECT_EQ(panel.conversationOf("tab-3"), nullptr);
  EXPECT_FALSE(static_cast<bool>(host.handlers.onLine));  // no longer listening
}

TEST_F(PanelFixture, TheEngineIsChosenOnlyBeforeTheFirstMessage) {
  open();
  panel.setEngine(AgentEngine::Codex);
  EXPECT_EQ(host.named("agent_start").size(), 1u);  // the eager start
  host.answerAll();
  // No message has gone out, so the engine may still change, but the Codex program started ahead
  // of time has to be killed or it would run on unused.
  panel.setEngine(AgentEngine::Claude);
  ASSERT_EQ(host.named("agent_kill").size(), 1u);
  EXPECT_EQ(panel.engine(), AgentEngine::Claude);

  panel.send("hi");
  host.answerAll();
  panel.setEngine(AgentEngine::Codex);
  // The model is fixed by the first message too: the choice is ignored and model() stays empty.
  panel.setModel("haiku");
  EXPECT_EQ(panel.engine(), AgentEngine::Claude);
  EXPECT_EQ(panel.model(), "");
  // Reset brings the tab back to no conversation and the default engine.
  panel.reset();
  EXPECT_FALSE(panel.engineLocked());
  // One kill came from the engine change, the second from the reset.
  EXPECT_EQ(host.named("agent_kill").size(), 2u);
}

TEST_F(PanelFixture, AnEagerStartThatLandsAfterTheEngineChangedIsKilled) {
  open();
  panel.setEngine(AgentEngine::Codex);
  panel.setEngine(AgentEngine::Claude);  // the start has not answered yet
  // There is no confirmed program to kill yet. The kill must wait for the start's answer, which is
  // why answerAll brings it.
  EXPECT_TRUE(host.named("agent_kill").empty());
  host.answerAll();
  EXPECT_EQ(host.named("agent_kill").size(), 1u);
  // The late answer must not go on with initialize either, since the tab now belongs to Claude.
  EXPECT_TRUE(host.named("agent_send_raw").empty());
}

TEST_F(PanelFixture, AvailabilityFollowsTheReport) {
  struct Case {
    const char* report;
    Availability claude, codex;
  };
  // The first report has cli and auth at the top level; that shape is read as Claude's alone, so
  // Codex counts as missing. An installed program with a null auth counts as signed out.
  const Case cases[] = {
      {R"({"cli":{"path":"/c"},"auth":{"loggedIn":true}})", Availability::Ready, Availability::NoCli},
      {R"({"claude":{"cli":{"path":"/c"},"auth":{"loggedIn":false}},"codex":{"cli":null,"auth":null}})",
       Availability::NoLogin, Availability::NoCli},
      {R"({"claude":{"cli":{"path":"/c"},"auth":null},"codex":{"cli":{"path":"/x"},"auth":{"loggedIn":true}}})",
       Availability::NoLogin, Availability::Ready},
  };
  for (const Case& c : cases) {
    RecordingBackend backend;
    backend.status = Json::parse(c.report);
    AgentPanelState state(backend.backend(), {});
    // Nothing has been asked before the first inputs, and that reads as checking, not as missing.
    EXPECT_EQ(state.availabilityOf(AgentEngine::Claude), Availability::Checking);
    state.setInputs({true, "", "", "tab-1", {"tab-1"}});
    EXPECT_EQ(state.availabilityOf(AgentEngine::Claude), c.claude) << c.report;
    EXPECT_EQ(state.availabilityOf(AgentEngine::Codex), c.codex) << c.report;
  }
  // A failed request shows both as missing; checking holds while it is in flight.
  host.autoStatus = false;
  open();
  EXPECT_TRUE(panel.checking());
  EXPECT_EQ(panel.availability(), Availability::Checking);
  host.pending.front().reply(CommandReply::failure("boom"));
  host.pending.pop_front();
  EXPECT_FALSE(panel.checking());
  EXPECT_EQ(panel.availabilityOf(AgentEngine::Claude), Availability::NoCli);
  EXPECT_EQ(panel.availabilityOf(AgentEngine::Codex), Availability::NoCli);
}

TEST_F(PanelFixture, EventsForUnknownIdsAndStandardErrorText) {
  open();
  // An exit or an unreadable line must not create a conversation, while the valid init line below
  // does, even for an id that is not among the open tabs.
  host.handlers.onExit("tab-9", 0);
  EXPECT_EQ(panel.conversationOf("tab-9"), nullptr);
  host.handlers.onLine("tab-9", "not json");
  EXPECT_EQ(panel.conversationOf("tab-9"), nullptr);
  host.handlers.onLine("tab-9", R"({"type":"system","subtype":"init","model":"claude-opus-4"})");
  ASSERT_NE(panel.conversationOf("tab-9"), nullptr);
  EXPECT_EQ(panel.conversationOf("tab-9")->model, "claude-opus-4");
  // Standard error becomes a notice without its colour and link codes; this link sequence ends
  // with a bell character, the other ending a terminal accepts.
  host.handlers.onError("tab-2", "\x1b[31mError:\x1b[0m MCP server is not running\x1b]8;;http://x\x07");
  ASSERT_NE(panel.conversationOf("tab-2"), nullptr);
  EXPECT_EQ(std::get<NoticeItem>(panel.conversationOf("tab-2")->items.at(0)).text, "Error: MCP server is not running");
}

TEST_F(PanelFixture, ALateAnswerLandsOnTheTabItWasAskedFor) {
  open();
  panel.send("first tab");
  // The tab changes while the start for tab-1 is still waiting. The answer must go by the id kept
  // with the call, not by the tab that is active when it arrives.
  panel.setInputs({true, "", "", "tab-2", {"tab-1", "tab-2"}});
  host.answerAll("MCP server is not running");
  EXPECT_TRUE(panel.conversation().items.empty());
  const Conversation* first = panel.conversationOf("tab-1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::get<NoticeItem>(first->items.back()).text, "MCP server is not running");
}

TEST_F(PanelFixture, StopEndsTheTurnAtOnceAndKillsFollowTheWindowClosing) {
  open();
  panel.send("go");
  host.answerAll();
  EXPECT_TRUE(panel.running());
  // The turn ends without waiting for the backend, so a stop that fails later only leaves a line
  // in the log.
  panel.stop();
  EXPECT_FALSE(panel.running());
  EXPECT_EQ(host.named("agent_stop").size(), 1u);
  host.pending.front().reply(CommandReply::failure("gone"));
  host.pending.pop_front();
  EXPECT_EQ(logged, (std::vector<std::string>{"agent: stop failed"}));
  panel.windowClosing();
  // Stopping ended the turn but not the program, so closing the window still has one to kill.
  EXPECT_EQ(host.named("agent_kill").size(), 1u);
}

// ---- the replaying backend --------------------------------------------------------

TEST(ReplayingBackend, AClaudeTurnReplaysToolCallsAndCostOnTheClock) {
  // Declared before the panel so that it outlives it; the backend's answers are queued on this
  // clock.
  test::ManualScheduler clock;
  AgentPanelState panel(mockAgentBackend(clock.scheduler(), "apikey"), {});
  panel.setInputs({true, "", "", "tab-1", {"tab-1"}});
  // Runs what is due at once, here the answer to the status request; before this the panel would
  // still be checking.
  clock.advance(0);
  EXPECT_EQ(panel.availability(), Availability::Ready);
  panel.send("darken");
  // Time 700 falls within the turn: the tool has finished but the closing text has not come. The
  // turn is over by 1500.
  clock.advance(700);
  ASSERT_TRUE(panel.running());
  // Refers to the live list, so its checks have to come before the clock moves on.
  const auto& mid = panel.conversation().items;
  ASSERT_GE(mid.size(), 3u);
  EXPECT_EQ(std::get<ToolItem>(mid.back()).call.status, ToolStatus::Ok);
  clock.advance(800);
  const Conversation& done = panel.conversation();
  EXPECT_FALSE(done.running);
  ASSERT_TRUE(done.costUsd.has_value());
  EXPECT_EQ(std::get<AssistantItem>(done.items.back()).text, "Done. One undo step takes it back.");
  EXPECT_EQ(agentStatusLine(AgentEngine::Claude, panel.auth(), done), "Claude Code · API · Sonnet 4.5 · $0.01");
}

TEST(ReplayingBackend, ACodexTurnAsksApprovalForTheEditorsToolAndCompletes) {
  test::ManualScheduler clock;
  AgentPanelState panel(mockAgentBackend(clock.scheduler(), "ok"), {});
  panel.setInputs({true, "", "", "tab-1", {"tab-1"}});
  clock.advance(0);
  panel.setEngine(AgentEngine::Codex);
  // Choosing Codex started the program, and the replayed handshake brings the model list before
  // any message is sent.
  clock.advance(200);
  ASSERT_NE(panel.codexModels(), nullptr);
  EXPECT_EQ(panel.codexModels()->size(), 2u);  // the hidden one is left out
  panel.send("draw");
  clock.advance(2000);
  const Conversation& conv = panel.conversation();
  EXPECT_FALSE(conv.running);
  // Overwritten for each tool, so the last tool call in the conversation decides.
  bool toolOk = false;
  for (const ConversationItem& item : conv.items)
    if (const auto* tool = std::get_if<ToolItem>(&item)) toolOk = tool->call.status == ToolStatus::Ok;
  EXPECT_TRUE(toolOk);
  EXPECT_EQ(std::get<AssistantItem>(conv.items.back()).text, "Done — one undo step.");
}

TEST(ReplayingBackend, MockStatusesAndTheirChoice) {
  struct Case {
    const char* name;
    Availability claude, codex;
  };
  // The two names starting with "codex" affect only that engine; Claude stays ready.
  const Case cases[] = {{"ok", Availability::Ready, Availability::Ready},
                        {"nocli", Availability::NoCli, Availability::NoCli},
                        {"nologin", Availability::NoLogin, Availability::NoLogin},
                        {"codexNocli", Availability::Ready, Availability::NoCli},
                        {"codexNologin", Availability::Ready, Availability::NoLogin}};
  for (const Case& c : cases) {
    test::ManualScheduler clock;
    HostServices shell;
    // The shell fails whatever it is asked. Were it chosen over the mock, both engines would show
    // as missing and only the "nocli" row would pass.
    shell.invoke = [](std::string_view, const Json&) { return CommandReply::failure("shell"); };
    shell.invokeLater = [](std::string_view, Json, std::function<void(CommandReply)> done) {
      done(CommandReply::failure("shell"));
    };
    // A named mock status wins over the shell.
    AgentPanelState panel(selectAgentBackend(shell, clock.scheduler(), std::string(c.name), {}), {});
    panel.setInputs({true, "", "", "tab-1", {"tab-1"}});
    clock.advance(0);
    EXPECT_EQ(panel.availabilityOf(AgentEngine::Claude), c.claude) << c.name;
    EXPECT_EQ(panel.availabilityOf(AgentEngine::Codex), c.codex) << c.name;
  }
}

}  // namespace
}  // namespace dad
