/*
 * Drives the Codex app-server protocol as a pure state machine: a session and a line or user
 * message go in, the next session and the lines to write come out. Requests are numbered from 1
 * and stay pending until answered, and those answers move the phase from initializing through an
 * optional model list to a thread, after which turns can start. Most tests take a session from
 * midTurn or beginCodex and feed it with applyCodexLine or fold. The last test covers CodexDriver,
 * which keeps sessions by conversation id and turns their lines into host calls.
 */
#include "editor/agent/codex_session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/agent/codex_driver.h"
#include "editor/agent/codex_lines.h"
#include "transcript.h"

namespace dad {
namespace {

constexpr std::string_view kVersion = "0.19.0";

// A session with its thread and a turn under way: the user said "go", request 3
// (the turn) is answered, and the turn id is "t1".
CodexSession midTurn() {
  // The order is fixed by the protocol: an answer counts only while its request is pending, and
  // each request is written in response to the answer before it. "go" is given before the first
  // answer, so it waits in the queue until the thread exists and then becomes request 3. The next
  // free id is therefore 4.
  CodexSession s = beginCodex({}, "tab-1", std::nullopt, kVersion).session;
  s = codexUserMessage(std::move(s), "go", std::nullopt, {}).session;
  for (const char* line : {R"({"id":1,"result":{}})", R"({"id":2,"result":{"thread":{"id":"th"}}})",
                           R"({"id":3,"result":{"turn":{"id":"t1"}}})"}) {
    s = applyCodexLine(std::move(s), line).session;
  }
  return s;
}

CodexStep fold(CodexSession s, const std::vector<std::string>& lines) {
  // Gathers the lines written over the whole run but keeps just the final session, so a test sees
  // everything that was sent and where it ended.
  CodexStep step{std::move(s), {}};
  for (const std::string& line : lines) {
    CodexStep next = applyCodexLine(std::move(step.session), line);
    step.session = std::move(next.session);
    step.lines.insert(step.lines.end(), next.lines.begin(), next.lines.end());
  }
  return step;
}

TEST(CodexSession, ProgramRequestsAreAnsweredAtOnceInSafeMode) {
  struct Case {
    const char* request;
    const char* answer;
  };
  // An elicitation is accepted only if it comes from one of our two server names and its approval
  // kind is mcp_tool_call; a wrong or missing part declines it. The refusal word depends on the
  // method: "decline" for the item requests, "denied" for execCommandApproval and
  // applyPatchApproval. A permissions request gets an empty grant, and a method without an answer
  // of its own gets -32601, JSON-RPC's "method not found", so the program is not left waiting.
  const Case cases[] = {
      {R"({"jsonrpc":"2.0","id":"e1","method":"mcpServer/elicitation/request","params":{"serverName":"dadoderov","_meta":{"codex_approval_kind":"mcp_tool_call"}}})",
       R"({"jsonrpc":"2.0","id":"e1","result":{"action":"accept","content":null,"_meta":null}})"},
      // The name the server is registered under counts as ours too.
      {R"({"id":0,"method":"mcpServer/elicitation/request","params":{"serverName":"quveditor","_meta":{"codex_approval_kind":"mcp_tool_call"}}})",
       R"({"jsonrpc":"2.0","id":0,"result":{"action":"accept","content":null,"_meta":null}})"},
      {R"({"id":1,"method":"mcpServer/elicitation/request","params":{"serverName":"github","_meta":{"codex_approval_kind":"mcp_tool_call"}}})",
       R"({"jsonrpc":"2.0","id":1,"result":{"action":"decline","content":null,"_meta":null}})"},
      {R"({"id":2,"method":"mcpServer/elicitation/request","params":{"serverName":"dadoderov","_meta":{"codex_approval_kind":"form"}}})",
       R"({"jsonrpc":"2.0","id":2,"result":{"action":"decline","content":null,"_meta":null}})"},
      {R"({"id":3,"method":"mcpServer/elicitation/request","params":{"serverName":"dadoderov"}})",
       R"({"jsonrpc":"2.0","id":3,"result":{"action":"decline","content":null,"_meta":null}})"},
      {R"({"id":4,"method":"mcpServer/elicitation/request"})",
       R"({"jsonrpc":"2.0","id":4,"result":{"action":"decline","content":null,"_meta":null}})"},
      {R"({"id":5,"method":"item/commandExecution/requestApproval","params":{"command":"rm -rf /"}})",
       R"({"jsonrpc":"2.0","id":5,"result":{"decision":"decline"}})"},
      {R"({"id":6,"method":"item/fileChange/requestApproval","params":{}})",
       R"({"jsonrpc":"2.0","id":6,"result":{"decision":"decline"}})"},
      {R"({"id":7,"method":"item/permissions/requestApproval","params":{}})",
       R"({"jsonrpc":"2.0","id":7,"result":{"permissions":{},"scope":"turn"}})"},
      {R"({"id":8,"method":"execCommandApproval","params":{}})", R"({"jsonrpc":"2.0","id":8,"result":{"decision":"denied"}})"},
      {R"({"id":9,"method":"applyPatchApproval","params":{}})", R"({"jsonrpc":"2.0","id":9,"result":{"decision":"denied"}})"},
      {R"({"id":"x-10","method":"item/tool/requestUserInput","params":{}})",
       R"({"jsonrpc":"2.0","id":"x-10","error":{"code":-32601,"message":"not supported by Dad Oderov safe mode"}})"},
      // The id comes back as it was sent, whatever it is.
      {R"({"id":null,"method":"account/chatgptAuthTokens/refresh"})",
       R"({"jsonrpc":"2.0","id":null,"error":{"code":-32601,"message":"not supported by Dad Oderov safe mode"}})"},
      {R"({"id":{"n":1.5},"method":"execCommandApproval"})", R"({"jsonrpc":"2.0","id":{"n":1.5},"result":{"decision":"denied"}})"},
  };
  const CodexSession before = midTurn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const CodexStep step = applyCodexLine(before, c.request);
    EXPECT_EQ(step.lines, std::vector<std::string>{c.answer});
    // Answering must leave no trace in the session. The ids here are the program's own and may
    // equal ours, so they must neither settle a pending request nor use up a number.
    EXPECT_EQ(step.session, before);
  }
}

TEST(CodexSession, LinesThatAreNoMessageOfOursAreIgnored) {
  // Request 1 is pending in this session, so a faulty line with id 1 that was accepted by mistake
  // would advance the phase and fail the comparison.
  CodexSession initializing = beginCodex({}, std::nullopt, std::nullopt, kVersion).session;
  const std::string deep(100000, '[');
  const std::string lines[] = {
      // Would be answered, echoing an id nested far too deep to copy safely.
      R"({"id":)" + deep + std::string(100000, ']') + R"(,"method":"execCommandApproval"})",
      "not json", "", "[]", "null", "1", "{\"id\":1,\"result\":{}",  // cut short
      "\xEF\xBB\xBF{\"id\":1,\"result\":{}}",
      R"({"jsonrpc":"2.0"})", R"({"id":1})",                         // neither result nor error
      R"({"id":2,"result":{}})",                                     // not pending
      R"({"id":"abc","result":{}})", R"({"id":1.5,"result":{}})", R"({"id":{},"result":{}})", R"({"id":null,"result":{}})",
      R"({"method":7,"params":{}})", R"({"method":"codex/event/task_started","params":{}})",
      R"({"method":"item/started","params":{"item":{"type":"agentMessage","text":"no id"}}})",
      R"({"method":"item/started","params":{"item":{"type":"reasoning","id":"r1","summary":[]}}})",
      R"({"method":"item/agentMessage/delta","params":{"itemId":"m","delta":""}})",
      R"({"method":"error","params":{"error":{"code":5}}})",
  };
  for (const std::string& line : lines) {
    // The first line is over 200,000 characters long; the trace shows its beginning only.
    SCOPED_TRACE(line.substr(0, 80));
    const CodexStep step = applyCodexLine(initializing, line);
    EXPECT_TRUE(step.lines.empty());
    EXPECT_EQ(step.session, initializing);
  }
}

TEST(CodexSession, ResponseIdsAreReadAsNumbers) {
  // The ids convert as JavaScript's Number() would do it: " 1 ", "0x1", [1] and true all become 1
  // and match the pending request. The empty string and false become 0, "1.5" stays a fraction and
  // [1,2] is no number, so none of them matches.
  const std::pair<const char*, bool> cases[] = {
      {"1", true}, {"1.0", true}, {"\"1\"", true}, {"\" 1 \"", true}, {"\"0x1\"", true}, {"[1]", true}, {"true", true},
      {"\"1.5\"", false}, {"\"\"", false}, {"[1,2]", false}, {"false", false},
  };
  for (const auto& [id, matched] : cases) {
    SCOPED_TRACE(id);
    const CodexStep step = applyCodexLine(beginCodex({}, std::nullopt, std::nullopt, kVersion).session,
                                          std::string(R"({"id":)") + id + R"(,"result":{}})");
    // A match is seen from two sides: request 1 is no longer pending, and the next lines of the
    // handshake are written.
    EXPECT_EQ(step.session.pending.contains(1), !matched);
    EXPECT_EQ(step.lines.empty(), !matched);
  }
}

TEST(CodexSession, ErrorAnswersEndTheTurnAndKeepThePhase) {
  // A failed thread start: the notice, the queue dropped, and later messages wait.
  CodexSession s = codexUserMessage(beginCodex({}, "tab-1", std::nullopt, kVersion).session, "one", std::nullopt, {})
                       .session;
  s = applyCodexLine(std::move(s), R"({"id":1,"result":{}})").session;
  ASSERT_EQ(s.phase, CodexPhase::StartingThread);
  // Sent while the thread is still starting, so it joins "one" in the queue. The failure below has
  // to drop both.
  s = codexUserMessage(std::move(s), "two", std::nullopt, {}).session;
  s = applyCodexLine(std::move(s), R"({"id":2,"error":{"code":-32600,"message":"model not found"}})").session;
  EXPECT_EQ(s.phase, CodexPhase::StartingThread);
  EXPECT_FALSE(s.conv.running);
  EXPECT_TRUE(s.queue.empty());
  EXPECT_EQ(test::describeItem(s.conv.items.back()), "notice: model not found");
  // The phase is still StartingThread and there is no thread to send to, so the message is queued
  // and nothing is written.
  const CodexStep later = codexUserMessage(std::move(s), "three", std::nullopt, {});
  EXPECT_TRUE(later.lines.empty());
  EXPECT_EQ(later.session.queue.size(), 1u);

  // A failed turn without a message text, and an error member that is null (a success).
  CodexStep turn = fold(midTurn(), {R"({"method":"turn/started","params":{"turn":{"id":"t1"}}})"});
  turn = codexUserMessage(std::move(turn.session), "more", std::nullopt, {});
  // A message sent during a turn goes out at once, as request 4, which is the id the error below
  // answers.
  ASSERT_EQ(turn.lines.size(), 1u);
  // The error has no message text, so the notice falls back to "agent error". Id 9 was never sent;
  // its line must add nothing after that notice.
  turn = fold(std::move(turn.session), {R"({"id":4,"error":{"code":1}})", R"({"id":9,"error":null})"});
  EXPECT_EQ(test::describeItem(turn.session.conv.items.back()), "notice: agent error");
  EXPECT_FALSE(turn.session.conv.running);
}

TEST(CodexSession, FailedModelListCarriesOnWithoutModels) {
  struct Case {
    bool queued;
    CodexPhase phase;
    std::size_t lines;
  };
  // With nothing queued the session goes idle and writes nothing. With a message waiting it goes
  // straight on to start a thread, which is the one line expected.
  for (const Case& c : {Case{false, CodexPhase::Idle, 0}, Case{true, CodexPhase::StartingThread, 1}}) {
    SCOPED_TRACE(c.queued);
    CodexSession s = beginCodexEager({}, std::nullopt, kVersion).session;
    if (c.queued) s = codexUserMessage(std::move(s), "hi", std::nullopt, {}).session;
    s = applyCodexLine(std::move(s), R"({"id":1,"result":{}})").session;
    // In an eager start request 2 is the model list, not the thread as in midTurn, so the error
    // below hits the list.
    ASSERT_EQ(s.phase, CodexPhase::ListingModels);
    const CodexStep step = applyCodexLine(std::move(s), R"({"id":2,"error":{"code":-1,"message":"offline"}})");
    EXPECT_EQ(step.session.phase, c.phase);
    EXPECT_EQ(step.lines.size(), c.lines);
    // Unset, not an empty list: the failure is not taken for an answer that there are no models.
    EXPECT_EQ(step.session.models, std::nullopt);
    EXPECT_EQ(step.session.conv.items.size(), c.queued ? 1u : 0u);  // no notice
  }
}

TEST(CodexSession, ToolCallItemsAreNamedAndSettled) {
  // `fields` is spliced in behind the id, so it must hold at least one member and no leading
  // comma.
  auto item = [](const std::string& fields) {
    return R"({"method":"item/completed","params":{"item":{"type":"mcpToolCall","id":"c1",)" + fields + "}}}";
  };
  struct Case {
    std::string line;
    std::string shown;
  };
  // Our own server's names are dropped from the label, as is an empty or missing one; another
  // server's stays, as in "other/x". A completed item without a status counts as ok, and an error
  // without a message shows no text. In the last case the notification outweighs the status field:
  // item/started means running even if the item says "completed".
  const Case cases[] = {
      {item(R"("server":"dadoderov","tool":"quv_undo","status":"completed")"), "tool(c1) quv_undo ok"},
      {item(R"("server":"quveditor","tool":"quv_undo","status":"completed")"), "tool(c1) quv_undo ok"},
      {item(R"("server":"","tool":"quv_undo")"), "tool(c1) quv_undo ok"},
      {item(R"("tool":"quv_undo")"), "tool(c1) quv_undo ok"},
      {item(R"("server":"other","tool":"x","arguments":{"a":1})"), R"(tool(c1) other/x ok {"a":1})"},
      {item(R"("server":"dadoderov","tool":"quv_apply_op","status":"failed","error":{"message":"unknown op: blur"})"),
       "tool(c1) quv_apply_op error !unknown op: blur"},
      {item(R"("server":"dadoderov","tool":"quv_apply_op","status":"failed","error":{"code":3})"), "tool(c1) quv_apply_op error"},
      {R"({"method":"item/started","params":{"item":{"type":"mcpToolCall","id":"c1","server":"dadoderov","tool":"quv_redo","status":"completed"}}})",
       "tool(c1) quv_redo running"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The call started earlier under the same id: it is replaced, not repeated.
    const CodexSession s =
        fold(midTurn(), {R"({"method":"item/started","params":{"item":{"type":"mcpToolCall","id":"c1","server":"dadoderov","tool":"quv_undo"}}})",
                         c.line})
            .session;
    EXPECT_EQ(test::describeItems(s.conv), (std::vector<std::string>{"user: go", c.shown}));
  }
}

TEST(CodexSession, AgentMessagesAndTurnNotifications) {
  // A start with an empty text does not wipe what item "a" already shows, whereas a completion is
  // final: "b", created by its first delta, ends up empty because the completed item has no text.
  const CodexSession s = fold(midTurn(), {
      R"({"method":"item/started","params":{"item":{"type":"agentMessage","id":"a","text":"draft"}}})",
      R"({"method":"item/started","params":{"item":{"type":"agentMessage","id":"a","text":""}}})",  // keeps "draft"
      R"({"method":"item/agentMessage/delta","params":{"itemId":"b","delta":"new"}})",
      R"({"method":"item/completed","params":{"item":{"type":"agentMessage","id":"b"}}})",  // completed: empty
      R"({"method":"error","params":{"error":{"message":"stream disconnected; retrying"},"willRetry":true}})",
  }).session;
  EXPECT_EQ(test::describeItems(s.conv), (std::vector<std::string>{"user: go", "assistant(a): draft", "assistant(b): ",
                                                                   "notice: stream disconnected; retrying"}));
  // The error adds a notice, but the program is going to retry, so the turn must stay open.
  EXPECT_TRUE(s.conv.running);

  struct Case {
    const char* line;
    std::vector<std::string> tail;
  };
  // Every form of turn/completed ends the turn, even one without params. A notice is added only
  // when the turn carries an error message; a bare "failed" or "interrupted" ends it silently.
  const Case ends[] = {
      {R"({"method":"turn/completed","params":{"turn":{"id":"t1","status":"failed","error":{"message":"usage limit reached"}}}})",
       {"notice: usage limit reached"}},
      {R"({"method":"turn/completed","params":{"turn":{"id":"t1","status":"failed"}}})", {}},
      {R"({"method":"turn/completed","params":{"turn":{"id":"t1","status":"interrupted"}}})", {}},
      {R"({"method":"turn/completed"})", {}},
  };
  for (const Case& c : ends) {
    SCOPED_TRACE(c.line);
    // Each case begins from a fresh turn, since the one before has already ended its own.
    const CodexSession done = applyCodexLine(midTurn(), c.line).session;
    std::vector<std::string> expected = {"user: go"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(test::describeItems(done.conv), expected);
    EXPECT_FALSE(done.conv.running);
    EXPECT_EQ(done.turnId, std::nullopt);
  }
}

TEST(CodexSession, TurnInputCarriesFourImagesAsDataUrls) {
  std::vector<ImageAttachment> images;
  for (int i = 0; i < 5; ++i) images.push_back(imageAttachment("image/webp", "W" + std::to_string(i)));
  CodexSession s = midTurn();
  // Set directly, as if chosen before the thread was started, so that it can be told apart from
  // the "ignored" values passed with the message.
  s.effort = "low";
  const CodexStep step = codexUserMessage(std::move(s), "look", CodexChoice{"ignored", "ignored"}, images);
  // The text comes first here and the images follow, the reverse of the order in a Claude image
  // line. The fifth image is left out.
  std::string input = R"([{"type":"text","text":"look","text_elements":[]})";
  for (int i = 0; i < 4; ++i) input += R"(,{"type":"image","url":"data:image/webp;base64,W)" + std::to_string(i) + "\"}";
  // Id 4 follows the three requests of midTurn. The effort is written because it is set; the model
  // is not, so its member is missing altogether.
  EXPECT_EQ(step.lines, std::vector<std::string>{R"({"jsonrpc":"2.0","id":4,"method":"turn/start","params":{"threadId":"th","input":)" +
                                                 input + R"(],"effort":"low"}})"});
  // Once the thread exists the choice no longer changes the model or the effort.
  EXPECT_EQ(step.session.effort, "low");
  EXPECT_EQ(step.session.model, std::nullopt);
  // The transcript counts the five images the user attached, not the four that were sent.
  EXPECT_EQ(test::describeItem(step.session.conv.items.back()), "user: look [5 images]");
}

TEST(CodexSession, InstructionsNameTheDocumentUnchanged) {
  // Without a document the sentence that names it is left out and the rest stays the same.
  EXPECT_EQ(agentInstructions(std::nullopt),
            "You are embedded in Dad Oderov's agent panel. Use only the quveditor MCP tools. Call the quv_describe tool "
            "first to aim; every change lands live in the user's editor and is undoable.");
  // The id goes in as it is: its quote is not escaped, because this is plain text for the model
  // and not JSON.
  EXPECT_EQ(agentInstructions("a\"b"),
            "You are embedded in Dad Oderov's agent panel. The user is chatting from the document tab with documentId "
            "\"a\"b\" \u2014 treat it as the default target. Use only the quveditor MCP tools. Call the quv_describe "
            "tool first to aim; every change lands live in the user's editor and is undoable.");
}

TEST(CodexDriver, EffectsAreTheRawLinesTheConversationAndChangedModels) {
  CodexDriver driver("9.9.9");
  // Nothing has been begun yet, so the four calls below meet an unknown conversation. Their
  // effects have no conversation, which tells the caller that there is nothing to update.
  EXPECT_FALSE(driver.owns("tab-2"));
  // Operations that only act on a session write nothing and create none.
  for (const CodexEffects& e : {driver.interrupt("tab-2"), driver.exit("tab-2"), driver.error("tab-2", "x"),
                                driver.line("tab-2", R"({"id":1,"result":{}})")}) {
    EXPECT_TRUE(e.calls.empty());
    EXPECT_FALSE(e.conversation);
  }
  EXPECT_FALSE(driver.owns("tab-2"));
  EXPECT_EQ(driver.phase("tab-2"), std::nullopt);

  CodexEffects e = driver.eager("tab-2", "tab-2");
  ASSERT_EQ(e.calls.size(), 1u);
  // The version given to the driver's constructor reaches the program here, in the client info of
  // the first request.
  EXPECT_EQ(e.calls[0], agentSendRawCall("tab-2", R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"clientInfo":{"name":"dadoderov","title":"Dad Oderov","version":"9.9.9"}}})"));
  EXPECT_TRUE(e.conversation->started);
  e = driver.line("tab-2", R"({"id":1,"result":{}})");
  // The answer to initialize releases two lines at once; one of them is the model request with id
  // 2, answered by `page` below.
  EXPECT_EQ(e.calls.size(), 2u);
  const std::string page = R"({"id":2,"result":{"data":[{"id":"m"}]}})";
  e = driver.line("tab-2", page);
  // The list is handed out by the step that changed it. Later effects leave `models` empty, so a
  // caller must keep what it was given.
  ASSERT_TRUE(e.models);
  EXPECT_EQ(e.models->size(), 1u);
  EXPECT_EQ(driver.phase("tab-2"), CodexPhase::Idle);
  // Without a turn id the notification still marks the conversation as running.
  e = driver.line("tab-2", R"({"method":"turn/started","params":{}})");
  EXPECT_FALSE(e.models);  // unchanged
  EXPECT_TRUE(e.conversation->running);

  // The program dies: the transcript and the models stay, the ids start again.
  e = driver.exit("tab-2");
  EXPECT_FALSE(e.conversation->running);
  EXPECT_FALSE(e.conversation->started);
  // A restarted program knows none of the old ids, so the numbering begins again at 1.
  EXPECT_EQ(driver.session("tab-2")->nextId, 1);
  EXPECT_EQ(driver.session("tab-2")->models->size(), 1u);
  // An error may arrive after the exit; the session is still there, so its notice joins the
  // transcript.
  e = driver.error("tab-2", "codex CLI not found");
  EXPECT_EQ(test::describeItem(e.conversation->items.back()), "notice: codex CLI not found");

  // Unlike an exit, which keeps the session for a restart, a drop removes it, and the driver no
  // longer owns the id.
  driver.drop("tab-2");
  EXPECT_FALSE(driver.owns("tab-2"));
}

}  // namespace
}  // namespace dad
