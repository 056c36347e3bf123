// Recorded app-server conversations replayed through the driver, with every line the
// editor writes checked in place.

#include <deque>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/agent/codex_driver.h"
#include "transcript.h"

namespace dad {
namespace {

// Serves as both the conversation and the document id when a session is begun, so a fixture can
// expect "tab-1" in either place.
constexpr const char* kId = "tab-1";

// The text after the given number of single spaces. It needs that many: a search that finds none
// gives npos, and adding 1 wraps to 0, the start of the text. Actions without arguments get such a
// rest and do not use it.
std::string afterWord(const std::string& text, std::size_t words) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < words; ++i) pos = text.find(' ', pos) + 1;
  return text.substr(pos);
}

// Counts from 0, so in a script line word 0 is the marker and word 1 the action or check. The last
// word has no space after it; substr then runs to the end.
std::string word(const std::string& text, std::size_t index) {
  const std::string rest = afterWord(text, index);
  return rest.substr(0, rest.find(' '));
}

// "! user model=m effort=e text" gives the choice and the text.
std::pair<std::optional<CodexChoice>, std::string> userArgs(std::string rest) {
  // Stays empty unless an option is read, so "! user hi" gives the driver no choice at all rather
  // than an empty one. For "model=m hi" the first pass stores "m" and the second returns "hi".
  std::optional<CodexChoice> choice;
  for (;;) {
    const std::string first = rest.substr(0, rest.find(' '));
    const bool model = first.starts_with("model=");
    if (!model && !first.starts_with("effort=")) return {choice, rest};
    if (!choice) choice.emplace();
    (model ? choice->model : choice->effort) = first.substr(first.find('=') + 1);
    rest = afterWord(rest, 1);
  }
}

// No list yet and an empty list both give an empty string; a test that must tell them apart looks
// at `models` itself.
std::string modelIds(const CodexSession& s) {
  std::string out;
  for (const CodexModel& m : s.models.value_or(std::vector<CodexModel>{})) out += (out.empty() ? "" : ",") + m.id;
  return out;
}

CodexEffects act(CodexDriver& driver, const std::string& line) {
  const std::string name = word(line, 1);
  const std::string rest = afterWord(line, 2);
  if (name == "begin") return driver.begin(kId, kId);
  if (name == "eager") return driver.eager(kId, kId);
  if (name == "interrupt") return driver.interrupt(kId);
  if (name == "exit") return driver.exit(kId);
  if (name == "error") return driver.error(kId, rest);
  if (name == "user") {
    auto [choice, text] = userArgs(rest);
    return driver.user(kId, text, choice, {});
  }
  // The empty effects returned after this have no conversation, so the replay reports the step a
  // second time.
  ADD_FAILURE() << "unknown action " << line;
  return {};
}

void check(const CodexDriver& driver, const std::string& line) {
  const CodexSession* s = driver.session(kId);
  // ASSERT returns from this function only, so the replay goes on with the next line. The session
  // exists once a "begin" or "eager" step has made it; a check placed before that fails here.
  ASSERT_NE(s, nullptr);
  const std::string what = word(line, 1);
  const std::string rest = afterWord(line, 2);
  if (what == "phase") {
    EXPECT_EQ(codexPhaseName(s->phase), rest);
  } else if (what == "running") {
    EXPECT_EQ(s->conv.running, rest == "true");
  } else if (what == "started") {
    EXPECT_EQ(s->conv.started, rest == "true");
  } else if (what == "items") {
    EXPECT_EQ(s->conv.items.size(), std::stoul(rest));
  } else if (what == "item") {
    const std::size_t index = std::stoul(word(line, 2));
    ASSERT_LT(index, s->conv.items.size());
    // The description is taken from the fourth word to the end of the line, as it may contain
    // spaces.
    EXPECT_EQ(test::describeItem(s->conv.items[index]), afterWord(line, 3));
  } else if (what == "models") {
    EXPECT_EQ(modelIds(*s), rest);
  } else {
    ADD_FAILURE() << "unknown check " << line;
  }
}

// Replays the script; every written line must be matched by the "> " lines right
// after the step that wrote it.
CodexDriver replay(const std::string& fixture) {
  CodexDriver driver;
  // The lines written by the latest step and not yet matched, oldest first.
  std::deque<std::string> written;
  int number = 0;
  for (const std::string& line : test::fixtureLines(fixture)) {
    // Counted before blank lines and comments are skipped, so the trace gives the line's real
    // number in the fixture.
    ++number;
    SCOPED_TRACE(fixture + ":" + std::to_string(number));
    if (line.empty() || line[0] == '#') continue;
    if (line.starts_with("> ")) {
      if (written.empty()) {
        ADD_FAILURE() << "expected a written line: " << line.substr(2);
        continue;
      }
      // Compared as text and in order: a different member order or spacing in the JSON fails as
      // well.
      EXPECT_EQ(written.front(), line.substr(2));
      written.pop_front();
      continue;
    }
    // Any line that is not "> " closes the step before it, so what is left over was written
    // without being expected. Clearing the queue keeps one such line from being reported again at
    // later steps.
    for (const std::string& extra : written) ADD_FAILURE() << "unexpected line " << extra;
    written.clear();
    if (line.starts_with("? ")) {
      check(driver, line);
      continue;
    }
    // "< " feeds a line from the program to the driver; whatever remains is an action of the user
    // or the host.
    const CodexEffects effects = line.starts_with("< ") ? driver.line(kId, line.substr(2)) : act(driver, line);
    EXPECT_TRUE(effects.conversation.has_value());
    for (const HostCall& call : effects.calls) {
      EXPECT_EQ(call.command, "agent_send_raw");
      EXPECT_EQ(call.args["conversationId"], kId);
      written.push_back(call.args["line"].get<std::string>());
    }
  }
  // The last step has no later line to close it, so its leftovers are reported here.
  for (const std::string& extra : written) ADD_FAILURE() << fixture << ": unexpected line at the end " << extra;
  return driver;
}

TEST(CodexReplay, FirstMessageHandshakeTurnAndApprovedToolCall) {
  const CodexDriver driver = replay("codex_first_message.txt");
  const CodexSession& s = *driver.session(kId);
  EXPECT_EQ(test::describeItems(s.conv),
            (std::vector<std::string>{"user: hi", "assistant(msg1): Hello!",
                                      R"(tool(call1) quv_describe ok {"documentId":"tab-1"})",
                                      "assistant(msg2): Done."}));
  EXPECT_EQ(s.threadId, "th1");
  EXPECT_EQ(s.turnId, std::nullopt);
  EXPECT_TRUE(s.pending.empty());
  // Ids count from 1, so a next id of 4 means three requests went out, and the empty `pending`
  // that each was answered.
  EXPECT_EQ(s.nextId, 4);
}

TEST(CodexReplay, EagerStartReadsEveryModelPageFirst) {
  const CodexDriver driver = replay("codex_eager.txt");
  const CodexSession& s = *driver.session(kId);
  const std::vector<CodexModel> expected = {
      {"gpt-5-codex", "GPT-5-Codex", "Tuned for coding", true, "low", {"low", "high"}},
      {"gpt-5", "gpt-5", "", false, std::nullopt, {"medium"}},
  };
  // Compared with its order, so a later page must be added behind an earlier one.
  EXPECT_EQ(s.models, expected);
  EXPECT_EQ(s.conv.model, "GPT-5-Codex");
  EXPECT_EQ(s.conv.effort, "high");
  EXPECT_TRUE(s.conv.started);
}

TEST(CodexReplay, QueuedMessagesInterruptAndExitMidTurn) {
  const CodexDriver driver = replay("codex_queue_interrupt_exit.txt");
  const CodexSession& s = *driver.session(kId);
  EXPECT_EQ(test::describeItems(s.conv), (std::vector<std::string>{"user: one", "user: two", "user: three",
                                                                   "assistant(m2): Half", "user: again"}));
  // The message sent after the exit waits in the queue. The exit forgets the thread but keeps the
  // document, so a new start can still name it.
  EXPECT_EQ(s.queue, (std::vector<QueuedMessage>{{"again", {}}}));
  EXPECT_EQ(s.threadId, std::nullopt);
  EXPECT_EQ(s.documentId, kId);
}

}  // namespace
}  // namespace dad
