#pragma once
// What a background tab keeps of the editing state while another document is shown.

#include <string>

#include "editor/state/selection_state.h"

namespace dad {

struct DocView {
  std::string activeLayerId;  // "" when the document has no layer
  std::string activeFrameId;
  Selection selection;  // empty: none
  friend bool operator==(const DocView&, const DocView&) = default;
};

}  // namespace dad
