#include "editor/core/values/result.h"
#include "editor/ops/clip_editor.h"

#include <stdexcept>
#include <utility>

#include "editor/core/model/clip_view.h"
#include "editor/ops/part_context.h"

namespace dad {

namespace {

Document viewOrThrow(Editor& root, const std::string& clipId) {
  auto view = clipView(root.doc(), clipId);
  if (!view) throw std::runtime_error("unknown clip: " + clipId);
  return std::move(*view);
}

}  // namespace

ClipEditor::ClipEditor(Editor& root, std::string clipId)
    : Editor(viewOrThrow(root, clipId)), root_(root), clipId_(std::move(clipId)),
      seen_(root.revision()) {}

void ClipEditor::refresh() {
  if (root_.revision() == seen_) return;
  seen_ = root_.revision();
  // The view object stays the same; only its fields follow the root's part.
  if (auto fresh = clipView(root_.doc(), clipId_)) Editor::doc() = std::move(*fresh);
}

Document& ClipEditor::doc() {
  refresh();
  return Editor::doc();
}

void ClipEditor::apply(Command command) {
  command.apply(doc());
  if (!command.direct) return recordInRoot(std::move(command));
  syncClipFromView(root_.doc(), clipId_, Editor::doc());
}

void ClipEditor::pushApplied(Command command) { recordInRoot(std::move(command)); }

void ClipEditor::recordInRoot(Command command) {
  syncClipFromView(root_.doc(), clipId_, Editor::doc());
  root_.pushApplied(clipScopedCommand(clipId_, std::move(command)));
  seen_ = root_.revision();
}

void ClipEditor::touch() {
  syncClipFromView(root_.doc(), clipId_, Editor::doc());
  root_.touch();
  seen_ = root_.revision();
}

bool ClipEditor::undo() { return root_.undo(); }
bool ClipEditor::redo() { return root_.redo(); }
bool ClipEditor::toggleLastState() { return root_.toggleLastState(); }
bool ClipEditor::canUndo() const { return root_.canUndo(); }
bool ClipEditor::canRedo() const { return root_.canRedo(); }
std::int64_t ClipEditor::revision() const { return root_.revision(); }
void ClipEditor::setOnRecord(std::function<void()> callback) { root_.setOnRecord(std::move(callback)); }

void ClipEditor::reset(Document) {
  throw std::runtime_error("ClipEditor cannot be reset \u2014 leave the part first");
}

OpContext* ClipEditor::clipRoot() {
  if (OpContext* outer = root_.clipRoot()) return outer;
  return &root_;
}

Result<std::unique_ptr<ClipEditor>> openClipEditor(Editor& root,
                                                   const std::string& clipId) {
  if (!clipView(root.doc(), clipId)) return fail("unknown clip: " + clipId);
  return std::make_unique<ClipEditor>(root, clipId);
}

}  // namespace dad
