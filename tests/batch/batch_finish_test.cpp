/*
 * Checks that ending a batch run prints its report and asks for an exit code once. CapturedEnd
 * stands in for the process: temporary files take the two output streams, and a callback records
 * codes instead of exiting. Setting state.args is what puts a state in batch mode; without it
 * batchFinish leaves everything untouched.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "editor/core/command_reply.h"
#include "src/batch/batch_commands.h"

namespace dad::host {
namespace {

// Captures what batch_finish writes and the exit codes it asks for.
struct CapturedEnd {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::vector<int> codes;
  // Declared after out and err because members are initialized in order and this one copies both
  // pointers. The callback holds this, so a copied or moved CapturedEnd would still record into
  // the old one.
  ProcessEnd end{out, err, [this](int code) { codes.push_back(code); }};

  ~CapturedEnd() {
    std::fclose(out);
    std::fclose(err);
  }
  // Reads from the start and leaves the position at the end, so a later write is appended and the
  // next call returns old and new text together.
  static std::string text(std::FILE* f) {
    std::rewind(f);
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
    return s;
  }
};

TEST(BatchFinish, WritesTheReportAndEndsOnce) {
  struct Case {
    std::int32_t code;
    std::string out, err, stdoutText, stderrText;
  };
  // Non-empty text gains a final newline, and error text the program's prefix as well; empty text
  // prints nothing, not a blank line. The code is passed on unchanged, even -7.
  const Case cases[] = {
      {1, "", "x", "", "dadoderov: x\n"},
      {0, "/w/hero.png\n/w/hero.json", "", "/w/hero.png\n/w/hero.json\n", ""},
      {1, "/w/a.png", "/w/b.quv: no saved recipes", "/w/a.png\n",
       "dadoderov: /w/b.quv: no saved recipes\n"},
      {0, "", "", "", ""},
      {-7, "", "", "", ""},
  };
  for (const Case& c : cases) {
    BatchState state;
    state.args = BatchArgs{};
    CapturedEnd captured;
    const CommandReply first = batchFinish(state, c.code, c.out, c.err, captured.end);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(CapturedEnd::text(captured.out), c.stdoutText);
    EXPECT_EQ(CapturedEnd::text(captured.err), c.stderrText);
    EXPECT_EQ(captured.codes, std::vector<int>{c.code});

    // Later calls answer null and neither print nor end anything.
    const CommandReply again = batchFinish(state, 3, "late", "late", captured.end);
    EXPECT_TRUE(again.ok);
    EXPECT_TRUE(again.value.is_null());
    EXPECT_EQ(CapturedEnd::text(captured.out), c.stdoutText);
    EXPECT_EQ(captured.codes, std::vector<int>{c.code});
  }
}

TEST(BatchFinish, OverlappingCallsActOnce) {
  BatchState state;
  state.args = BatchArgs{};
  CapturedEnd captured;
  std::vector<std::thread> threads;
  // Each thread brings its own code and any of them may win, so only the number of codes is
  // checked, not which one.
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&state, &captured, i] { batchFinish(state, i, "o", "", captured.end); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(captured.codes.size(), 1u);
  EXPECT_EQ(CapturedEnd::text(captured.out), "o\n");
}

TEST(BatchFinish, DoesNothingInNormalMode) {
  BatchState state;
  CapturedEnd captured;
  const CommandReply reply = batchFinish(state, 1, "o", "e", captured.end);
  EXPECT_TRUE(reply.ok);
  EXPECT_TRUE(reply.value.is_null());
  EXPECT_FALSE(state.finished);
  EXPECT_TRUE(captured.codes.empty());
  EXPECT_EQ(CapturedEnd::text(captured.out) + CapturedEnd::text(captured.err), "");
}

}  // namespace
}  // namespace dad::host
