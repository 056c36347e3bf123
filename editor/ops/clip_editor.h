#pragma once
// The part editor: a part of a root document opened for editing, as a context over the
// root editor and the part's id. Commands run on the part's own stack in the root, and
// every step lands on the root's history, wrapped to act on that part; undo, redo and
// the revision are the root's. Ops given to a part editor run on the root with the
// part as their scope (applyOp maps them through clipRoot and clipId).
//
// Its document is the part seen as a document (clipView), for the readers that want
// one: one object for the editor's whole life, rebuilt in place after each change it
// runs and whenever the root's revision has moved since it last looked.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/values/result.h"

namespace dad {

class ClipEditor : public OpContext {
 public:
  // Throws std::runtime_error "unknown clip: {clipId}" when the root holds no such part.
  ClipEditor(Editor& root, std::string clipId);
  // A part opened from inside another: every part lives in the whole document, so it
  // edits over the outer editor's root.
  ClipEditor(ClipEditor& outer, std::string clipId);
  ClipEditor(const ClipEditor&) = delete;
  ClipEditor& operator=(const ClipEditor&) = delete;

  Document& doc() override;
  // The part's own stack in the root; changes made on it in place reach the root as
  // they are made.
  LayerStack& stack();
  void run(const CommandStep& step) override;
  void apply(Command command) override;
  // Records a command whose change is already on the part.
  void pushApplied(Command command) override;
  void touch(const WrittenCels& written = std::nullopt) override;

  std::optional<std::string> clipId() const override { return clipId_; }
  // The context of the whole document.
  OpContext* clipRoot() override { return &root_; }
  Editor& root() { return root_; }

 private:
  void refresh();

  Editor& root_;
  std::string clipId_;
  Document view_;
  std::int64_t seen_ = 0;
};

// The part editor of `clipId` over the root, or "unknown clip: {clipId}".
Result<std::unique_ptr<ClipEditor>> openClipEditor(Editor& root,
                                                   const std::string& clipId);

}  // namespace dad
