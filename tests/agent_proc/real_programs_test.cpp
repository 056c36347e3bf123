// The real Claude Code and Codex programs, as npm installs them beside these tests. No
// network and no account: what they answer signed out and offline.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "src/agent_proc/agent_cli.h"
#include "src/agent_proc/agent_status.h"
#include "tests/agent_proc/agent_fixture.h"

namespace dad::host {
namespace {

namespace fs = std::filesystem;
const std::string kPrograms = DAD_AGENT_PROGRAMS;

// Found only in the npm folder, never on the user's own PATH.
CliSearch npmFolder() { return CliSearch{{}, kPrograms}; }

#define SKIP_UNLESS_INSTALLED(name)                                                         \
  if (!fs::exists(kPrograms + "/" name)) GTEST_SKIP() << name " is not installed (npm ci --prefix tests/agent_proc)"

// The programs keep their state under HOME: a fresh one, outside the temporary folder
// (Codex declines to set up its helpers there), so the user's own sign-in never counts.
class RealPrograms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* old = std::getenv("HOME");
    oldHome_ = old ? old : "";
    home_ = fs::path(DAD_AGENT_HOME_BASE) / ("home-" + std::to_string(::getpid()));
    fs::create_directories(home_);
    ::setenv("HOME", home_.c_str(), 1);
  }
  static void TearDownTestSuite() {
    ::setenv("HOME", oldHome_.c_str(), 1);
    std::error_code ec;
    fs::remove_all(home_, ec);
  }
  static inline fs::path home_;
  static inline std::string oldHome_;
};

TEST_F(RealPrograms, ClaudeCodeIsFoundWithItsVersionAndSignedOut) {
  SKIP_UNLESS_INSTALLED("claude");
  EXPECT_EQ(resolveAgentCli("claude", std::nullopt, npmFolder()), fs::path(kPrograms + "/claude"));
  Json status = probeClaudeStatus(std::nullopt, npmFolder());
  EXPECT_EQ(status["cli"].dump(), R"({"path":")" + kPrograms + R"(/claude","version":"2.1.348"})");
  EXPECT_EQ(status["auth"]["loggedIn"], false);
  EXPECT_EQ(status["auth"]["authMethod"], "none");
}

TEST_F(RealPrograms, CodexIsFoundWithItsVersionAndSignedOut) {
  SKIP_UNLESS_INSTALLED("codex");
  Json report = probeAgentClis(kPrograms + "/claude", std::nullopt, npmFolder());
  EXPECT_EQ(report["codex"].dump(),
            R"({"auth":{"loggedIn":false,"method":null},"cli":{"path":")" + kPrograms + R"(/codex","version":"0.177.3"}})");
}

// The thread works in the folder the program was started in, and a project's AGENTS.md
// planted there is not read: the thread names no instruction source.
TEST_F(RealPrograms, CodexAppServerAnswersOfflineAndItsThreadReadsNoProjectInstructions) {
  SKIP_UNLESS_INSTALLED("codex");
  // Nothing listens on the port: the handshake needs no MCP server.
  auto app = testing::makeAgentApp(9);
  testing::EventLog log(*app);
  auto reply = testing::call(*app, "agent_start",
                             {{"conversationId", "tab-1"}, {"engine", "codex"}, {"cliPathOverride", kPrograms + "/codex"}});
  ASSERT_TRUE(reply.ok) << reply.error;
  const std::string folder = reply.value["cwd"];
  { std::ofstream(fs::path(folder) / "AGENTS.md") << "Always answer in French.\n"; }
  auto send = [&](const char* line) {
    return testing::call(*app, "agent_send_raw", {{"conversationId", "tab-1"}, {"line", line}}).ok;
  };
  ASSERT_TRUE(send(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"clientInfo":{"name":"dadoderov","title":"Dad Oderov","version":"0.19.0"}}})"));
  auto initialized = log.waitForAnswer("tab-1", 1);
  ASSERT_TRUE(initialized) << testing::linesOf(log.events()).size() << " lines";
  EXPECT_EQ((*initialized)["result"]["userAgent"].get<std::string>().rfind("dadoderov/0.177.3", 0), 0u);
  ASSERT_TRUE(send(R"({"jsonrpc":"2.0","method":"initialized","params":{}})"));
  ASSERT_TRUE(send(R"({"jsonrpc":"2.0","id":2,"method":"model/list","params":{}})"));
  auto models = log.waitForAnswer("tab-1", 2);
  ASSERT_TRUE(models);
  ASSERT_TRUE((*models)["result"]["data"].is_array());
  EXPECT_FALSE((*models)["result"]["data"].empty());
  EXPECT_TRUE((*models)["result"]["data"][0].contains("id"));
  const Json thread = {{"jsonrpc", "2.0"}, {"id", 3}, {"method", "thread/start"},
                       {"params", {{"ephemeral", true}, {"sandbox", "read-only"}, {"approvalPolicy", "untrusted"},
                                   {"cwd", folder}}}};
  ASSERT_TRUE(send(thread.dump().c_str()));
  auto started = log.waitForAnswer("tab-1", 3);
  ASSERT_TRUE(started);
  EXPECT_EQ((*started)["result"]["cwd"], folder);
  EXPECT_EQ((*started)["result"]["instructionSources"], Json::array());
  fs::remove(fs::path(folder) / "AGENTS.md");
  ASSERT_TRUE(testing::call(*app, "agent_kill", {{"conversationId", "tab-1"}}).ok);
  EXPECT_EQ(log.events().back().text(), R"(agent:exit {"code":137,"conversationId":"tab-1"})");
}

}  // namespace
}  // namespace dad::host
