// The agent panel's view rules: chips, the status line, the transcript's rows, which
// files become attachments and what Enter means.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/state/agent/agent_panel_rules.h"

namespace dad {
namespace {

TEST(ToolChip, NameLosesOnlyTheEditorsServerPrefixAndDetailPrefersTheError) {
  // Both server names, with and without "-dev", lose the prefix. A tool of another server keeps
  // its full name, so it can't be confused with the editor's tool of the same name.
  EXPECT_EQ(toolChipName("mcp__dadoderov__quv_describe"), "quv_describe");
  EXPECT_EQ(toolChipName("mcp__dadoderov-dev__quv_apply_ops"), "quv_apply_ops");
  EXPECT_EQ(toolChipName("mcp__other__quv_describe"), "mcp__other__quv_describe");
  EXPECT_EQ(toolChipName("other/x"), "other/x");
  // The error text wins only while the status is Error and the text is not empty; in both other
  // cases the arguments are shown.
  ToolCall call{"1", "quv_apply_op", R"({"op":"fill"})", ToolStatus::Error, "declined"};
  EXPECT_EQ(toolChipDetail(call), "declined");
  call.error = "";
  EXPECT_EQ(toolChipDetail(call), R"({"op":"fill"})");
  call.status = ToolStatus::Ok;
  call.error = "ignored when it went well";
  EXPECT_EQ(toolChipDetail(call), R"({"op":"fill"})");
}

TEST(StatusLine, ShowsTheAccountModelAndCostOnlyForPayPerUseSignIns) {
  Conversation conv;
  // For Claude the id is turned into "Sonnet 4.5", without its trailing digits; the Codex rows
  // show the same id untouched.
  conv.model = "claude-sonnet-4-5-20250929";
  conv.costUsd = 0.1234;
  struct Case {
    AgentEngine engine;
    const char* auth;
    const char* line;
  };
  // The cost is set for all rows but appears only with a Claude API key. With neither a method nor
  // a subscription the account part drops out, separator included, and a signed-out report gives
  // an empty line whatever else it holds.
  const Case cases[] = {
      {AgentEngine::Claude, R"({"loggedIn":true,"authMethod":"api_key","subscriptionType":null})",
       "Claude Code · API · Sonnet 4.5 · $0.12"},
      {AgentEngine::Claude, R"({"loggedIn":true,"authMethod":"claude.ai","subscriptionType":"max"})",
       "Claude Code · Max · Sonnet 4.5"},
      {AgentEngine::Claude, R"({"loggedIn":true,"authMethod":null,"subscriptionType":""})",
       "Claude Code · Sonnet 4.5"},
      {AgentEngine::Claude, R"({"loggedIn":false,"authMethod":"api_key"})", ""},
      {AgentEngine::Codex, R"({"loggedIn":true,"method":"api-key"})", "Codex · API · claude-sonnet-4-5-20250929"},
      {AgentEngine::Codex, R"({"loggedIn":true,"method":"chatgpt"})", "Codex · ChatGPT · claude-sonnet-4-5-20250929"},
      {AgentEngine::Codex, R"({"loggedIn":false,"method":null})", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(agentStatusLine(c.engine, Json::parse(c.auth), conv), c.line) << c.auth;
  // Without a sign-in report there is no line at all, even though the conversation has a model and
  // a cost.
  EXPECT_EQ(agentStatusLine(AgentEngine::Claude, std::nullopt, conv), "");
  Conversation codex;
  codex.model = "gpt-5";
  codex.effort = "high";
  EXPECT_EQ(agentStatusLine(AgentEngine::Codex, Json::parse(R"({"loggedIn":true,"method":"chatgpt"})"), codex),
            "Codex · ChatGPT · gpt-5 · high");
}

TEST(StatusLine, CostsRoundAsJavaScriptsToFixed) {
  // 0.125 is exact in binary, a true tie, and goes up to 0.13 where rounding half to even would
  // give 0.12. 1.005 is stored slightly below its decimal value, so it gives 1.00.
  const std::pair<double, const char*> cases[] = {
      {0.1234, "0.12"}, {0.125, "0.13"}, {0.375, "0.38"}, {1.005, "1.00"}, {0, "0.00"}, {12.999, "13.00"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(fixedTwo(value), text) << value;
}

TEST(Transcript, CaretWhileRunningAndCaptionsOnceATurnWithToolsEnds) {
  Conversation conv;
  conv.items = {UserItem{"hi", {}}, AssistantItem{"m1", "Looking"}};
  conv.running = true;
  auto rows = transcriptRows(conv);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[1].caret);

  // Three items give four rows. The added row's item is 3, one past the last item, so it must not
  // be used as an index into the items without a check.
  conv.items.push_back(ToolItem{ToolCall{"t1", "quv_describe", "", ToolStatus::Running, {}}});
  rows = transcriptRows(conv);
  ASSERT_EQ(rows.size(), 4u);  // an empty bubble with the caret follows the tool
  EXPECT_FALSE(rows[1].caret);
  EXPECT_EQ(rows[3].kind, TranscriptRowKind::Assistant);
  EXPECT_EQ(rows[3].item, 3u);
  EXPECT_TRUE(rows[3].caret);

  // The empty bubble goes when the turn ends, and two caption rows follow the three items: 3 + 2 =
  // 5.
  conv.running = false;
  rows = transcriptRows(conv);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[3].captionKey, "agent.captionUndo");
  EXPECT_EQ(rows[4].captionKey, "agent.captionProvenance");

  Conversation plain;
  plain.items = {UserItem{"hi", {}}, NoticeItem{"failed"}};
  EXPECT_EQ(transcriptRows(plain).size(), 2u);  // no tool, no captions
}

TEST(Attachments, TypeSizeAndCountAreCheckedInTurnAndTheLastProblemShows) {
  const AttachmentCandidate png{"image/png", 10};
  // With none attached yet, indices 0 to 3 fill the four places and index 4 is refused with the
  // limit note.
  auto five = takeAttachments(0, {png, png, png, png, png}, false, std::nullopt);
  EXPECT_EQ(five.taken, (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(five.noteKey, "agent.attachLimit");

  // The size limit is inclusive: exactly kMaxAttachmentBytes is taken, one byte more is not.
  auto sizes = takeAttachments(0, {{"image/png", kMaxAttachmentBytes}, {"image/jpeg", kMaxAttachmentBytes + 1}}, false,
                               std::nullopt);
  EXPECT_EQ(sizes.taken, (std::vector<std::size_t>{0}));
  EXPECT_EQ(sizes.noteKey, "agent.attachTooLarge");

  // A refused file neither ends the loop nor uses up a place. The results are indices into the
  // candidate list, hence 1 and 2, and the files accepted later don't wipe the note.
  auto bmp = takeAttachments(1, {{"image/bmp", 10}, {"image/webp", 10}, {"image/gif", 10}}, false, std::nullopt);
  EXPECT_EQ(bmp.taken, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(bmp.noteKey, "agent.attachUnsupported");

  // Three attached plus one new just reaches the limit of four. A pass without problems clears the
  // note left by an earlier one.
  auto fine = takeAttachments(3, {png}, false, std::string("agent.attachLimit"));
  EXPECT_EQ(fine.taken.size(), 1u);
  EXPECT_FALSE(fine.noteKey.has_value());

  // During a turn nothing is taken and the earlier note comes back unchanged.
  auto running = takeAttachments(0, {png}, true, std::string("agent.attachTooLarge"));
  EXPECT_TRUE(running.taken.empty());
  EXPECT_EQ(running.noteKey, "agent.attachTooLarge");

  EXPECT_EQ(mediaTypeOfFileName("a.PNG"), "image/png");
  EXPECT_EQ(mediaTypeOfFileName("b.jpeg"), "image/jpeg");
  EXPECT_EQ(mediaTypeOfFileName("c.jpg"), "image/jpeg");
  EXPECT_EQ(mediaTypeOfFileName("d.bmp"), "application/octet-stream");
  EXPECT_EQ(mediaTypeOfFileName("noext"), "application/octet-stream");
}

TEST(InputRow, EnterSendsOnlyOutsideACompositionAndBlankTextNeverGoes) {
  EXPECT_EQ(enterMeaning(false, false), EnterMeaning::Send);
  EXPECT_EQ(enterMeaning(true, false), EnterMeaning::NewLine);
  // The second argument tells of a composition, where Enter belongs to the input method and must
  // not send half-composed text.
  EXPECT_EQ(enterMeaning(false, true), EnterMeaning::Ignore);
  EXPECT_EQ(sendableText("  hi \n", false), "hi");
  // U+3000 is the ideographic space, three bytes in UTF-8, so trimming that knows only ASCII
  // blanks would let this text through.
  EXPECT_EQ(sendableText(" \u3000 ", false), std::nullopt);
  EXPECT_EQ(sendableText("hi", true), std::nullopt);
  // The limit counts bytes and is inclusive; a longer text is refused as a whole, not cut.
  EXPECT_EQ(sendableText(std::string(kMaxMessageBytes, 'a'), false)->size(), kMaxMessageBytes);
  EXPECT_EQ(sendableText(std::string(kMaxMessageBytes + 1, 'a'), false), std::nullopt);
}

// Cuts of long texts end on a character boundary.
TEST(LongTexts, CutsEndOnACharacterBoundary) {
  struct Case {
    std::string text;
    std::size_t room;
    std::size_t fits;
  };
  // In UTF-8 é takes two bytes, あ three and the emoji four. So "あい" with room for 4 keeps 3 bytes,
  // and the emoji with room for 3 keeps none.
  const Case cases[] = {
      {"abc", 5, 3}, {"abc", 2, 2}, {"aé", 2, 1}, {"aé", 3, 3}, {"あい", 4, 3}, {"あ", 0, 0},
      {"😀x", 3, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(fittingBytes(c.text, c.room), c.fits) << c.text << " in " << c.room;

  // One byte of room is left where あ needs three, so the whole character is hidden along with
  // "tail": 3 + 4 = 7 hidden bytes.
  const std::string longText = std::string(kShownItemBytes - 1, 'a') + "あ" + "tail";
  const ShownText cut = shownTranscriptText(longText, false);
  EXPECT_EQ(cut.shown, std::string(kShownItemBytes - 1, 'a'));
  EXPECT_EQ(cut.hiddenBytes, longText.size() - (kShownItemBytes - 1));
  EXPECT_EQ(shownTranscriptText(longText, true).shown.size(), longText.size());
  EXPECT_EQ(shownTranscriptText("short", false).hiddenBytes, 0u);
}

TEST(TerminalCodes, ColoursAndLinksAreRemovedAndTextKept) {
  EXPECT_EQ(withoutTerminalCodes("\x1b[1;31merror\x1b[0m: bad"), "error: bad");
  // A link is an opening and a closing sequence around its text; the address inside the sequence
  // must go as well, leaving only "link".
  EXPECT_EQ(withoutTerminalCodes("\x1b]8;;http://a\x1b\\link\x1b]8;;\x1b\\"), "link");
  EXPECT_EQ(withoutTerminalCodes("plain ü"), "plain ü");
  // A sequence cut off by the end of the text is dropped, not shown in part.
  EXPECT_EQ(withoutTerminalCodes("cut \x1b["), "cut ");
}

}  // namespace
}  // namespace dad
