#pragma once
// The undo history of one document, and the contexts that commands are applied through.
//
// OpContext is what an op or an action changes a document through: the document it
// reads, a `run` that makes one side of a command on what the context edits, an `apply`
// that runs a command and records it, and a `touch` for changes made without one. An
// Editor is the context of a whole document; a part context (ClipOpContext, ClipEditor)
// runs commands on one part's stack of the document under it.
//
// Transaction turns several commands into one undo step, or into none at all.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/model/held_images.h"

namespace dad {

class OpContext {
 public:
  virtual ~OpContext() = default;
  // What an op reads: the whole document, or a part seen as one.
  virtual Document& doc() = 0;
  // Runs one side of a command on the document and the stack this context edits,
  // recording nothing.
  virtual void run(const CommandStep& step) = 0;
  // Runs the command's apply and records it (a direct command is not recorded).
  virtual void apply(Command command) = 0;
  // Records a command whose change is already made on what this context edits.
  virtual void pushApplied(Command command) = 0;
  // Notes a change made without a command; contexts that keep no history ignore it.
  // `written` names the cels it wrote in place, when the caller knows.
  virtual void touch(const WrittenCels& written = std::nullopt) { (void)written; }
  // The part this context edits (part contexts and part editors), else nothing.
  virtual std::optional<std::string> clipId() const { return std::nullopt; }
  // For a part editor, the context of the whole document.
  virtual OpContext* clipRoot() { return nullptr; }
};

inline constexpr int undoLimit = 100;

class Editor : public OpContext {
 public:
  explicit Editor(Document doc, int limit = undoLimit);
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // The same object for the editor's whole life; reset() assigns a new document into it.
  Document& doc() override { return doc_; }
  // Looks at the images after each step, so that those a step made and a later one of
  // the same undo step replaced are counted too.
  void run(const CommandStep& step) override;
  void apply(Command command) override;
  void pushApplied(Command command) override;
  // Pushes on the undo stack (dropping the oldest beyond the limit), empties the redo
  // stack, raises the revision and calls the record callback.
  void record(Command command);
  // Raises the revision only.
  void touch(const WrittenCels& written = std::nullopt) override;

  bool undo();
  bool redo();
  // Redo right after an undo, else undo: repeating it flips between the last two states.
  bool toggleLastState();
  bool canUndo() const;
  bool canRedo() const;
  // Raised by every record, undo, redo, touch and reset that takes place; compare it
  // for change detection only.
  std::int64_t revision() const;
  // The cels written in place by the changes after that revision (record, undo, redo,
  // touch, and direct commands in between), nothing when one of them did not say or the
  // revision is older than the editor remembers.
  WrittenCels writtenSince(std::int64_t revision) const;
  // Names the document as the history reached it: undo and redo come back to earlier
  // names, while record, touch and reset make new ones. Equal names mean the same
  // content, so a tab saved at one name is unchanged whenever the editor shows it again.
  std::int64_t historyState() const { return state_; }
  // Run after each record (not after undo, redo, touch or reset); empty clears it.
  void setOnRecord(std::function<void()> callback);
  // The bytes the undo and redo steps may keep (the images only they hold, and their
  // pixel deltas), asked at each record so that a changed setting holds from the next
  // step: past it the oldest steps are dropped, the newest always kept. Without one
  // only the step count bounds the history.
  void setByteLimit(std::function<std::size_t()> limit);
  // Run after a record that dropped older steps to stay within the byte limit.
  void setOnTrimmed(std::function<void()> callback);
  // Installs a new document and forgets the history.
  void reset(Document doc);

  bool lastWasUndo() const { return lastWasUndo_; }
  int limit() const { return limit_; }
  // Most recent last.
  const std::deque<Command>& undoStack() const { return undoStack_; }
  const std::deque<Command>& redoStack() const { return redoStack_; }

 private:
  Document doc_;
  int limit_;
  std::int64_t revision_ = 0;
  std::int64_t state_ = 0;
  std::int64_t lastState_ = 0;
  // The names of the states an undo (or redo) returns to, parallel to the stacks.
  std::deque<std::int64_t> undoStates_;
  std::deque<std::int64_t> redoStates_;
  bool lastWasUndo_ = false;
  std::deque<Command> undoStack_;
  std::deque<Command> redoStack_;
  std::function<void()> onRecord_;
  std::function<std::size_t()> byteLimit_;
  std::function<void()> onTrimmed_;
  // What each step keeps, parallel to the stacks, and their sum.
  std::deque<std::size_t> undoBytes_;
  std::deque<std::size_t> redoBytes_;
  std::size_t heldBytes_ = 0;
  ImagesLeft images_;
  void dropOldest();
  void dropRedo();
  // Drops the oldest steps while the history is over its limits; answers whether the
  // byte limit dropped any.
  bool trim();
  // What each of the latest revisions wrote in place, oldest first.
  struct Written {
    std::int64_t revision = 0;
    WrittenCels cels;
  };
  std::deque<Written> written_;
  // Direct commands run since the last revision.
  WrittenCels pendingWritten_ = noCelsWritten();
  void raiseRevision(const WrittenCels& cels);
};

// One undo step made of several commands, all or nothing. Commands applied through a
// transaction run at once through the target's `run` and are kept. `commit` hands them
// to the target: the direct ones as they are, the others as one already-applied step.
// A transaction that is destroyed without a commit undoes everything it kept, direct
// changes included, newest first, and the target sees nothing.
//
//   Transaction tx(editor);
//   tx.apply(addLayerCommand(...));
//   if (!ok) return;          // rolled back
//   tx.commit("copyLayerTo");
//
// Touches are swallowed: the caller decides what the target hears once it commits.
// A transaction keeps the target's part id, so ops run through it know they work on a
// part, but not its root: ops given to it are not mapped onto the root.
class Transaction : public OpContext {
 public:
  explicit Transaction(OpContext& target);
  // A transaction inside another one (not a copy).
  explicit Transaction(Transaction& outer) : Transaction(static_cast<OpContext&>(outer)) {}
  ~Transaction() override;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  Document& doc() override { return target_.doc(); }
  void run(const CommandStep& step) override { target_.run(step); }
  void apply(Command command) override;
  // Kept like an applied one: it is undone with the rest on a rollback.
  void pushApplied(Command command) override { done_.push_back(std::move(command)); }
  std::optional<std::string> clipId() const override { return target_.clipId(); }
  // Swallowed, but what it wrote goes with the step.
  void touch(const WrittenCels& written = std::nullopt) override { addWrittenCels(touched_, written); }

  // How a step of one command is recorded.
  enum class Lone { Wrapped, AsItIs };
  // Hands the kept commands to the target: the direct ones first, in order, then the
  // others as one step, a composite named `name` (a lone command as it is with
  // Lone::AsItIs). Answers whether a step was recorded. Ends the transaction.
  bool commit(const std::string& name, Lone lone = Lone::Wrapped);
  // Undoes everything kept, newest first. Ends the transaction.
  void rollback();

  bool empty() const { return done_.empty(); }
  // Kept commands that will form the step.
  std::size_t steps() const;

 private:
  OpContext& target_;
  std::vector<Command> done_;  // oldest first
  WrittenCels touched_ = noCelsWritten();
};

}  // namespace dad
