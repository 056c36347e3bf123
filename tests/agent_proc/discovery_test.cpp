#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "src/agent_proc/agent_cli.h"
#include "src/agent_proc/agent_status.h"
#include "tests/agent_proc/agent_fixture.h"

namespace dad::host {
namespace {

using testing::fake;
namespace fs = std::filesystem;

// A search that knows only the fakes: no login shell, the fakes' bin folder as PATH.
CliSearch fakePath() { return CliSearch{{}, fake("bin")}; }

TEST(AgentCliLookup, AnOverrideIsTakenAsItIsAndNeverReplacedByTheSearch) {
  EXPECT_EQ(resolveAgentCli("claude", fake("claude-ok"), fakePath()), fs::path(fake("claude-ok")));
  EXPECT_EQ(resolveAgentCli("claude", fake("missing"), fakePath()), std::nullopt);
  EXPECT_EQ(resolveAgentCli("claude", std::string(), fakePath()), std::nullopt);
  // Not trimmed: a trailing blank names another file.
  EXPECT_EQ(resolveAgentCli("claude", fake("claude-ok") + " ", fakePath()), std::nullopt);
}

TEST(AgentCliLookup, TriesEachLoginShellThenThePath) {
  const std::string found = fake("bin") + "/claude";
  // The shell's answer, trimmed.
  EXPECT_EQ(resolveAgentCli("claude", std::nullopt, {{fake("login-shell")}, ""}), fs::path(found));
  // A missing shell, one that does not know the name and one whose output is no path
  // are passed over; the PATH search finds the program.
  CliSearch search{{"/nonexistent/zsh", fake("exit-at-once"), fake("broken-shell"), fake("login-shell")}, ""};
  EXPECT_EQ(resolveAgentCli("codex", std::nullopt, search), fs::path(fake("bin") + "/codex"));
  EXPECT_EQ(resolveAgentCli("claude", std::nullopt, {{fake("exit-at-once")}, "/nonexistent:" + fake("bin")}),
            fs::path(found));
  EXPECT_EQ(resolveAgentCli("nothing-here", std::nullopt, {{fake("login-shell")}, fake("bin")}), std::nullopt);
}

TEST(AgentCliCommand, PutsTheProgramsFolderFirstOnPath) {
  const char* before = std::getenv("PATH");
  auto pathOf = [](const ChildCommand& c) {
    std::string path;
    for (const auto& e : c.environment)
      if (e.rfind("PATH=", 0) == 0) path = e.substr(5);
    return path;
  };
  EXPECT_EQ(pathOf(agentCliCommand("/opt/tools/claude")), std::string("/opt/tools:") + (before ? before : ""));
  // A bare name leaves PATH alone.
  EXPECT_EQ(pathOf(agentCliCommand("claude")), before ? before : "");
}

TEST(AgentCliVersion, TakesTheFirstWordThatStartsWithADigit) {
  struct Case {
    const char* output;
    const char* version;
  };
  const Case cases[] = {
      {"tool x2.1 2.1.0", "2.1.0"},
      {"2.1.348 (Claude Code)\n", "2.1.348"},
      {"codex-cli\t0.177.3\n", "0.177.3"},
      {"v\u00a01.2", "1.2"},    // no-break space separates words
      {"v\u30001.2", "1.2"},    // so does the ideographic space
      {"name\u00e91.0", ""},    // a letter does not
      {"no version here", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(versionWord(c.output), c.version) << c.output;
  EXPECT_EQ(readCliVersion(fake("claude-ok")), "2.1.0");
  EXPECT_EQ(readCliVersion(fake("claude-odd")), "");  // printed one, but exited with 1
  EXPECT_EQ(readCliVersion(fake("missing")), "");
}

TEST(AgentStatus, ReadsEachEnginesSignIn) {
  struct Case {
    std::string program;
    bool claude;
    std::string status;
  };
  const std::string ok = fake("claude-ok");
  const Case cases[] = {
      {ok, true,
       R"({"auth":{"authMethod":"claude.ai","loggedIn":true,"subscriptionType":"max"},"cli":{"path":")" + ok +
           R"(","version":"2.1.0"}})"},
      // A loggedIn that is the text "true" is not a sign-in; other members are copied.
      {fake("claude-odd"), true,
       R"({"auth":{"authMethod":{"kind":"x"},"loggedIn":false,"subscriptionType":null},"cli":{"path":")" +
           fake("claude-odd") + R"(","version":""}})"},
      // Output that is not JSON: no auth, the program still reported.
      {fake("claude-garbled"), true, R"({"auth":null,"cli":{"path":")" + fake("claude-garbled") + R"(","version":""}})"},
      // A path the user set that cannot be the program says why, instead of asking for a sign-in.
      {fake("missing"), true, R"({"auth":null,"cli":null,"pathProblem":"missing"})"},
      {fake("bin"), true, R"({"auth":null,"cli":null,"pathProblem":"folder"})"},
      {fake("transcripts/claude-turn.jsonl"), false, R"({"auth":null,"cli":null,"pathProblem":"notProgram"})"},
      // "ChatGPT" on standard error counts; lower case does not; exit code 1 is signed out.
      {fake("codex-chatgpt"), false,
       R"({"auth":{"loggedIn":true,"method":"chatgpt"},"cli":{"path":")" + fake("codex-chatgpt") + R"(","version":"0.177.3"}})"},
      {fake("codex-apikey"), false,
       R"({"auth":{"loggedIn":true,"method":"api-key"},"cli":{"path":")" + fake("codex-apikey") + R"(","version":"0.177.3"}})"},
      {fake("codex-loggedout"), false,
       R"({"auth":{"loggedIn":false,"method":null},"cli":{"path":")" + fake("codex-loggedout") + R"(","version":"0.177.3"}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    Json status = c.claude ? probeClaudeStatus(c.program, fakePath()) : probeCodexStatus(c.program, fakePath());
    EXPECT_EQ(status.dump(), c.status);
  }
}

// Alive and not a zombie waiting for its parent.
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidText, name, state;
  return stat >> pidText >> name >> state && state != "Z";
}

// Still running a while after a kill, which lands when the process is next scheduled.
bool outlivesAKill(pid_t pid) {
  for (int i = 0; i < 100 && running(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return running(pid);
}

// The panel waits for this answer: a program that never ends, or whose child keeps its
// output open after it ends, must not hold it back. A run that does not end in time
// counts as failed and is killed with its group; a run that ends is read to its end,
// and what it left goes with it, also a child in a session of its own.
TEST(AgentStatus, AnswersForAProgramThatHangsOrLeavesItsOutputOpen) {
  struct Case {
    std::string program;
    std::string status;
    bool leftRunning;
  };
  auto cli = [](const std::string& program, const char* version) {
    return R"("cli":{"path":")" + program + R"(","version":")" + version + R"("})";
  };
  const std::string signedIn = R"({"auth":{"authMethod":null,"loggedIn":true,"subscriptionType":null},)";
  const Case cases[] = {
      {fake("claude-hangs"), R"({"auth":null,)" + cli(fake("claude-hangs"), "") + "}", false},
      {fake("claude-holds-output"), signedIn + cli(fake("claude-holds-output"), "3.0.0") + "}", false},
      {fake("claude-holds-session"), signedIn + cli(fake("claude-holds-session"), "3.0.0") + "}", false},
  };
  CliSearch search = fakePath();
  search.runLimit = std::chrono::seconds(2);
  const std::string pidFile = ::testing::TempDir() + "/status-pids";
  ::setenv("DAD_FAKE_PID_FILE", pidFile.c_str(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    fs::remove(pidFile);
    EXPECT_EQ(probeClaudeStatus(c.program, search).dump(), c.status);
    std::ifstream pids(pidFile);
    int count = 0;
    for (pid_t pid; pids >> pid; ++count) {
      EXPECT_EQ(c.leftRunning ? running(pid) : outlivesAKill(pid), c.leftRunning) << pid;
      ::kill(pid, SIGKILL);
    }
    EXPECT_EQ(count, 2);  // one for each run
  }
  ::unsetenv("DAD_FAKE_PID_FILE");
}

// A program that writes without end, when asked for its version or its sign-in, is
// stopped at the runs' output limit rather than read to the give-up, and the panel
// says why.
TEST(AgentStatus, AProgramThatFloodsItsAnswerIsStoppedAndSaidSo) {
  for (const char* program : {"claude-floods", "claude-floods-status"}) {
    SCOPED_TRACE(program);
    EXPECT_EQ(probeClaudeStatus(fake(program), fakePath()).dump(),
              R"({"auth":null,"cli":null,"pathProblem":"tooMuchOutput"})");
  }
  auto run = runToEnd({fake("flood"), inheritedEnvironment()}, {}, kRunLimit, 4096);
  ASSERT_TRUE(run);
  EXPECT_TRUE(run->tooMuchOutput);
  EXPECT_EQ(run->out.size(), 4096u);
}

TEST(AgentStatus, TheReportsTopLevelIsClaudeCodesStatus) {
  Json report = probeAgentClis(std::nullopt, fake("codex-chatgpt"), fakePath());
  EXPECT_EQ(report["claude"].dump(),
            R"({"auth":{"authMethod":null,"loggedIn":false,"subscriptionType":null},"cli":{"path":")" + fake("bin") +
                R"(/claude","version":"1.0.0"}})");
  EXPECT_EQ(report["auth"], report["claude"]["auth"]);
  EXPECT_EQ(report["cli"], report["claude"]["cli"]);
  EXPECT_EQ(report["codex"]["auth"]["method"], "chatgpt");
  std::vector<std::string> keys;
  for (const auto& [key, value] : report.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"auth", "cli", "claude", "codex"}));
}

TEST(AgentStatus, TheCommandNeverFails) {
  auto app = testing::makeAgentApp();
  // The agent module adds its six rows to the host's table.
  EXPECT_EQ(app->commands.size(), 28u);
  auto reply = testing::call(*app, "agent_status", {{"cliPathOverride", fake("missing")}, {"codexPathOverride", ""}});
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.value.dump(), R"({"auth":null,"cli":null,"claude":{"auth":null,"cli":null,"pathProblem":"missing"},"codex":{"auth":null,"cli":null}})");
}

}  // namespace
}  // namespace dad::host
