#pragma once
// What the parts panel lists: the document's parts in the parts tree's order with
// their size, frames and uses, which row is selected, and the text under a row's name.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/state/window_text.h"
#include "editor/state/render_snapshot.h"

namespace dad {

struct PartRow {
  std::string id;
  std::string name;
  int depth = 0;
  int width = 0;
  int height = 0;
  int frames = 0;
  int uses = 0;
  RenderImageP thumb;
  std::optional<std::string> blockedReason;  // the row cannot be chosen
};

// Rows for the parts the snapshot knows; `hostClipId` is the part being edited, whose
// containers are blocked with `blockedText`.
std::vector<PartRow> partRows(const Document& doc, const PartViews& views,
                              const std::optional<std::string>& hostClipId, const std::string& blockedText);

// The part the user last chose while the active layer stayed the same, while it still
// exists; else the part the active layer places.
struct PartChoice {
  std::string clipId;
  std::string activeLayerId;  // when it was chosen
};
// The first row that is not blocked, the one a list starts on.
std::optional<std::string> firstOpenPart(const std::vector<PartRow>& rows);
std::optional<std::string> selectedPart(const std::vector<PartRow>& rows, const std::optional<PartChoice>& choice,
                                        const std::string& activeLayerId, const std::vector<LayerView>& layers);

// "16×16 · 4f · 2 uses", or the blocked reason.
std::string partRowDetail(const PartRow& row, const WindowText& text);

// The next row up or down that is not blocked, kept at the ends.
std::optional<std::string> stepPartSelection(const std::vector<PartRow>& rows, const std::optional<std::string>& at,
                                             bool down);

}  // namespace dad
