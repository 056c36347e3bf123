/*
 * Folds lines of Claude's JSON stream into a Conversation and compares the transcript, the running
 * and started flags, the model and the cost with what is expected. A line goes through
 * applyClaudeLine and a host event through applyClaudeEvent; both take the conversation by value
 * and return the next one with a flag for whether it changed. The sending side, claudeUserMessage,
 * depends on the started flag that these leave behind. The last tests cover the preview of a
 * tool's input and the model labels.
 */
#include "editor/agent/claude_stream.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/agent/model_labels.h"
#include "editor/agent/tool_input_preview.h"
#include "transcript.h"

namespace dad {
namespace {

using test::describeItems;
using test::fixtureLines;

// std::string's fill constructor repeats a single char, which is not enough for a character of
// several UTF-8 bytes.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The user's message is the first item, which is why expected transcripts built on this begin with
// "user: fill the background" and a turn killed at once still has one item.
Conversation runningTurn(std::string text = "fill the background") {
  return addUserItem(markStarted(emptyConversation()), std::move(text), {});
}

// Drops the changed flag of each step; a test that needs it calls applyClaudeLine itself.
Conversation foldAll(Conversation conv, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) conv = applyClaudeLine(std::move(conv), line).conv;
  return conv;
}

TEST(ClaudeStream, RecordedTurnsFoldIntoTheTranscript) {
  struct Case {
    const char* fixture;
    std::vector<std::string> items;
    std::optional<std::string> model;
    std::optional<double> cost;
  };
  // The first fixture has one call that succeeds and one that fails, and ends with a model and a
  // cost. The second names neither, so both stay unset, yet its turn must end like the first
  // one's.
  const Case cases[] = {
      {"claude_turn.jsonl",
       {"user: fill the background", "assistant(msg_01): Let me look at the document first.",
        "tool(toolu_01) mcp__dadoderov__quv_describe ok",
        R"(tool(toolu_02) mcp__dadoderov__quv_apply_ops error {"ops":[{"op":"fill","layer":1,"color":3}],"documentId":"tab-1"})",
        "assistant(msg_03): The layer could not be filled: fill is not an op."},
       "claude-sonnet-4-5-20250929",
       0.0421},
      // Malformed, partial and unknown lines between the few that count.
      {"claude_noise.jsonl",
       {"user: fill the background", "assistant(msg_01): Hi", "assistant: one", "assistant: two"},
       std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const Conversation conv = foldAll(runningTurn(), fixtureLines(c.fixture));
    EXPECT_EQ(describeItems(conv), c.items);
    EXPECT_EQ(conv.model, c.model);
    EXPECT_EQ(conv.costUsd, c.cost);
    EXPECT_FALSE(conv.running);
    EXPECT_TRUE(conv.started);
  }
}

TEST(ClaudeStream, LinesThatChangeNothingSayUnchanged) {
  // Call t1 is started and settled here, so that in the table below a second result for it, or one
  // for an id that was never used, finds no running call to change.
  Conversation before = runningTurn();
  before = applyClaudeLine(std::move(before),
                           R"({"type":"assistant","message":{"id":"m1","content":[{"type":"tool_use","id":"t1","name":"n","input":{}}]}})")
               .conv;
  before = applyClaudeLine(std::move(before),
                           R"({"type":"user","message":{"content":[{"type":"tool_result","tool_use_id":"t1"}]}})")
               .conv;
  // The last line is a valid result behind a byte order mark. It has to be refused: read as a
  // result, it would end the running turn and the comparison would fail.
  const char* lines[] = {
      "not json", "", "[]", "null", "{}", R"({"type":"assistant"})",
      R"({"type":"assistant","message":{"content":[]}})",
      // A second result for a call already finished.
      R"({"type":"user","message":{"content":[{"type":"tool_result","tool_use_id":"t1","is_error":true}]}})",
      R"({"type":"user","message":{"content":[{"type":"tool_result","tool_use_id":"nobody"}]}})",
      R"({"type":"system","subtype":"status"})", R"({"type":"control_response","response":{}})",
      "\xEF\xBB\xBF{\"type\":\"result\"}",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    // `before` is copied into the call, not moved, so each line meets the same state and the
    // original is still there to compare with.
    const ConversationUpdate up = applyClaudeLine(before, line);
    EXPECT_FALSE(up.changed);
    EXPECT_EQ(up.conv, before);
  }
}

// A view keeps the rows before the last item unless the record counts a change to one.
TEST(ClaudeStream, AResultForAnEarlierCallIsCountedAsAnEarlierEdit) {
  const std::string use1 =
      R"({"type":"assistant","message":{"id":"m1","content":[{"type":"tool_use","id":"t1","name":"n","input":{}}]}})";
  const std::string use2 =
      R"({"type":"assistant","message":{"id":"m2","content":[{"type":"tool_use","id":"t2","name":"n","input":{}}]}})";
  auto result = [](const char* id) {
    return std::string(R"({"type":"user","message":{"content":[{"type":"tool_result","tool_use_id":")") + id +
           R"("}]}})";
  };
  // t2 is the last item when its result arrives, so settling it leaves the count at 0.
  const Conversation lastDone = foldAll(runningTurn(), {use1, use2, result("t2")});
  EXPECT_EQ(lastDone.earlierEdits, 0u);
  // Now t1 is settled while t2 stands after it, so a row that a view has already kept changes and
  // the count goes to 1. `record` has to compare equal across the change.
  const Conversation earlierDone = foldAll(lastDone, {result("t1")});
  EXPECT_EQ(earlierDone.earlierEdits, 1u);
  EXPECT_EQ(earlierDone.record, lastDone.record);
}

TEST(ClaudeStream, AssistantTextReplacesOnlyTheLatestItemOfTheSameMessage) {
  auto text = [](const char* id, const char* t) {
    // A missing id has to become a bare JSON null. Quoted, it would be an ordinary id, and the two
    // texts of the "null id" case would count as one message.
    const std::string idJson = id != nullptr ? std::string("\"") + id + "\"" : "null";
    return R"({"type":"assistant","message":{"id":)" + idJson + R"(,"content":[{"type":"text","text":")" + t + R"("}]}})";
  };
  const std::string toolUse = R"({"type":"assistant","message":{"id":"a","content":[{"type":"tool_use","id":"t","name":"n"}]}})";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> items;
  };
  // A text replaces the last item only if that item is a text with the same id. After A, a tool
  // call and C, all under id "a", the tool is last, so C is added as a new item. The rule holds
  // inside one line too: text "1" is added, then "2" with the same id replaces it. Null ids never
  // match, not even for equal texts.
  const Case cases[] = {
      {"same id", {text("a", "A"), text("a", "AB")}, {"assistant(a): AB"}},
      {"other id", {text("a", "A"), text("b", "B")}, {"assistant(a): A", "assistant(b): B"}},
      {"null id", {text(nullptr, "A"), text(nullptr, "A")}, {"assistant: A", "assistant: A"}},
      {"tool in between", {text("a", "A"), toolUse, text("a", "C")},
       {"assistant(a): A", "tool(t) n running", "assistant(a): C"}},
      {"two texts in one line", {R"({"type":"assistant","message":{"id":"a","content":[{"type":"text","text":"1"},{"type":"text","text":"2"}]}})"},
       {"assistant(a): 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describeItems(foldAll(emptyConversation(), c.lines)), c.items);
  }
}

TEST(ClaudeStream, ToolResultIsAnErrorOnlyForTrue) {
  // The string "true" and the number 1 do not count as an error. The member "x":0 stands for a
  // result without is_error; some member is needed there because the text it is spliced into ends
  // with a comma.
  const std::pair<const char*, const char*> cases[] = {
      {R"("is_error":true)", "error"}, {R"("is_error":"true")", "ok"}, {R"("is_error":1)", "ok"},
      {R"("is_error":false)", "ok"},  {R"("x":0)", "ok"},
  };
  for (const auto& [member, status] : cases) {
    SCOPED_TRACE(member);
    // Both calls carry the id t1 and are still running when the single result arrives, so the
    // result must reach past the first match.
    Conversation conv = foldAll(
        emptyConversation(),
        {R"({"type":"assistant","message":{"content":[{"type":"tool_use","id":"t1","name":"n"},{"type":"tool_use","id":"t1","name":"again"}]}})",
         std::string(R"({"type":"user","message":{"content":[{"type":"tool_result","tool_use_id":"t1",)") + member + "}]}}"});
    // Every running call with the id is settled.
    EXPECT_EQ(describeItems(conv),
              (std::vector<std::string>{std::string("tool(t1) n ") + status, std::string("tool(t1) again ") + status}));
  }
}

TEST(ClaudeStream, ResultEndsTheTurnAndKeepsAnEarlierCost) {
  Conversation conv = runningTurn();
  conv = applyClaudeLine(std::move(conv), R"({"type":"result","total_cost_usd":0.5})").conv;
  EXPECT_EQ(conv.costUsd, 0.5);
  // Opens a second turn, so that the next result has something to end.
  conv = addUserItem(std::move(conv), "again", {});
  // The cost is a string here, so it is not read as a number: the turn ends all the same and 0.5
  // from the first result stays.
  const ConversationUpdate up = applyClaudeLine(std::move(conv), R"({"type":"result","total_cost_usd":"0.9"})");
  EXPECT_TRUE(up.changed);
  EXPECT_FALSE(up.conv.running);
  EXPECT_EQ(up.conv.costUsd, 0.5);
}

TEST(ClaudeStream, EventsFoldLinesAndEndTheConversation) {
  // The program dies in the middle of a turn: its last words, then the error, then the exit.
  Conversation conv = runningTurn();
  // The order matters: the error adds its notice after the assistant's text, and the exit that
  // follows must not add a second one.
  const AgentEvent events[] = {
      AgentLineEvent{"tab-1", R"({"type":"assistant","message":{"id":"m","content":[{"type":"text","text":"Work"}]}})"},
      AgentErrorEvent{"tab-1", "Error: connect ECONNREFUSED 127.0.0.1:20514\nat TCPConnectWrap"},
      AgentExitEvent{"tab-1", 1},
  };
  for (const AgentEvent& e : events) conv = applyClaudeEvent(std::move(conv), e).conv;
  EXPECT_EQ(describeItems(conv), (std::vector<std::string>{
                                     "user: fill the background", "assistant(m): Work",
                                     "notice: Error: connect ECONNREFUSED 127.0.0.1:20514\nat TCPConnectWrap"}));
  EXPECT_FALSE(conv.running);
  EXPECT_FALSE(conv.started);

  // An exit mid-turn without an error report (a kill) just ends it.
  const ConversationUpdate killed = applyClaudeEvent(runningTurn(), AgentExitEvent{"tab-1", std::nullopt});
  EXPECT_TRUE(killed.changed);
  EXPECT_FALSE(killed.conv.running);
  EXPECT_FALSE(killed.conv.started);
  // The one item is the user's message: an exit without a code leaves no notice.
  EXPECT_EQ(killed.conv.items.size(), 1u);
  // A second exit finds the conversation already ended and reports no change, even though it
  // carries a code.
  EXPECT_FALSE(applyClaudeEvent(killed.conv, AgentExitEvent{"tab-1", 0}).changed);
}

TEST(ClaudeStream, MessagesStartTheProgramOnlyWhenItIsNotRunning) {
  const ClaudeMessage first{"tab-3", "hi", {}, "opus", "/opt/claude"};
  ClaudeSendStep step = claudeUserMessage(emptyConversation(), first);
  // The start has to come before the send, since the text needs a running program. The tab's id
  // serves as both the conversation and the document id.
  EXPECT_EQ(step.calls, (std::vector<HostCall>{agentStartCall({"tab-3", "tab-3", "claude", "opus", "/opt/claude"}),
                                              agentSendCall("tab-3", "hi")}));
  EXPECT_TRUE(step.conv.started);
  EXPECT_TRUE(step.conv.running);

  const std::vector<ImageAttachment> images = {imageAttachment("image/png", "iVBO")};
  step = claudeUserMessage(std::move(step.conv), {"tab-3", "and this", images, std::nullopt, std::nullopt});
  // No start this time, because the previous step left the conversation started. A message with
  // images goes out as a raw line, as agent_send carries nothing but text.
  EXPECT_EQ(step.calls, std::vector<HostCall>{agentSendRawCall("tab-3", claudeImageLine("and this", images))});

  // A failed start or send leaves the conversation not started: the next message starts again.
  Conversation failed = addFailureNotice(std::move(step.conv), "claude CLI not found");
  step = claudeUserMessage(std::move(failed), {"tab-3", "again", {}, std::nullopt, std::nullopt});
  // The restart takes its model and program path from this message alone: "opus" and "/opt/claude"
  // from the first message are not remembered. The transcript, however, is kept across the
  // failure.
  EXPECT_EQ(step.calls, (std::vector<HostCall>{agentStartCall({"tab-3", "tab-3", "claude", std::nullopt, std::nullopt}),
                                              agentSendCall("tab-3", "again")}));
  EXPECT_EQ(describeItems(step.conv), (std::vector<std::string>{"user: hi", "user: and this [1 images]",
                                                               "notice: claude CLI not found", "user: again"}));
}

TEST(ClaudeStream, ImageLineCarriesFourImagesThenTheText) {
  std::vector<ImageAttachment> five;
  // Five images, one more than is sent, and a different type for the second, so that a wrong order
  // or a type taken from a neighbour shows. The data is passed through as text: "QQ0" comes out as
  // "QQ0".
  for (int i = 0; i < 5; ++i) five.push_back(imageAttachment(i == 1 ? "image/jpeg" : "image/png", "QQ" + std::to_string(i)));
  std::string expected = R"({"type":"user","message":{"role":"user","content":[)";
  for (int i = 0; i < 4; ++i) {
    expected += R"({"type":"image","source":{"type":"base64","media_type":")" +
                std::string(i == 1 ? "image/jpeg" : "image/png") + R"(","data":"QQ)" + std::to_string(i) + R"("}},)";
  }
  expected += R"({"type":"text","text":"two \"quoted\"\nlines"}]}})";
  EXPECT_EQ(claudeImageLine("two \"quoted\"\nlines", five), expected);
}

TEST(ToolInputPreview, CompactTextCutAt120Units) {
  // n must be at least 8, or the unsigned subtraction wraps around. For 120 the value is 112 x's.
  auto objectOfLength = [](std::size_t n) {  // {"k":"xx…"} is 8 characters plus the x's
    return Json::parse(R"({"k":")" + std::string(n - 8, 'x') + R"("})");
  };
  struct Case {
    const char* name;
    Json input;
    std::string preview;
  };
  // An empty object and anything but an object give an empty preview. Keys keep their order, while
  // 1.0 is written as 1 and -0.0 as 0. At 121 units the text is cut to 119, the 6 of {"k":" and
  // 113 x's, and the ellipsis brings it back to 120. The last case is 6 + 112 + 2 = 120 units but
  // 344 bytes, so counting bytes would cut it.
  const Case cases[] = {
      {"empty object", Json::object(), ""},
      {"array", Json::parse("[1,2]"), ""},
      {"text", "abc", ""},
      {"null", nullptr, ""},
      {"key order and number text kept", Json::parse(R"({"z":1.0,"a":[true,null],"m":-0.0})"), R"({"z":1,"a":[true,null],"m":0})"},
      {"exactly 120", objectOfLength(120), R"({"k":")" + std::string(112, 'x') + R"("})"},
      {"121", objectOfLength(121), R"({"k":")" + std::string(113, 'x') + "\u2026"},
      // 118 units, then a pair that would be split at unit 119: the whole pair goes.
      {"pair at the cut", Json::parse(R"({"k":")" + std::string(112, 'x') + "\U0001F3A8\U0001F3A8\"}"),
       R"({"k":")" + std::string(112, 'x') + "\u2026"},
      // Three bytes but one unit each: 120 units are shown whole.
      {"units, not bytes", Json::parse(R"({"k":")" + repeat("\u65E5", 112) + "\"}"), R"({"k":")" + repeat("\u65E5", 112) + "\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toolInputPreview(&c.input), c.preview);
  }
  // A null pointer, meaning no input at all, is accepted and previews like the JSON null above.
  EXPECT_EQ(toolInputPreview(nullptr), "");
}

TEST(ModelLabels, FamilyNameAndVersionDigits) {
  // The digits may stand after the family or before it: both 4-5 and 3-5 are joined with a dot,
  // and the eight-digit group is left out. Case does not matter, and an id without a known family
  // comes back unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"claude-sonnet-4-5-20250929", "Sonnet 4.5"},
      {"claude-opus", "Opus"},
      {"Claude-3-5-HAIKU-20241022", "Haiku 3.5"},
      {"claude-opus-4-1", "Opus 4.1"},
      {"fable-sonnet-5", "Fable 5"},  // the first family word tried wins
      {"gpt-5", "gpt-5"},
      {"", ""},
  };
  for (const auto& [id, label] : cases) {
    SCOPED_TRACE(id);
    EXPECT_EQ(modelFamilyLabel(id), label);
  }
}

}  // namespace
}  // namespace dad
