#pragma once
// What the selection edits' files share: reads of the context, joining a made set to
// the selection, the refusal of a blocked cel, and recording the pixels they wrote.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/selection_mask.h"
#include "editor/state/selection/selection_edits.h"

namespace dad {

inline Document& docOf(SelectionEdits& s) { return s.ctx.editor.doc(); }
inline const Document& docOf(const SelectionEdits& s) { return s.ctx.editor.doc(); }

// The active layer when it exists.
LayerP activeLayerOf(const SelectionEdits& s);
// The selected layers that still exist.
std::size_t existingSelectedLayers(const SelectionEdits& s);

void sendFeedback(const SelectionEdits& s, std::string_view code,
                  const std::optional<std::string>& layerName = std::nullopt);
void refreshView(const SelectionEdits& s);

// The made set joined to the current selection by the mode; empty sets change nothing.
void joinSelection(SelectionState& state, const CellSet& made, SelectionMode mode);

// Locked or Hidden when the active cel may not be edited, for the selection edits.
std::optional<EditResult> activeCelRefusal(const SelectionEdits& s);

// The pixels of a cel that may be written, created when missing; nothing for a group
// (it holds no pixels of its own) or a buffer short of the canvas.
Pixels* writableCel(OpContext& editor, const Layer& layer, const std::string& frameId);

// Changes written into one cel, in the order they were made.
struct CelChanges {
  std::vector<int> positions;
  Pixels befores;
  Pixels afters;
  void add(int position, std::uint8_t before, std::uint8_t after) {
    positions.push_back(position);
    befores.push_back(before);
    afters.push_back(after);
  }
  bool empty() const { return positions.empty(); }
};

// One undo step for the changes (none when empty), then the snapshot is rebuilt.
void recordCelChanges(SelectionEdits& s, const std::string& layerId, const std::string& frameId,
                      CelChanges changes);

// The base palette colour of each index as text; nothing for index 0, an index the
// palette lacks, and a fully transparent colour. Made once per edit, not per pixel.
using ColorTexts = std::array<std::optional<std::string>, 256>;
ColorTexts baseColorTexts(const Document& doc);

// The layers the move tool takes besides the active one alone: every visible non-group
// layer for scope all, else the targets of the selected layers and the active one.
std::vector<std::string> moveScopeLayers(const SelectionEdits& s, bool allLayers);
// In the document's layer order.
std::vector<std::string> inDocumentOrder(const Document& doc, std::vector<std::string> ids);

}  // namespace dad
