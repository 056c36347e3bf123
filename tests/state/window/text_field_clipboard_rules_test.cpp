/*
 * Runs the copy, cut, paste and select-all commands against a fake clipboard and a fake focused
 * element. Commands ties the two together and records how each command finished. A clipboard call
 * only queues its work, so a test can look at the field while the call is under way and then let
 * answer() complete it. A copy with nothing selected queues nothing.
 */
#include "editor/state/window/text_field_clipboard_rules.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dad {
namespace {

// A clipboard whose answers wait until the test releases them, one at a time.
struct LateClipboard {
  std::optional<std::string> text;  // what the clipboard holds
  // While set, reads and writes both fail with this text. It is looked up when the call is
  // answered, not when it is queued.
  std::optional<std::string> failure;
  // The queued calls capture this, so the clipboard must neither move nor go away while any are
  // waiting.
  std::vector<std::function<void()>> pending;

  TextClipboard handle() {
    return {[this](std::function<void(Result<std::string>)> done) {
              pending.emplace_back([this, done] {
                if (failure) return done(fail(*failure));
                // An empty clipboard reads as an empty string and counts as a success, not a
                // failure.
                done(text.value_or(""));
              });
            },
            [this](std::string written, std::function<void(Result<>)> done) {
              pending.emplace_back([this, written, done] {
                if (failure) return done(fail(*failure));
                // Stored before done runs, so the completion already sees the new content.
                text = written;
                done({});
              });
            }};
  }
  void answer() {
    // The queue is emptied before the calls run, because a completion may queue another one. That
    // call then waits for the next answer() instead of growing the vector being walked.
    auto calls = std::move(pending);
    pending.clear();
    for (auto& call : calls) call();
  }
};

// A text field as a text with a selection [start, end), or an element that is no field.
struct FakeField {
  bool field = true;
  std::string text;
  // Each end can be unknown on its own; equal ends are a caret with nothing selected.
  std::optional<int> start, end;
  std::string page;  // the window's selection
  bool pageSelected = false;
};

struct FakeElement : FocusedElement {
  // Not owned. Elements made over the same field share its state, so a change the test makes later
  // shows through all of them.
  FakeField* f;
  explicit FakeElement(FakeField* field) : f(field) {}
  bool isTextField() const override { return f->field; }
  std::optional<std::string> fieldSelection() const override {
    if (!f->start || !f->end || *f->start == *f->end) return std::nullopt;
    return f->text.substr(static_cast<std::size_t>(*f->start), static_cast<std::size_t>(*f->end - *f->start));
  }
  std::string pageSelection() const override { return f->page; }
  void insertText(const std::string& inserted) override {
    // With both ends unknown the text goes in at the front. The end must not lie before the start,
    // because b - a is unsigned.
    const auto a = static_cast<std::size_t>(f->start.value_or(0));
    const auto b = static_cast<std::size_t>(f->end.value_or(0));
    f->text.replace(a, b - a, inserted);
    // The selection collapses to a caret behind the new text: two characters inserted at 2 leave
    // it at 4.
    f->start = f->end = static_cast<int>(a + inserted.size());
  }
  void deleteSelection() override {
    // Asks fieldSelection() first, so a caret or an unknown end deletes nothing.
    if (auto selected = fieldSelection()) insertText("");
  }
  void selectFieldContent() override {
    f->start = 0;
    f->end = static_cast<int>(f->text.size());
  }
  void selectPageContent() override { f->pageSelected = true; }
};

struct Commands {
  LateClipboard board;
  FakeField field;
  std::vector<std::string> results;  // "ok" or the failure text, per finished command

  FocusLookup focus() {
    // Each lookup builds a new element over the same field, so focus can be looked up again after
    // the clipboard has answered.
    return [this] { return std::make_unique<FakeElement>(&field); };
  }
  CommandDone done() {
    return [this](Result<> r) { results.push_back(r ? "ok" : r.error()); };
  }
};

TEST(TextFieldCommands, CopyTakesOnlyTheFieldSelection) {
  Commands c;
  c.board.text = "before";
  c.field = {true, "hello world", 6, 11, "page text"};
  copyFocusedText(c.board.handle(), c.focus(), false, c.done());
  c.board.answer();
  EXPECT_EQ(c.board.text, "world");
  EXPECT_EQ(c.field.text, "hello world");
  EXPECT_EQ(c.results, std::vector<std::string>{"ok"});

  // A caret alone, or a field whose selection ends are unknown, writes nothing, and
  // the window's selection is not taken instead.
  for (auto [start, end] : std::vector<std::pair<std::optional<int>, std::optional<int>>>{
           {3, 3}, {std::nullopt, 4}, {2, std::nullopt}}) {
    c.field.start = start;
    c.field.end = end;
    copyFocusedText(c.board.handle(), c.focus(), true, c.done());
    // An empty queue shows that no write was even started, so this cut has nothing to delete
    // afterwards.
    EXPECT_TRUE(c.board.pending.empty());
    EXPECT_EQ(c.board.text, "world");
    EXPECT_EQ(c.field.text, "hello world");
  }
}

TEST(TextFieldCommands, OutsideAFieldCopiesTheWindowSelection) {
  Commands c;
  c.field = {false, "", std::nullopt, std::nullopt, "Layer 1"};
  copyFocusedText(c.board.handle(), c.focus(), false, c.done());
  c.board.answer();
  EXPECT_EQ(c.board.text, "Layer 1");

  c.field.page = "";
  c.board.text = "kept";
  copyFocusedText(c.board.handle(), c.focus(), false, c.done());
  EXPECT_TRUE(c.board.pending.empty());
  EXPECT_EQ(c.board.text, "kept");
  // Having nothing to copy still finishes the command, and as a success.
  EXPECT_EQ(c.results, (std::vector<std::string>{"ok", "ok"}));
}

TEST(TextFieldCommands, CutDeletesOnlyAfterTheWriteSucceeded) {
  Commands c;
  // The range [1, 3) covers "bc", so a finished cut leaves "adef".
  c.field = {true, "abcdef", 1, 3, ""};
  copyFocusedText(c.board.handle(), c.focus(), true, c.done());
  EXPECT_EQ(c.field.text, "abcdef");  // still there while the write is under way
  c.board.answer();
  EXPECT_EQ(c.board.text, "bc");
  EXPECT_EQ(c.field.text, "adef");

  c.field = {true, "abcdef", 1, 3, ""};
  c.board.failure = "clipboard busy";
  copyFocusedText(c.board.handle(), c.focus(), true, c.done());
  c.board.answer();
  EXPECT_EQ(c.field.text, "abcdef");  // a failed write loses nothing
  EXPECT_EQ(c.results, (std::vector<std::string>{"ok", "clipboard busy"}));
}

TEST(TextFieldCommands, PasteInsertsAtTheCaretReplacingTheSelection) {
  Commands c;
  c.field = {true, "abcdef", 2, 4, ""};
  c.board.text = "XY";
  pasteTextIntoFocus(c.board.handle(), c.focus(), c.done());
  // The read has not been answered yet, so nothing has been inserted.
  EXPECT_EQ(c.field.text, "abcdef");
  c.board.answer();
  EXPECT_EQ(c.field.text, "abXYef");
  EXPECT_EQ(c.field.start, 4);

  // Pasting an empty text changes nothing but still reports success.
  c.board.text = "";
  pasteTextIntoFocus(c.board.handle(), c.focus(), c.done());
  c.board.answer();
  EXPECT_EQ(c.field.text, "abXYef");

  c.board.text = "text";
  c.field.field = false;  // the focus is no text field when the text arrives
  pasteTextIntoFocus(c.board.handle(), c.focus(), c.done());
  c.board.answer();
  EXPECT_EQ(c.field.text, "abXYef");

  c.board.failure = "denied";
  pasteTextIntoFocus(c.board.handle(), c.focus(), c.done());
  c.board.answer();
  // The paste that found no text field counts as "ok"; only the refused read gives a failure.
  EXPECT_EQ(c.results, (std::vector<std::string>{"ok", "ok", "ok", "denied"}));
}

TEST(TextFieldCommands, SelectAllPicksFieldOrWindow) {
  FakeField field{true, "abc", 1, 1, ""};
  FakeElement element(&field);
  selectAllInFocus(element);
  EXPECT_EQ(field.start, 0);
  EXPECT_EQ(field.end, 3);
  EXPECT_FALSE(field.pageSelected);
  // The same element now reports that it is no field, which sends the command to the window's
  // content.
  field.field = false;
  selectAllInFocus(element);
  EXPECT_TRUE(field.pageSelected);
}

}  // namespace
}  // namespace dad
