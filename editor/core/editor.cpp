// The undo history and the recording proxy.

#include "editor/core/editor.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace dad {

// A negative limit becomes 0. With a limit of 0, record pushes a command and drops it again at
// once, so nothing can be undone although the revision still rises.
Editor::Editor(Document doc, int limit) : doc_(std::move(doc)), limit_(std::max(limit, 0)) {}

void Editor::apply(Command command) {
  // Applied before it is recorded, so a command that throws leaves the history and the revision as
  // they were.
  command.apply(doc_);
  record(std::move(command));
}

void Editor::pushApplied(Command command) { record(std::move(command)); }

void Editor::record(Command command) {
  undoStack_.push_back(std::move(command));
  while (undoStack_.size() > static_cast<std::size_t>(limit_)) undoStack_.pop_front();
  // The undone commands were built on a state this new change has replaced, so redoing them would
  // no longer fit.
  redoStack_.clear();
  lastWasUndo_ = false;
  ++revision_;
  if (onRecord_) onRecord_();
}

void Editor::touch() { ++revision_; }

bool Editor::undo() {
  if (undoStack_.empty()) return false;
  Command command = std::move(undoStack_.back());
  undoStack_.pop_back();
  command.undo(doc_);
  redoStack_.push_back(std::move(command));
  lastWasUndo_ = true;
  ++revision_;
  return true;
}

bool Editor::redo() {
  if (redoStack_.empty()) return false;
  Command command = std::move(redoStack_.back());
  redoStack_.pop_back();
  command.apply(doc_);
  // No trimming is needed here: undo and redo only move a command from one stack to the other, so
  // the two together stay within the limit.
  undoStack_.push_back(std::move(command));
  lastWasUndo_ = false;
  ++revision_;
  return true;
}

// The flag is set by undo and cleared by redo, record and reset, so while it is set the redo stack
// holds at least the command just undone.
bool Editor::toggleLastState() { return lastWasUndo_ ? redo() : undo(); }

bool Editor::canUndo() const { return !undoStack_.empty(); }

bool Editor::canRedo() const { return !redoStack_.empty(); }

std::int64_t Editor::revision() const { return revision_; }

void Editor::setOnRecord(std::function<void()> callback) { onRecord_ = std::move(callback); }

void Editor::reset(Document doc) {
  doc_ = std::move(doc);
  undoStack_.clear();
  redoStack_.clear();
  lastWasUndo_ = false;
  // The revision goes on counting instead of starting again at 0, so someone comparing it with an
  // older value sees that the document changed.
  ++revision_;
}

// ---- recording proxy -------------------------------------------------------------

RecordingProxy::RecordingProxy(OpContext& target, Touch touch) : target_(target), touch_(touch) {}

void RecordingProxy::apply(Command command) {
  command.apply(doc());
  commands_.push_back(std::move(command));
}

void RecordingProxy::touch() {
  if (touch_ == Touch::Forward) target_.touch();
}

std::vector<Command> RecordingProxy::take() {
  std::vector<Command> done = std::move(commands_);
  // A moved-from vector may hold anything valid; clearing it makes sure the next step starts
  // empty.
  commands_.clear();
  return done;
}

void RecordingProxy::rollback() {
  std::vector<Command> done = take();
  for (auto it = done.rbegin(); it != done.rend(); ++it) it->undo(doc());
}

bool RecordingProxy::commit(const std::string& name) {
  if (commands_.empty()) return false;
  // The target's apply would run the commands a second time, so the composite is wrapped to let
  // its first apply pass without effect.
  target_.apply(alreadyAppliedCommand(compositeCommand(take(), name)));
  return true;
}

bool recordAsOneStep(OpContext& target, const std::string& name,
                     const std::function<bool(OpContext&)>& steps) {
  RecordingProxy proxy(target);
  bool ok = false;
  try {
    ok = steps(proxy);
  } catch (...) {
    // Undone before the exception travels on, so the caller that catches it finds the document as
    // it was before the steps.
    proxy.rollback();
    throw;
  }
  if (!ok) {
    proxy.rollback();
    return false;
  }
  proxy.commit(name);
  return true;
}

}  // namespace dad
