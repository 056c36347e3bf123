#pragma once
// The undo history of one document, and the contexts that commands are applied through.
//
// OpContext is what an op or an action changes a document through: the document, an
// `apply` that runs a command and records it, and a `touch` for changes made without
// one. An Editor is the context of a whole document. A part editor derives from Editor
// and overrides the virtual members to forward to the root document's editor.
//
// RecordingProxy turns several commands into one undo step: it runs each command at
// once against the target's document and keeps it; the caller then either records
// what was kept as one step (`commit`) or takes it all back (`rollback`).
// `recordAsOneStep` wraps that pattern for a multi-step action.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/command.h"
#include "editor/core/document.h"

namespace dad {

class OpContext {
 public:
  virtual ~OpContext() = default;
  virtual Document& doc() = 0;
  // Runs the command's apply on doc() and records it.
  virtual void apply(Command command) = 0;
  // Notes a change made without a command; contexts that keep no history ignore it.
  virtual void touch() {}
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
  void apply(Command command) override;
  // Records a command whose change is already in the document.
  virtual void pushApplied(Command command);
  // Pushes on the undo stack (dropping the oldest beyond the limit), empties the redo
  // stack, raises the revision and calls the record callback.
  virtual void record(Command command);
  // Raises the revision only.
  void touch() override;

  virtual bool undo();
  virtual bool redo();
  // Redo right after an undo, else undo: repeating it flips between the last two states.
  virtual bool toggleLastState();
  virtual bool canUndo() const;
  virtual bool canRedo() const;
  // Raised by every record, undo, redo, touch and reset that takes place; compare it
  // for change detection only.
  virtual std::int64_t revision() const;
  // Run after each record (not after undo, redo, touch or reset); empty clears it.
  virtual void setOnRecord(std::function<void()> callback);
  // Installs a new document and forgets the history.
  virtual void reset(Document doc);

  bool lastWasUndo() const { return lastWasUndo_; }
  int limit() const { return limit_; }
  // Most recent last.
  const std::deque<Command>& undoStack() const { return undoStack_; }
  const std::deque<Command>& redoStack() const { return redoStack_; }

 private:
  Document doc_;
  int limit_;
  std::int64_t revision_ = 0;
  bool lastWasUndo_ = false;
  std::deque<Command> undoStack_;
  std::deque<Command> redoStack_;
  std::function<void()> onRecord_;
};

// Runs commands against the target's document at once and keeps them instead of
// recording them. Has no part fields of its own.
class RecordingProxy : public OpContext {
 public:
  enum class Touch { Forward, Ignore };
  explicit RecordingProxy(OpContext& target, Touch touch = Touch::Forward);
  RecordingProxy(const RecordingProxy&) = delete;
  RecordingProxy& operator=(const RecordingProxy&) = delete;

  Document& doc() override { return target_.doc(); }
  void apply(Command command) override;
  void touch() override;

  // Oldest first.
  const std::vector<Command>& commands() const { return commands_; }
  bool empty() const { return commands_.empty(); }
  // Hands the kept commands out (oldest first) and forgets them, for callers that
  // package the step themselves.
  std::vector<Command> take();
  // Undoes the kept commands newest first and forgets them.
  void rollback();
  // Records the kept commands on the target as one already-applied step, a composite
  // named `name`, and forgets them; answers false, recording nothing, when none were kept.
  bool commit(const std::string& name);

 private:
  OpContext& target_;
  Touch touch_;
  std::vector<Command> commands_;
};

// Runs a multi-step action as one undo step named `name`. `steps` applies its commands
// through the context it is given and answers whether it succeeded. On success what it
// applied is recorded on the target as one step (nothing when it applied nothing); on
// failure, or when it throws, everything it applied is undone newest first and nothing
// is recorded (an exception is then passed on). Answers whether the steps succeeded.
bool recordAsOneStep(OpContext& target, const std::string& name,
                     const std::function<bool(OpContext&)>& steps);

}  // namespace dad
