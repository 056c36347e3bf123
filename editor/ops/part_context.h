#pragma once
// Working inside a part (a Clip) as if it were a document: the part view written back
// into the root, commands that act on a part of whatever root they are given, and the
// op context through which an op edits one part.

#include <memory>
#include <string>
#include <variant>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/values/result.h"

namespace dad {

// Writes a part view back: where the view's parts list, palette, deformers or ramps
// differ from the root's, the root takes the view's; then the part with that id (when
// it still exists) takes the view's width, height, layers, frames and cels.
void syncClipFromView(Document& root, const std::string& clipId, const Document& view);

// A command of the same name whose apply and undo build a fresh view of the part in
// the root they are given, run the inner command on it and write it back. When the
// part no longer exists the inner command is not run. Direct when the inner one is.
Command clipScopedCommand(std::string clipId, Command command);

// An op context whose document is a part view. Each command it applies goes to the
// outer context wrapped by clipScopedCommand, after the view is written into the part
// (for changes a transaction over it ran on the view); the view is then rebuilt in
// place, so the running op sees its own change. `touch` is the outer context's.
class ClipOpContext : public OpContext {
 public:
  ClipOpContext(OpContext& outer, std::string clipId, Document view);
  ClipOpContext(const ClipOpContext&) = delete;
  ClipOpContext& operator=(const ClipOpContext&) = delete;

  Document& doc() override { return view_; }
  void apply(Command command) override;
  void touch() override { outer_.touch(); }
  std::optional<std::string> clipId() const override { return clipId_; }

  OpContext& outer() { return outer_; }
  // Writes the view into the outer document's part, for changes the op made in place.
  void syncToRoot();

 private:
  OpContext& outer_;
  std::string clipId_;
  Document view_;
};

// The part context of `clipId` over the context, or "unknown clip: {clipId}".
Result<std::unique_ptr<ClipOpContext>> clipOpContext(OpContext& context,
                                                     const std::string& clipId);

}  // namespace dad
