/*
 * Holds a one-layer document together with the values the selection edits work on, so a test can
 * set a field, call an edit and look at the outcome. The constructor turns rows of digits into a
 * Document and hands it to the Editor. The edits member is wired to the other fields, partly
 * through callbacks that capture this. A fixture must therefore stay where it was built: in a copy
 * the callbacks would still act on the original.
 */
#pragma once
// A small document with the editing state's side of the selection edits: the values
// they read and set, and what they reported.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/core/colour/color.h"
#include "editor/core/model/editor.h"
#include "editor/state/selection/selection_cells.h"
#include "editor/state/selection/selection_edits.h"
#include "tests/support/document_builder.h"

namespace dad::test {

// The default layer "a" and frame "f" match the ids documentOf gives its layer and frame, so the
// edits find a cel without further setup. Setting layer to an unknown id plays the part of a
// missing one.
struct SelectionFixture {
  Editor editor;
  SelectionState state;
  std::optional<std::string> layer = "a";
  std::string frame = "f";
  std::vector<std::string> selectedLayers;
  ToolId tool = ToolId::Pen;
  ToolOptions options;
  std::string color = "#ff0000";
  std::string background = "#0000ff";
  std::optional<std::string> tile;
  bool warpOpen = false;
  bool moveFrame = false;
  std::vector<std::pair<std::string, std::optional<std::string>>> feedback;
  int refreshes = 0;

  // Members are built in declaration order, so this one comes after the fields it is handed.
  SelectionEdits edits{{editor, state, layer, frame, selectedLayers, tool,
                        [this](ToolId t) { tool = t; }, options,
                        [this](CustomBrush b) { options.customBrushes.push_back(std::move(b)); },
                        [this] { return color; }, [this] { return background; }, tile,
                        [this] { return warpOpen; }, [this] { return moveFrame; },
                        [this](std::string_view code, const std::optional<std::string>& name) {
                          feedback.emplace_back(std::string(code), name);
                        },
                        [this] { ++refreshes; }}};

  // Layer "a" (named "A") holding the rows in frame "f"; palette 1 red, 2 green, 3 blue.
  explicit SelectionFixture(const std::vector<std::string>& rows) : editor(documentOf(rows)) {}

  // At least one row is required, since the first sets the width; the rest should be equally long.
  // {"12.", "..3"} gives a canvas 3 wide and 2 high.
  static Document documentOf(const std::vector<std::string>& rows) {
    Document doc = emptyDocument(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    // Index 0 is the transparent entry, so a digit in the rows is directly a position in this
    // list.
    doc.palette->colors = {0, packRgba(255, 0, 0), packRgba(0, 255, 0), packRgba(0, 0, 255)};
    addFrame(doc, "f");
    addLayer(doc, "a", "A");
    putCel(doc, "a", "f", rowPixels(rows));
    return doc;
  }

  Document& doc() { return editor.doc(); }
  // Another layer on top, holding the rows.
  LayerP addLayerWith(const std::string& id, const std::vector<std::string>& rows) {
    LayerP l = addLayer(doc(), id, id);
    putCel(doc(), id, frame, rowPixels(rows));
    return l;
  }
  // The cel as rows of digits, '.' for 0; "missing" without a cel.
  std::vector<std::string> rows(const std::string& layerId = "a") {
    CelP cel = getCel(doc(), layerId, frame);
    if (!cel || !cel->pixels) return {"missing"};
    std::vector<std::string> out;
    for (int y = 0; y < doc().height; ++y) {
      std::string row;
      for (int x = 0; x < doc().width; ++x) {
        // Pixels lie row by row: on a canvas 3 wide, (2,1) is at 1 * 3 + 2 = 5. The digit
        // conversion below reads properly for indices up to 9.
        const int v = (*cel->pixels)[static_cast<std::size_t>(y * doc().width + x)];
        row += v == 0 ? '.' : static_cast<char>('0' + v);
      }
      out.push_back(row);
    }
    return out;
  }
  // Replaces the list as given, without joining modes, bounds checks or an undo step, so tests can
  // plant cells off the canvas.
  void select(std::vector<std::string> cells) { state.selection = std::move(cells); }
  std::size_t steps() { return editor.undoStack().size(); }
  std::vector<std::string> feedbackCodes() {
    std::vector<std::string> out;
    for (const auto& f : feedback) out.push_back(f.first);
    return out;
  }
};

}  // namespace dad::test
