#pragma once
// What the exports may touch of the editing state: the document to export with its
// variant applied, the active frame, the slices, the whole document whose parts and
// recipes they read, and the one command that keeps a recipe. Any editing state
// narrows to it; it must outlive the exports.

#include <string>
#include <utility>

#include "editor/core/model/command.h"
#include "editor/state/editing_state.h"

namespace dad {

class FilesStateView {
 public:
  FilesStateView(EditingState& state) : s_(state) {}

  Document exportDoc() const { return s_.exportDoc(); }
  Pixels exportPngPixels() const { return s_.exportPngPixels(); }
  const Document& doc() const { return s_.editor().doc(); }
  const Document& rootDoc() const { return s_.rootEditor().doc(); }
  const std::string& activeFrameId() const { return s_.activeFrameId(); }
  SliceActions& sliceActions() const { return s_.sliceActions(); }
  void runCommand(Command command) const { s_.runCommand(std::move(command)); }

 private:
  EditingState& s_;
};

}  // namespace dad
