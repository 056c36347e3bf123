/*
 * Checks the rules behind the agent settings page. Some are plain functions that give text: the
 * server's registration snippets, URI encoding and the status line. The other two keep time, the
 * mark on a pressed copy button and the probe that asks for agent_status, and they run on a
 * ManualScheduler, so a delay passes when the test advances the clock. The probe tests also hold
 * the agent_status calls and answer them by hand, which lets an answer come late, out of date or
 * after the probe is gone.
 */
#include <deque>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/state/files/agent_settings_rules.h"
#include "editor/state/files/mcp_connection_rules.h"
#include "tests/state/manual_scheduler.h"

namespace dad {
namespace agent_page_rules_test {

Json endpointOn(int port) {
  // Port 20514 is the default one; another port gives defaultPort false, as when the server had to
  // fall back.
  return Json{{"defaultPort", port == 20514},
              {"dev", false},
              {"port", port},
              {"url", "http://127.0.0.1:" + std::to_string(port) + "/mcp"}};
}

TEST(McpSnippets, EveryRegistrationTextFollowsTheServersAddress) {
  const McpSnippets unknown = mcpSnippets(std::nullopt);
  EXPECT_EQ(unknown.address, "http://127.0.0.1:20514/mcp");
  EXPECT_EQ(unknown.claudeCommand, "claude mcp add --scope user --transport http dadoderov http://127.0.0.1:20514/mcp");
  // The config is the Base64 of the compact JSON as it stands, the second parameter.
  EXPECT_EQ(unknown.cursorLink,
            "cursor://anysphere.cursor-deeplink/mcp/install?name=dadoderov&config="
            "eyJ1cmwiOiJodHRwOi8vMTI3LjAuMC4xOjIwNTE0L21jcCJ9");
  EXPECT_EQ(unknown.vscodeLink,
            "vscode:mcp/install?%7B%22name%22%3A%22dadoderov%22%2C%22type%22%3A%22http%22%2C%22url%22%3A%22http%3A%2F%2F"
            "127.0.0.1%3A20514%2Fmcp%22%7D");
  EXPECT_EQ(mcpSnippets(mcpEndpointInfoOf(endpointOn(20514))).vscodeLink, unknown.vscodeLink);

  const auto fallback = mcpEndpointInfoOf(endpointOn(20515));
  ASSERT_TRUE(fallback);
  EXPECT_FALSE(fallback->defaultPort);
  EXPECT_EQ(fallback->port, 20515);
  const McpSnippets moved = mcpSnippets(fallback);
  EXPECT_EQ(moved.claudeCommand, "claude mcp add --scope user --transport http dadoderov http://127.0.0.1:20515/mcp");
  EXPECT_EQ(moved.cursorLink,
            "cursor://anysphere.cursor-deeplink/mcp/install?name=dadoderov&config="
            "eyJ1cmwiOiJodHRwOi8vMTI3LjAuMC4xOjIwNTE1L21jcCJ9");
  EXPECT_EQ(moved.vscodeLink,
            "vscode:mcp/install?%7B%22name%22%3A%22dadoderov%22%2C%22type%22%3A%22http%22%2C%22url%22%3A%22http%3A%2F%2F"
            "127.0.0.1%3A20515%2Fmcp%22%7D");

  Json dev = endpointOn(20514);
  dev["dev"] = true;
  EXPECT_EQ(mcpSnippets(mcpEndpointInfoOf(dev)).serverName, "dadoderov-dev");
  EXPECT_EQ(mcpEndpointInfoOf(Json()), std::nullopt);
  // A null reply and an object with just a port are both taken as no endpoint.
  EXPECT_EQ(mcpEndpointInfoOf(Json{{"port", 1}}), std::nullopt);
}

TEST(McpSnippets, UriComponentsKeepOnlyWhatJavaScriptKeeps) {
  EXPECT_EQ(encodeUriComponent("AZaz09-_.!~*'()"), "AZaz09-_.!~*'()");
  EXPECT_EQ(encodeUriComponent(" #$&+,/:;=?@[]"), "%20%23%24%26%2B%2C%2F%3A%3B%3D%3F%40%5B%5D");
  // Encoding works on UTF-8 bytes, so é gives two escapes and the check mark three.
  EXPECT_EQ(encodeUriComponent("é✓"), "%C3%A9%E2%9C%93");
}

// A mark lasts 1500 ms. ex3 is pressed at 0 and url at 1000, so at 1500 the time of ex3 runs out
// and url stays; url is still shown at 2499 and goes at 2500.
TEST(CopyMark, TheLastButtonPressedKeepsTheMarkForItsOwnTime) {
  test::ManualScheduler clock;
  int changes = 0;
  CopyMark mark(clock.scheduler(), [&] { ++changes; });
  mark.copied("ex3");
  clock.advance(1000);
  mark.copied("url");
  EXPECT_EQ(mark.shown(), "url");
  clock.advance(500);  // the first button's time is up, but the mark is no longer its own
  EXPECT_EQ(mark.shown(), "url");
  clock.advance(999);
  EXPECT_EQ(mark.shown(), "url");
  clock.advance(1);
  EXPECT_EQ(mark.shown(), std::nullopt);
  // Two presses and one clearing; the overtaken mark's time running out reports nothing.
  EXPECT_EQ(changes, 3);
}

TEST(AgentStatusLine, EachReportStateReadsAsThePageShowsIt) {
  const WindowText text = [](std::string_view key, const std::vector<std::string>& args) {
    if (key == "settings.agent.cliDetected") return args.at(0).empty() ? std::string("Detected") : "Detected (" + args[0] + ")";
    return std::string(key);
  };
  auto engine = [](Json cli, Json auth) { return Json{{"claude", Json{{"auth", auth}, {"cli", cli}}}}; };
  const Json found{{"path", "/bin/claude"}, {"version", "2.1.328"}};
  struct Case {
    Json report;
    std::string line;
    bool up;
  };
  // A report that is null or lacks the engine reads as an ellipsis, while an engine whose cli is
  // null counts as not found. The up flag follows the cli alone: being logged out leaves it true.
  const Case cases[] = {
      {Json(), "…", false},
      {Json{{"codex", Json::object()}}, "…", false},
      {engine(Json(), Json()), "settings.agent.cliNotFound", false},
      {engine(Json{{"path", "/bin/claude"}, {"version", ""}}, Json()), "Detected", true},
      {engine(found, Json()), "Detected (2.1.328)", true},
      {engine(found, Json{{"loggedIn", true}}), "Detected (2.1.328) · settings.agent.cliLoggedIn", true},
      {engine(found, Json{{"loggedIn", false}}), "Detected (2.1.328) · settings.agent.cliNotLoggedIn", true},
  };
  for (const auto& c : cases) {
    const AgentStatusLine line = agentStatusLine(c.report, "claude", text);
    EXPECT_EQ(line.text, c.line) << c.report.dump();
    EXPECT_EQ(line.up, c.up) << c.report.dump();
  }
}

// `agent_status` calls held until the test answers them.
struct ProbeFixture : ::testing::Test {
  struct Call {
    Json args;
    std::function<void(CommandReply)> done;
  };
  // Declared before probe, which is built from clock and invoke and is destroyed before them.
  test::ManualScheduler clock;
  std::deque<Call> calls;
  int reports = 0;
  InvokeLater invoke = [this](std::string_view name, Json args, std::function<void(CommandReply)> done) {
    EXPECT_EQ(name, "agent_status");
    calls.push_back({std::move(args), std::move(done)});
  };
  // Held by pointer so that a test can destroy it while a call is still open.
  std::unique_ptr<AgentProbe> probe = std::make_unique<AgentProbe>(clock.scheduler(), invoke, [this] { ++reports; });

  static CommandReply found(const std::string& version) {
    return CommandReply::success(Json{{"claude", Json{{"auth", nullptr}, {"cli", Json{{"path", "p"}, {"version", version}}}}}});
  }
};

TEST_F(ProbeFixture, OffMeansNoCallAndTypingMakesOneCallWithTheWholePath) {
  probe->update({false, "", ""});
  clock.advance(5000);
  EXPECT_TRUE(calls.empty());
  probe->update({true, "", ""});
  clock.advance(599);
  EXPECT_TRUE(calls.empty());
  clock.advance(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, Json::object());  // empty paths are found automatically

  // Each change restarts the 600 ms wait, and 300 ms pass after each, so none of the partial paths
  // is asked. The last path has waited 300 ms when the loop ends and is asked 300 ms later.
  for (const std::string path : {"/", "/o", "/op", "/opt/claude "}) {
    probe->update({true, path, ""});
    clock.advance(300);
  }
  ASSERT_EQ(calls.size(), 1u);
  clock.advance(300);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].args, Json({{"cliPathOverride", "/opt/claude "}}));  // the blank goes as typed

  probe->update({true, "/opt/claude ", "/usr/bin/codex"});
  clock.advance(600);
  // A path goes out under its own key, and is left out when empty.
  EXPECT_EQ(calls.back().args, Json({{"cliPathOverride", "/opt/claude "}, {"codexPathOverride", "/usr/bin/codex"}}));
}

TEST_F(ProbeFixture, AnswersOvertakenByAChangeOrTheSwitchAreDroppedAndFailuresKeepTheReport) {
  probe->update({true, "a", ""});
  clock.advance(600);
  calls.front().done(found("1.0"));
  EXPECT_EQ(reports, 1);

  probe->update({true, "ab", ""});
  clock.advance(600);
  probe->update({true, "abc", ""});  // before the answer of "ab"
  // The call for "ab" is already out when the path becomes "abc", so its answer no longer fits and
  // changes neither the report nor the count.
  calls[1].done(found("stale"));
  EXPECT_EQ(reports, 1);
  clock.advance(600);
  calls[2].done(CommandReply::failure("boom"));
  EXPECT_EQ(probe->report()["claude"]["cli"]["version"], "1.0");

  probe->update({true, "abcd", ""});
  clock.advance(600);
  probe->update({false, "abcd", ""});  // off: the answer is dropped, the report kept
  calls[3].done(found("2.0"));
  EXPECT_EQ(probe->report()["claude"]["cli"]["version"], "1.0");
  probe->update({true, "abcd", ""});  // on again: a new probe after 600 ms
  clock.advance(600);
  ASSERT_EQ(calls.size(), 5u);

  probe.reset();  // the page closed
  // The answer comes after the probe is destroyed, so the callback must not touch it. Through the
  // whole test just the answer 1.0 was counted.
  calls[4].done(found("3.0"));
  EXPECT_EQ(reports, 1);
}

TEST_F(ProbeFixture, OutsideTheShellNothingIsAsked) {
  // An empty invoke stands for running without a shell: the 1000 ms go well past the 600 ms wait,
  // and nothing may be called.
  AgentProbe outside(clock.scheduler(), {}, [] {});
  outside.update({true, "x", ""});
  clock.advance(1000);
  EXPECT_TRUE(calls.empty());
}

}  // namespace agent_page_rules_test
}  // namespace dad
