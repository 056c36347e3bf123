/*
 * Pins the pure functions behind the agent command lines: which model names pass, what the prompt
 * says, and the exact argument lists for the two engines. The lists are compared whole, so an
 * added, dropped or moved argument fails a test.
 */
#include "src/agent_proc/conversation_args.h"

#include <gtest/gtest.h>

namespace dad::host {
namespace {

TEST(ConversationArgs, ModelNamesAreShortPlainWords) {
  const std::string sixtyFour(64, 'a');
  struct Case {
    std::string model;
    bool valid;
  };
  // The cases mark both sides of each limit: 64 characters pass and 65 fail, and a hyphen is
  // refused at the start ("-p") but accepted later ("a-").
  const Case cases[] = {{"claude-sonnet-4.5_x", true}, {sixtyFour, true}, {"a.b.c", true}, {sixtyFour + "a", false},
                        {"", false}, {"a/b", false}, {"a b", false}, {"\u00e9", false}, {"--x;rm", false},
                        {"--dangerously-skip-permissions", false}, {"-p", false}, {"a-", true}};
  for (const auto& c : cases) EXPECT_EQ(isValidModelName(c.model), c.valid) << c.model;
}

TEST(ConversationArgs, ThePromptQuotesTheDocumentIdUnescaped) {
  // The next line compares the constant with itself, so in this test only the length notices a
  // change to its text.
  EXPECT_EQ(default_agent_prompt.size(), 155u);
  EXPECT_EQ(agentPrompt(std::nullopt), default_agent_prompt);
  // The quote inside the id stays bare: tab-"3 becomes "tab-"3" in the sentence.
  EXPECT_EQ(agentPrompt("tab-\"3"),
            "You are embedded in Dad Oderov's agent panel. The user is chatting from the document tab with documentId "
            "\"tab-\"3\" \u2014 treat it as the default target. Call mcp__dadoderov__quv_describe first to aim; every "
            "change lands live in the user's editor and is undoable.");
}

// Only the user's own settings load: a project's or a local one (hooks run commands)
// never does, wherever the program starts.
TEST(ConversationArgs, ClaudeCodeGetsSeventeenArgumentsAndTheModel) {
  auto args = claudeConversationArgs(20516, std::nullopt, std::nullopt);
  // The empty string after --tools is an argument of its own and counts towards the seventeen. The
  // prompt is therefore at index 16, and a model is appended at index 17.
  const std::vector<std::string> expected = {
      "-p", "--input-format", "stream-json", "--output-format", "stream-json", "--verbose", "--tools", "",
      "--strict-mcp-config", "--setting-sources", "user", "--mcp-config",
      R"({"mcpServers":{"dadoderov":{"type":"http","url":"http://127.0.0.1:20516/mcp"}}})", "--allowedTools",
      "mcp__dadoderov__*", "--append-system-prompt", std::string(default_agent_prompt)};
  EXPECT_EQ(args, expected);
  auto withModel = claudeConversationArgs(20514, "tab-1", "opus");
  ASSERT_EQ(withModel.size(), 18u);
  EXPECT_EQ(withModel[16], agentPrompt("tab-1"));
  EXPECT_EQ(withModel[17], "--model=opus");  // one argument: a value is never read as an option
}

TEST(ConversationArgs, CodexGetsItsServerAndEveryOtherToolGroupOff) {
  // Each setting takes two arguments, "-c" and then key=value. The quotes and braces inside a
  // value are part of the argument, and the port passed in appears only in the server's URL.
  const std::vector<std::string> expected = {"app-server",
                                             "-c", R"(mcp_servers={quveditor={url="http://127.0.0.1:20999/mcp"}})",
                                             "-c", "features.shell_tool=false",
                                             "-c", "features.unified_exec=false",
                                             "-c", "features.view_image=false",
                                             "-c", "features.browser_use=false",
                                             "-c", "features.browser_use_external=false",
                                             "-c", "features.computer_use=false",
                                             "-c", "features.image_generation=false",
                                             "-c", "features.multi_agent=false",
                                             "-c", "features.goals=false",
                                             "-c", R"(web_search="disabled")",
                                             // no project's AGENTS.md either
                                             "-c", "project_doc_max_bytes=0"};
  EXPECT_EQ(codexConversationArgs(20999), expected);
}

}  // namespace
}  // namespace dad::host
