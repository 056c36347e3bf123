// The undo history and transactions.

#include "editor/core/model/editor.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace dad {

Editor::Editor(Document doc, int limit) : doc_(std::move(doc)), limit_(std::max(limit, 0)), images_(doc_) {}

namespace {

// Enough for the changes between two display frames, also when agents send thousands a
// second and a frame comes late: past it the views compare every cel.
constexpr std::size_t kWrittenKept = 4096;

}  // namespace

void Editor::run(const CommandStep& step) {
  step(doc_);
  images_.look(doc_);
}

void Editor::apply(Command command) {
  command.apply(doc_);
  if (command.direct) addWrittenCels(pendingWritten_, command.written);
  else record(std::move(command));
}

void Editor::raiseRevision(const WrittenCels& cels) {
  ++revision_;
  WrittenCels all = std::move(pendingWritten_);
  addWrittenCels(all, cels);
  pendingWritten_ = noCelsWritten();
  written_.push_back({revision_, std::move(all)});
  if (written_.size() > kWrittenKept) written_.pop_front();
}

WrittenCels Editor::writtenSince(std::int64_t revision) const {
  if (revision == revision_) return noCelsWritten();
  if (revision > revision_ || written_.empty() || written_.front().revision > revision + 1) return std::nullopt;
  WrittenCels all = noCelsWritten();
  for (auto it = written_.rbegin(); it != written_.rend() && it->revision > revision; ++it) {
    addWrittenCels(all, it->cels);
    if (!all) break;
  }
  return all;
}

void Editor::pushApplied(Command command) { record(std::move(command)); }

void Editor::dropOldest() {
  undoStack_.pop_front();
  undoStates_.pop_front();
  heldBytes_ -= undoBytes_.front();
  undoBytes_.pop_front();
}

void Editor::dropRedo() {
  redoStack_.clear();
  redoStates_.clear();
  for (const std::size_t bytes : redoBytes_) heldBytes_ -= bytes;
  redoBytes_.clear();
}

bool Editor::trim() {
  while (undoStack_.size() > static_cast<std::size_t>(limit_)) dropOldest();
  if (!byteLimit_) return false;
  const std::size_t limit = byteLimit_();
  bool dropped = false;
  for (; undoStack_.size() > 1 && heldBytes_ > limit; dropped = true) dropOldest();
  return dropped;
}

void Editor::record(Command command) {
  const std::size_t bytes = command.bytes + images_.take(doc_);
  const WrittenCels written = command.written;
  undoStack_.push_back(std::move(command));
  undoStates_.push_back(state_);
  undoBytes_.push_back(bytes);
  heldBytes_ += bytes;
  dropRedo();
  const bool trimmed = trim();
  lastWasUndo_ = false;
  raiseRevision(written);
  state_ = ++lastState_;
  if (onRecord_) onRecord_();
  if (trimmed && onTrimmed_) onTrimmed_();
}

void Editor::touch(const WrittenCels& written) {
  raiseRevision(written);
  state_ = ++lastState_;
}

bool Editor::undo() {
  if (undoStack_.empty()) return false;
  Command command = std::move(undoStack_.back());
  undoStack_.pop_back();
  command.undo(doc_);
  images_.forget(doc_);
  const WrittenCels written = command.written;
  redoStack_.push_back(std::move(command));
  redoBytes_.push_back(undoBytes_.back());
  undoBytes_.pop_back();
  redoStates_.push_back(state_);
  state_ = undoStates_.back();
  undoStates_.pop_back();
  lastWasUndo_ = true;
  raiseRevision(written);
  return true;
}

bool Editor::redo() {
  if (redoStack_.empty()) return false;
  Command command = std::move(redoStack_.back());
  redoStack_.pop_back();
  command.apply(doc_);
  images_.forget(doc_);
  const WrittenCels written = command.written;
  undoStack_.push_back(std::move(command));
  undoBytes_.push_back(redoBytes_.back());
  redoBytes_.pop_back();
  undoStates_.push_back(state_);
  state_ = redoStates_.back();
  redoStates_.pop_back();
  lastWasUndo_ = false;
  raiseRevision(written);
  return true;
}

bool Editor::toggleLastState() { return lastWasUndo_ ? redo() : undo(); }

bool Editor::canUndo() const { return !undoStack_.empty(); }

bool Editor::canRedo() const { return !redoStack_.empty(); }

std::int64_t Editor::revision() const { return revision_; }

void Editor::setOnRecord(std::function<void()> callback) { onRecord_ = std::move(callback); }

void Editor::setByteLimit(std::function<std::size_t()> limit) { byteLimit_ = std::move(limit); }

void Editor::setOnTrimmed(std::function<void()> callback) { onTrimmed_ = std::move(callback); }

void Editor::reset(Document doc) {
  doc_ = std::move(doc);
  undoStack_.clear();
  undoStates_.clear();
  undoBytes_.clear();
  dropRedo();
  heldBytes_ = 0;
  images_.forget(doc_);
  lastWasUndo_ = false;
  raiseRevision(std::nullopt);
  state_ = ++lastState_;
}

// ---- transactions ------------------------------------------------------------------

Transaction::Transaction(OpContext& target) : target_(target) {}

Transaction::~Transaction() { rollback(); }

void Transaction::apply(Command command) {
  target_.run(command.apply);
  done_.push_back(std::move(command));
}

std::size_t Transaction::steps() const {
  return static_cast<std::size_t>(
      std::count_if(done_.begin(), done_.end(), [](const Command& c) { return !c.direct; }));
}

bool Transaction::commit(const std::string& name, Lone lone) {
  std::vector<Command> done = std::move(done_);
  done_.clear();
  // What swallowed touches wrote rides on the last command handed over.
  WrittenCels touched = std::exchange(touched_, noCelsWritten());
  if (!done.empty()) {
    auto last = std::find_if(done.rbegin(), done.rend(), [](const Command& c) { return !c.direct; });
    addWrittenCels(last != done.rend() ? last->written : done.back().written, touched);
  }
  std::vector<Command> step;
  for (auto& command : done) {
    if (command.direct) target_.apply(alreadyAppliedCommand(std::move(command)));
    else step.push_back(std::move(command));
  }
  if (step.empty()) return false;
  Command one = step.size() == 1 && lone == Lone::AsItIs ? std::move(step.front())
                                                         : compositeCommand(std::move(step), name);
  target_.apply(alreadyAppliedCommand(std::move(one)));
  return true;
}

void Transaction::rollback() {
  std::vector<Command> done = std::move(done_);
  done_.clear();
  touched_ = noCelsWritten();
  for (auto it = done.rbegin(); it != done.rend(); ++it) target_.run(it->undo);
}

}  // namespace dad
