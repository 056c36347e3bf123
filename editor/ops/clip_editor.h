#pragma once
// The part editor: an Editor whose document is one part of a root document, so a part
// can be edited as if it were a document while every step lands on the root's history.
//
// Its document is the part's view (clipView), one object for the editor's whole life,
// refreshed in place from the root whenever the root's revision has moved since the
// editor last looked. Commands run on the view, the view is written back into the part,
// and the root records the command wrapped to act on that part. History, revision and
// the record callback are the root's. Ops given to a part editor run on the root with
// the part as their scope (applyOp maps them through clipRoot and clipId).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/values/result.h"

namespace dad {

class ClipEditor : public Editor {
 public:
  // Throws std::runtime_error "unknown clip: {clipId}" when the root holds no such part.
  ClipEditor(Editor& root, std::string clipId);

  Document& doc() override;
  void apply(Command command) override;
  void pushApplied(Command command) override;
  void touch() override;

  bool undo() override;
  bool redo() override;
  bool toggleLastState() override;
  bool canUndo() const override;
  bool canRedo() const override;
  std::int64_t revision() const override;
  void setOnRecord(std::function<void()> callback) override;
  // Always throws: a part editor's document is its root's part.
  void reset(Document doc) override;

  std::optional<std::string> clipId() const override { return clipId_; }
  // The context of the whole document: for a part editor opened on another part
  // editor, the outermost root, since every part lives in the whole document.
  OpContext* clipRoot() override;
  Editor& root() { return root_; }

 private:
  // Writes the view into the root's part, records the command there wrapped to act on
  // the part, and notes the root's revision as seen.
  void recordInRoot(Command command);
  void refresh();

  Editor& root_;
  std::string clipId_;
  std::int64_t seen_ = 0;
};

// The part editor of `clipId` over the root, or "unknown clip: {clipId}".
Result<std::unique_ptr<ClipEditor>> openClipEditor(Editor& root,
                                                   const std::string& clipId);

}  // namespace dad
