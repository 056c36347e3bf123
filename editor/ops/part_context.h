#pragma once
// Working inside a part (a Clip): the op context through which an op edits one part's
// stack of the document under it.

#include <memory>
#include <string>
#include <variant>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/values/result.h"

namespace dad {

// An op context that edits one part. Steps run through the outer context on the part's
// own stack, and each command it applies goes to the outer context wrapped by
// clipScopedCommand. The op reads the part as a document (clipView), rebuilt in place
// after every change, so the running op sees its own change. `touch` is the outer
// context's.
class ClipOpContext : public OpContext {
 public:
  ClipOpContext(OpContext& outer, std::string clipId);
  ClipOpContext(const ClipOpContext&) = delete;
  ClipOpContext& operator=(const ClipOpContext&) = delete;

  Document& doc() override { return view_; }
  void run(const CommandStep& step) override;
  void apply(Command command) override;
  void pushApplied(Command command) override;
  // The part's cels are not the document's: what was written is not passed on.
  void touch(const WrittenCels& = std::nullopt) override { outer_.touch(); }
  std::optional<std::string> clipId() const override { return clipId_; }

  OpContext& outer() { return outer_; }

 private:
  void refresh();

  OpContext& outer_;
  std::string clipId_;
  Document view_;
};

// The part context of `clipId` over the context, or "unknown clip: {clipId}".
Result<std::unique_ptr<ClipOpContext>> clipOpContext(OpContext& context,
                                                     const std::string& clipId);

}  // namespace dad
