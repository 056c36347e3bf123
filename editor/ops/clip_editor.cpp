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
    : root_(root), clipId_(std::move(clipId)), view_(viewOrThrow(root, clipId_)),
      seen_(root.revision()) {}

ClipEditor::ClipEditor(ClipEditor& outer, std::string clipId)
    : ClipEditor(outer.root(), std::move(clipId)) {}

void ClipEditor::refresh() {
  seen_ = root_.revision();
  // The view object stays the same; only its fields follow the root's part.
  if (auto fresh = clipView(root_.doc(), clipId_)) view_ = std::move(*fresh);
}

Document& ClipEditor::doc() {
  if (root_.revision() != seen_) refresh();
  return view_;
}

LayerStack& ClipEditor::stack() {
  if (ClipP clip = findClip(root_.doc(), clipId_)) return *clip;
  // The part went away under the editor: its last view stands in.
  return doc();
}

void ClipEditor::run(const CommandStep& step) {
  root_.run(onClipStack(clipId_, step));
  refresh();
}

void ClipEditor::apply(Command command) {
  run(command.apply);
  if (!command.direct) pushApplied(std::move(command));
}

void ClipEditor::pushApplied(Command command) {
  root_.pushApplied(clipScopedCommand(clipId_, std::move(command)));
  refresh();
}

void ClipEditor::touch(const WrittenCels&) {
  root_.touch();  // the part's cel keys are not the document's
  refresh();
}

Result<std::unique_ptr<ClipEditor>> openClipEditor(Editor& root,
                                                   const std::string& clipId) {
  if (!findClip(root.doc(), clipId)) return fail("unknown clip: " + clipId);
  return std::make_unique<ClipEditor>(root, clipId);
}

}  // namespace dad
