/*
 * Drives the agent commands against small fake programs and checks the replies, the recorded
 * events and the processes themselves. A typical test makes an app, attaches an EventLog, starts a
 * program, waits on the log and compares what arrived. The log is declared after the app, so it is
 * destroyed first and detaches its sink while the app still exists. The tests share one work
 * folder on disk, so a test that changes it must leave it usable for the next.
 */
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>

#include "src/agent_proc/agent_conversations.h"
#include "src/agent_proc/conversation_args.h"
#include "src/agent_proc/stdin_lines.h"
#include "src/servers/lifecycle.h"
#include "tests/agent_proc/agent_fixture.h"

namespace dad::host {
namespace {

using namespace std::chrono_literals;
using testing::call;
using testing::Event;
using testing::EventLog;
using testing::fake;
using testing::linesOf;

// The entries of extra are written last, so they can add an argument or replace one of the two
// defaults. The path override makes the command run a fake instead of an installed program.
Json startArgs(const std::string& id, const std::string& program, Json extra = Json::object()) {
  Json args = {{"conversationId", id}, {"cliPathOverride", fake(program)}};
  for (auto& [key, value] : extra.items()) args[key] = value;
  return args;
}

std::filesystem::path workFolder(const AppState& app) { return agentWorkFolder(app.config.identifier); }

// A failed ASSERT here returns from this helper only: the calling test is marked as failed but
// carries on. A start that must be refused has to use call() directly.
void start(AppState& app, const std::string& id, const std::string& program, Json extra = Json::object()) {
  auto reply = call(app, "agent_start", startArgs(id, program, std::move(extra)));
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.value, Json({{"cwd", workFolder(app).string()}}));
}

// With fewer than two events the result is empty, so the comparison fails instead of reading
// before the start of the vector.
std::string lastTwo(const std::vector<Event>& events) {
  if (events.size() < 2) return "";
  return events[events.size() - 2].text() + " | " + events.back().text();
}

// Gone, or a zombie nobody has collected yet.
bool ended(pid_t pid) {
  // The stat line reads "pid (name) state ...", and the name may itself hold spaces or
  // parentheses. The search therefore runs from the end: in "42 (a) b) Z 1" the last ')' is
  // followed by a space and then the state, Z. A file that cannot be read counts as ended.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const auto close = text.rfind(')');
  return close != std::string::npos && text.size() > close + 2 && text[close + 2] == 'Z';
}

// Polls for about five seconds, 500 times 10 ms, because a signalled process does not vanish at
// once. The last call decides the result after the loop gives up.
bool endsSoon(pid_t pid) {
  for (int i = 0; i < 500 && !ended(pid); ++i) std::this_thread::sleep_for(10ms);
  return ended(pid);
}

// For the prefix "pid:", the line "pid:123" gives 123. Callers must check that the result is
// positive before they use it: kill() with -1 would signal every process the user may signal.
pid_t pidFrom(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const auto& l : lines)
    if (l.rfind(prefix, 0) == 0) return static_cast<pid_t>(std::stol(l.substr(prefix.size())));
  return -1;
}

// With port false the case runs with no server port set; error is the exact text of the refusal.
struct StartCase {
  const char* what;
  Json args;
  bool port;
  const char* error;
};

TEST(AgentStart, RefusesInTheOrderOfItsChecks) {
  auto app = testing::makeAgentApp();
  EventLog log(*app);
  // Stays running through all the cases, so that its id can be refused as taken.
  start(*app, "busy", "never-answers");
  // Several cases break more than one rule, and the error shows which check ran first. The first
  // has a taken id, a bad model and an unknown engine, yet the model is reported. The last names a
  // file that exists, so it gets past the lookup and fails only when it is started.
  const StartCase cases[] = {
      {"a bad model comes first", {{"conversationId", "busy"}, {"model", "a b"}, {"engine", "Claude"}}, true,
       "invalid model name"},
      {"an empty model", {{"conversationId", "x"}, {"model", ""}}, true, "invalid model name"},
      {"a model that reads as an option", {{"conversationId", "x"}, {"model", "--dangerously-skip-permissions"}}, true,
       "invalid model name"},
      {"65 characters", {{"conversationId", "x"}, {"model", std::string(65, 'm')}, {"engine", "codex"}}, true,
       "invalid model name"},
      {"running", {{"conversationId", "busy"}, {"engine", "Claude"}}, true, "conversation already running"},
      {"engine names are exact", {{"conversationId", "x"}, {"engine", "Claude"}}, true, "unknown engine: Claude"},
      {"a missing override", {{"conversationId", "x"}, {"cliPathOverride", fake("missing")}}, true,
       "claude CLI not found"},
      {"the program before the server",
       {{"conversationId", "x"}, {"engine", "codex"}, {"cliPathOverride", fake("missing")}}, false,
       "codex CLI not found"},
      {"no server", {{"conversationId", "x"}, {"cliPathOverride", fake("echo-stdin")}}, false,
       "MCP server is not running"},
      {"not a program",
       {{"conversationId", "x"}, {"engine", "codex"}, {"cliPathOverride", fake("transcripts/claude-turn.jsonl")}},
       true, "failed to start codex: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.port) {
      app->mcp.port = 20514;
    } else {
      // All cases share one app, so the port is set or cleared in every round; otherwise the case
      // after "no server" would inherit the missing port.
      app->mcp.port.reset();
    }
    auto reply = call(*app, "agent_start", c.args);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, c.error);
  }
  // Nothing was registered by the refusals, and the running one was left alone.
  EXPECT_EQ(app->agents.conversations.size(), 1u);
  // The same command succeeds for the running id and fails for the refused one, which shows that
  // no refusal left an entry behind.
  EXPECT_TRUE(call(*app, "agent_send_raw", {{"conversationId", "busy"}, {"line", "x"}}).ok);
  EXPECT_EQ(call(*app, "agent_send_raw", {{"conversationId", "x"}, {"line", "x"}}).error,
            "conversation is not running");
  killAllAgents(app->agents);
}

// Looks for two neighbouring arguments. Writing the bound as i + 1 < size() keeps an empty list
// from wrapping around, as size() - 1 would.
bool holdsPair(const std::vector<std::string>& args, const std::string& first, const std::string& second) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == first && args[i + 1] == second) return true;
  return false;
}

TEST(AgentStart, HandsTheArgumentsOverAsTheyAreInTheUsersOwnWorkFolder) {
  auto app = testing::makeAgentApp(20517);
  EventLog log(*app);
  // Quotes, spaces and shell characters would be split or expanded if a shell stood between the
  // editor and the program. The id has to come back unchanged inside the prompt.
  const std::string documentId = "tab \"1\"; rm -rf ~ $(x)";
  start(*app, "c", "print-args", {{"documentId", documentId}, {"model", "opus-4.1"}});
  auto lines = linesOf(log.untilExit("c"));
  // Neither /tmp nor any folder others may write: project settings there would load.
  const std::filesystem::path folder = workFolder(*app);
  EXPECT_EQ(folder, std::filesystem::path(DAD_AGENT_HOME_BASE) / "data" / app->config.identifier / "agent");
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, ::geteuid());
  const std::vector<std::string> claudeArgs = claudeConversationArgs(20517, documentId, "opus-4.1");
  EXPECT_TRUE(holdsPair(claudeArgs, "--setting-sources", "user"));
  EXPECT_TRUE(holdsPair(claudeArgs, "--strict-mcp-config", "--setting-sources"));
  EXPECT_TRUE(holdsPair(codexConversationArgs(20517), "-c", "project_doc_max_bytes=0"));
  // The fake prints its folder, its PATH and then one line for each argument. The PATH must be the
  // inherited one with the program's own folder put in front.
  std::vector<std::string> expected = {"cwd:" + folder.string(),
                                       "path:" + std::string(DAD_AGENT_FAKES) + ":" + std::getenv("PATH")};
  for (const auto& a : claudeArgs) expected.push_back("arg:" + a);
  EXPECT_EQ(lines, expected);
  start(*app, "k", "print-args", {{"engine", "codex"}, {"model", "gpt-5"}});
  auto codexLines = linesOf(log.untilExit("k"));
  // The model given above does not show up here, since codexConversationArgs takes nothing but the
  // port.
  std::vector<std::string> codexExpected;
  for (const auto& a : codexConversationArgs(20517)) codexExpected.push_back("arg:" + a);
  ASSERT_GE(codexLines.size(), codexExpected.size());
  EXPECT_EQ(codexLines.front(), "cwd:" + folder.string());
  // Only the last lines are compared with the arguments, because other output comes before them.
  // The ASSERT_GE above keeps this iterator from pointing before the beginning.
  codexLines.erase(codexLines.begin(), codexLines.end() - static_cast<std::ptrdiff_t>(codexExpected.size()));
  EXPECT_EQ(codexLines, codexExpected);
}

// A work folder that others may enter is closed before a program starts in it; one
// that cannot be a folder refuses the start and keeps what stands there.
TEST(AgentStart, TheWorkFolderIsTheUsersAloneOrNoProgramStarts) {
  auto app = testing::makeAgentApp();
  EventLog log(*app);
  const std::filesystem::path folder = workFolder(*app);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // create_directories is subject to the umask, so the open mode has to be set explicitly.
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  start(*app, "c", "quiet-success");
  log.untilExit("c");
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A plain file now takes the folder's place. The inner braces close the stream, so the text is
  // on disk before the start looks at it.
  std::filesystem::remove_all(folder);
  { std::ofstream(folder) << "mine"; }
  auto reply = call(*app, "agent_start", startArgs("d", "quiet-success"));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "failed to start claude: " + folder.string() + ": Not a directory");
  EXPECT_TRUE(app->agents.conversations.empty());
  std::ifstream kept(folder);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
  // Later tests need this path for their work folder.
  std::filesystem::remove(folder);
}

TEST(AgentStreams, QueuedLinesReachTheProgramInOrderEachWithOneLineFeed) {
  auto app = testing::makeAgentApp();
  EventLog log(*app);
  start(*app, "c", "echo-stdin");
  // The text holds quotes, a backslash and a line feed. The line feed must be escaped in the JSON,
  // or the program would read one message as two lines.
  ASSERT_TRUE(call(*app, "agent_send", {{"conversationId", "c"}, {"text", "say \"hi\" \\ and\nnext \u00e9"}}).ok);
  ASSERT_TRUE(call(*app, "agent_send_raw", {{"conversationId", "c"}, {"line", "{\"raw\":1}"}}).ok);
  ASSERT_TRUE(call(*app, "agent_stop", {{"conversationId", "c"}}).ok);
  ASSERT_TRUE(call(*app, "agent_stop", {{"conversationId", "c"}}).ok);
  ASSERT_TRUE(log.waitFor(4));
  auto lines = linesOf(log.events());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            R"({"message":{"content":[{"text":"say \"hi\" \\ and\nnext )" "\u00e9" R"(","type":"text"}],"role":"user"},"type":"user"})");
  EXPECT_EQ(lines[1], R"({"raw":1})");
  std::set<std::string> ids;
  for (int i = 2; i < 4; ++i) {
    Json stop = Json::parse(lines[i]);
    EXPECT_EQ(stop["type"], "control_request");
    EXPECT_EQ(stop["request"].dump(), R"({"subtype":"interrupt"})");
    const std::string id = stop["request_id"];
    // This is the text form of a version 4 UUID: 36 characters, lower case, with the version digit
    // at index 14, just after the second hyphen.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id[14], '4');
    EXPECT_EQ(id.find_first_of("ABCDEF"), std::string::npos);
    ids.insert(id);
    EXPECT_EQ(lines[i].rfind(R"({"request":{"subtype":"interrupt"},"request_id":")", 0), 0u);
  }
  // Two stops in a row must carry different request ids; a repeated id would leave one entry in
  // the set.
  EXPECT_EQ(ids.size(), 2u);
  killAllAgents(app->agents);
}

TEST(AgentStreams, TheEndReportsTheExitCodeAndAfterAFailureTheLastTenErrorLines) {
  struct Case {
    const char* program;
    std::vector<std::string> lines;
    const char* ending;  // the last two events
  };
  // The first ending starts at e3 and stops at e12, exactly ten lines, so earlier ones were
  // dropped. Code 143 is 128 plus 15, the usual way to report an end by SIGTERM. A failure with
  // nothing on standard error still sends agent:error, with an empty message.
  const Case cases[] = {
      {"stderr-then-exit", {"a", "b"},
       R"(agent:error {"conversationId":"c","message":"e3\ne4\ne5\ne6\ne7\ne8\ne9\ne10\ne11\ne12"} | agent:exit {"code":2,"conversationId":"c"})"},
      {"exit-at-once", {},
       R"(agent:error {"conversationId":"c","message":""} | agent:exit {"code":3,"conversationId":"c"})"},
      // A line that is not UTF-8 ends the output; the program's own end is still reported.
      {"bad-utf8", {"ok"},
       R"(agent:error {"conversationId":"c","message":""} | agent:exit {"code":5,"conversationId":"c"})"},
      {"ends-by-signal", {},
       R"(agent:error {"conversationId":"c","message":""} | agent:exit {"code":143,"conversationId":"c"})"},
      // A line past its limit stops the program, which the watchdog ends with code 1.
      {"endless-line", {"ok"},
       R"(agent:error {"conversationId":"c","message":"The agent program wrote a line of more than 16384 KiB on its )"
       R"(output, so Dad Oderov stopped it."} | agent:exit {"code":1,"conversationId":"c"})"},
      {"endless-stderr-line", {"ok"},
       R"(agent:error {"conversationId":"c","message":"The agent program wrote a line of more than 64 KiB on its )"
       R"(standard error, so Dad Oderov stopped it."} | agent:exit {"code":1,"conversationId":"c"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    auto app = testing::makeAgentApp();
    EventLog log(*app);
    start(*app, "c", c.program);
    auto events = log.untilExit("c");
    EXPECT_EQ(linesOf(events), c.lines);
    EXPECT_EQ(lastTwo(events), c.ending);
    // The output lines plus the error and the exit: any further event, such as a second exit,
    // would break the count.
    EXPECT_EQ(events.size(), c.lines.size() + 2);
    EXPECT_TRUE(app->agents.conversations.empty());
  }
  // A clean exit reports nothing of standard error.
  auto app = testing::makeAgentApp();
  EventLog log(*app);
  start(*app, "c", "quiet-success");
  auto events = log.untilExit("c");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text(), R"(agent:exit {"code":0,"conversationId":"c"})");
  // The id is free again once the conversation has ended; its own end is awaited, so no
  // event reaches the log after it is gone.
  start(*app, "c", "quiet-success");
  // untilExit would return at once here, because the log already holds an exit for "c" from the
  // first run. Counting to two events waits for the second one.
  log.waitFor(2);
}

TEST(AgentStreams, RelaysARecordedClaudeTurnLineByLine) {
  auto app = testing::makeAgentApp();
  EventLog log(*app);
  start(*app, "tab-1", "replay-claude", {{"documentId", "tab-1"}});
  ASSERT_TRUE(call(*app, "agent_send", {{"conversationId", "tab-1"}, {"text", "hi"}}).ok);
  auto events = log.untilExit("tab-1");
  std::ifstream transcript(fake("transcripts/claude-turn.jsonl"));
  std::vector<std::string> recorded;
  for (std::string line; std::getline(transcript, line);) recorded.push_back(line);
  EXPECT_EQ(linesOf(events), recorded);
  // The payload carries the line as a JSON string, so the recorded text, itself JSON, is dumped
  // once more to escape its quotes.
  EXPECT_EQ(events.front().payload.dump(), R"({"conversationId":"tab-1","line":)" + Json(recorded[0]).dump() + "}");
  EXPECT_EQ(events.back().text(), R"(agent:exit {"code":0,"conversationId":"tab-1"})");
}

TEST(AgentStreams, RelaysACodexAppServerExchange) {
  auto app = testing::makeAgentApp();
  EventLog log(*app);
  start(*app, "t", "replay-codex", {{"engine", "codex"}});
  // Raw lines are handed over as they stand, so the test writes the whole JSON-RPC exchange
  // itself, including the notification that has no id.
  for (const char* line :
       {R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"clientInfo":{"name":"dadoderov"}}})",
        R"({"jsonrpc":"2.0","method":"initialized","params":{}})",
        R"({"jsonrpc":"2.0","id":2,"method":"thread/start","params":{"ephemeral":true}})",
        R"({"jsonrpc":"2.0","id":3,"method":"turn/start","params":{"threadId":"th1"}})"})
    ASSERT_TRUE(call(*app, "agent_send_raw", {{"conversationId", "t"}, {"line", line}}).ok);
  // Waits for a number of events and not for an exit, since the program must still be running to
  // take the answer sent below.
  ASSERT_TRUE(log.waitFor(10));
  auto lines = linesOf(log.events());
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(Json::parse(lines[0])["id"], 1);
  EXPECT_EQ(Json::parse(lines[1])["result"]["thread"]["id"], "th1");
  EXPECT_EQ(Json::parse(lines[2])["id"], 3);
  EXPECT_EQ(Json::parse(lines[7])["method"], "mcpServer/elicitation/request");
  EXPECT_EQ(Json::parse(lines[9])["method"], "turn/completed");
  // The editor answers the program's request on the same input.
  ASSERT_TRUE(call(*app, "agent_send_raw",
                   {{"conversationId", "t"}, {"line", R"({"jsonrpc":"2.0","id":"e1","result":{"action":"accept"}})"}})
                  .ok);
  ASSERT_TRUE(call(*app, "agent_kill", {{"conversationId", "t"}}).ok);
}

TEST(AgentStreams, AFloodArrivesWholeAndInOrder) {
  auto app = testing::makeAgentApp();
  EventLog log(*app);
  start(*app, "c", "flood");
  auto lines = linesOf(log.untilExit("c", 60s));
  // 20000 numbered lines and one long line at the end. The line at index i must read i + 1, so a
  // lost, doubled or swapped line shows at the first place it matters.
  ASSERT_EQ(lines.size(), 20001u);
  for (std::size_t i = 0; i < 20000; ++i) {
    if (lines[i] != std::to_string(i + 1)) {
      ADD_FAILURE() << "line " << i << " is " << lines[i];
      // One mismatch shifts everything after it, so the loop stops at the first instead of
      // reporting thousands.
      break;
    }
  }
  EXPECT_EQ(lines.back(), std::string(100000, 'x'));
}

TEST(AgentKill, EndsTheProgramAndItsChildrenWithOneExit) {
  auto app = testing::makeAgentApp();
  EventLog log(*app);
  // An id that is not running: null, and nothing emitted.
  auto none = call(*app, "agent_kill", {{"conversationId", "nobody"}});
  EXPECT_TRUE(none.ok);
  EXPECT_TRUE(none.value.is_null());
  start(*app, "c", "never-answers");
  // Both pids must have been printed before the kill, or there would be nothing to look for
  // afterwards.
  ASSERT_TRUE(log.waitFor(2));
  auto lines = linesOf(log.events());
  const pid_t program = pidFrom(lines, "pid:");
  const pid_t child = pidFrom(lines, "child:");
  ASSERT_GT(program, 0);
  ASSERT_GT(child, 0);
  ASSERT_TRUE(call(*app, "agent_kill", {{"conversationId", "c"}}).ok);
  // Read without waiting: agent_kill must have emitted the exit by the time it replies. Code 137
  // is 128 plus 9, for SIGKILL.
  auto events = log.events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].text(), R"(agent:exit {"code":137,"conversationId":"c"})");
  EXPECT_TRUE(endsSoon(program));
  EXPECT_TRUE(endsSoon(child));
  EXPECT_EQ(call(*app, "agent_send", {{"conversationId", "c"}, {"text", "x"}}).error, "conversation is not running");
  EXPECT_EQ(call(*app, "agent_stop", {{"conversationId", "c"}}).error, "conversation is not running");
  // The standard-output task finds the conversation gone and stays silent.
  std::this_thread::sleep_for(200ms);
  // The pause before this gives a second exit time to arrive; the count must still be three.
  EXPECT_EQ(log.events().size(), 3u);
}

// The program ends by itself with code 0, so no kill command is involved: its normal end alone has
// to take the child along.
TEST(AgentKill, TheProgramsEndEndsTheChildrenItLeftBehind) {
  auto app = testing::makeAgentApp();
  EventLog log(*app);
  start(*app, "c", "leaves-a-child");
  auto events = log.untilExit("c");
  const pid_t child = pidFrom(linesOf(events), "child:");
  ASSERT_GT(child, 0);
  EXPECT_EQ(events.back().text(), R"(agent:exit {"code":0,"conversationId":"c"})");
  EXPECT_TRUE(endsSoon(child));
}

TEST(AgentKill, AtExitEveryProgramIsKilledWithoutAnEvent) {
  // Flagged as batch mode, the exit leaves the user's bridge discovery file alone.
  auto app = testing::makeAgentApp(20514, true);
  EventLog log(*app);
  start(*app, "a", "never-answers");
  start(*app, "b", "never-answers");
  // Two programs with two lines each, their own pid and their child's.
  ASSERT_TRUE(log.waitFor(4));
  auto lines = linesOf(log.events());
  onExit(*app);
  for (const auto& line : lines)
    if (line.rfind("pid:", 0) == 0) EXPECT_TRUE(endsSoon(static_cast<pid_t>(std::stol(line.substr(4))))) << line;
  std::this_thread::sleep_for(200ms);
  // Still the four lines from before: this way of ending emits no agent:exit, unlike agent_kill.
  EXPECT_EQ(log.events().size(), 4u);
  EXPECT_TRUE(app->agents.conversations.empty());
}

TEST(AgentKill, AFailedWriteClosesTheInput) {
  auto app = testing::makeAgentApp();
  EventLog log(*app);
  start(*app, "c", "closes-input");
  ASSERT_TRUE(log.waitFor(1));
  // The program runs on with its input closed: nothing else holds the pipe's far end.
  std::string error;
  // A send can be accepted before the failed write is noticed, so the test repeats it until one is
  // refused, for about five seconds at most. SIGPIPE is ignored in makeAgentApp; by default such a
  // write would end the test program.
  for (int i = 0; i < 500 && error.empty(); ++i) {
    auto reply = call(*app, "agent_send_raw", {{"conversationId", "c"}, {"line", "x"}});
    if (!reply.ok) error = reply.error;
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(error, "agent stdin closed");
  ASSERT_TRUE(call(*app, "agent_kill", {{"conversationId", "c"}}).ok);
}

// The editor killed outright: the program and its child end with it, also a child
// that left the program's group for a session of its own.
TEST(AgentKill, NoProgramOrItsChildOutlivesAKilledEditor) {
  // A separate helper plays the editor, since the test cannot kill its own process and then look
  // at the result.
  for (const std::string fake : {"never-answers", "leaves-a-session"}) {
    SCOPED_TRACE(fake);
    // The test's own pid in the name keeps runs at the same time from sharing a file.
    const std::string pidFile =
        std::filesystem::temp_directory_path() / ("dad-orphan-" + std::to_string(::getpid()));
    std::filesystem::remove(pidFile);
    auto helper = startPiped({DAD_ORPHAN_HELPER, inheritedEnvironment()}, {pidFile, fake}, ".");
    ASSERT_TRUE(helper) << helper.error();
    pid_t program = -1;
    pid_t child = -1;
    for (int i = 0; i < 1000 && child <= 0; ++i) {
      std::ifstream in(pidFile);
      long programPid = 0;
      long childPid = 0;
      // Fails while the file is missing or holds fewer than two numbers, so the loop tries again,
      // for about ten seconds in all.
      if (in >> programPid >> childPid) {
        program = static_cast<pid_t>(programPid);
        child = static_cast<pid_t>(childPid);
      }
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_GT(child, 0);
    // Both must be alive before the kill; otherwise the checks after it would pass without proving
    // anything.
    EXPECT_FALSE(ended(program));
    EXPECT_FALSE(ended(child));
    ::kill(helper->process->pid(), SIGKILL);
    waitNow(*helper->process);
    EXPECT_TRUE(endsSoon(program));
    EXPECT_TRUE(endsSoon(child));
    // Keeps a failed run from leaving the child behind. The assertion above has made sure that the
    // pid is positive.
    if (!ended(child)) ::kill(child, SIGKILL);
    std::filesystem::remove(pidFile);
  }
}

// A child that started a session of its own still ends with the program.
TEST(AgentKill, TheProgramsEndEndsAChildInASessionOfItsOwn) {
  auto app = testing::makeAgentApp();
  EventLog log(*app);
  start(*app, "c", "leaves-a-session");
  auto events = log.untilExit("c");
  // This child is outside the program's process group, so a signal to that group alone would not
  // reach it.
  const pid_t child = pidFrom(linesOf(events), "child:");
  ASSERT_GT(child, 0);
  EXPECT_TRUE(endsSoon(child));
  if (!ended(child)) ::kill(child, SIGKILL);
}

}  // namespace
}  // namespace dad::host
