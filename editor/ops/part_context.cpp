#include "editor/core/values/result.h"
#include "editor/ops/part_context.h"

#include <utility>

#include "editor/core/model/clip_view.h"

namespace dad {

void syncClipFromView(Document& root, const std::string& clipId, const Document& view) {
  if (view.clips != root.clips) root.clips = view.clips;
  if (view.palette != root.palette) root.palette = view.palette;
  if (view.deformers != root.deformers) root.deformers = view.deformers;
  if (view.ramps != root.ramps) root.ramps = view.ramps;
  for (const auto& clip : root.clips) {
    if (!clip || clip->id != clipId) continue;
    clip->width = view.width;
    clip->height = view.height;
    clip->layers = view.layers;
    clip->frames = view.frames;
    clip->cels = view.cels;
    return;
  }
}

Command clipScopedCommand(std::string clipId, Command command) {
  auto inner = std::make_shared<Command>(std::move(command));
  auto run = [inner, clipId](Document& root, bool undo) {
    auto view = clipView(root, clipId);
    if (!view) return;
    if (undo) inner->undo(*view);
    else inner->apply(*view);
    syncClipFromView(root, clipId, *view);
  };
  std::string name = inner->name;
  return Command{std::move(name), [run](Document& root) { run(root, false); },
                 [run](Document& root) { run(root, true); }, inner->direct};
}

ClipOpContext::ClipOpContext(OpContext& outer, std::string clipId, Document view)
    : outer_(outer), clipId_(std::move(clipId)), view_(std::move(view)) {}

void ClipOpContext::apply(Command command) {
  // What a transaction over this context already ran on the view reaches the part
  // first, so an already-applied step finds its change in place.
  syncToRoot();
  outer_.apply(clipScopedCommand(clipId_, std::move(command)));
  if (auto fresh = clipView(outer_.doc(), clipId_)) view_ = std::move(*fresh);
}

void ClipOpContext::syncToRoot() { syncClipFromView(outer_.doc(), clipId_, view_); }

Result<std::unique_ptr<ClipOpContext>> clipOpContext(OpContext& context,
                                                     const std::string& clipId) {
  auto view = clipView(context.doc(), clipId);
  if (!view) return fail("unknown clip: " + clipId);
  return std::make_unique<ClipOpContext>(context, clipId, std::move(*view));
}

}  // namespace dad
