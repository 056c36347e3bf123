#pragma once
// What the editing state holds of the user's selection and of pixels in motion: the
// selection itself, the window's own pixel clipboard, the floating pixels of a paste,
// copy drag or move, and the move tool's lift of pixels out of their layers.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/state/named_values.h"

namespace dad {

// "x,y" texts in the order the cells were added; empty means no selection. Entries
// that are not two whole numbers inside the canvas are skipped by every reader.
using Selection = std::vector<std::string>;

// How a newly made set joins the current selection.
enum class SelectionMode { New, Add, Subtract, Intersect };
inline constexpr std::array<NamedValue<SelectionMode>, 4> selectionModeNames = {{
    {SelectionMode::New, "new"},
    {SelectionMode::Add, "add"},
    {SelectionMode::Subtract, "subtract"},
    {SelectionMode::Intersect, "intersect"},
}};

// Rows of colour texts; nothing for an empty cell.
using ColorRows = std::vector<std::vector<std::optional<std::string>>>;

// The editing state's own clipboard (never the system's); it outlives tab switches.
struct PixelClipboard {
  int width = 0;
  int height = 0;
  int originX = 0;  // where the box came from on the canvas
  int originY = 0;
  ColorRows pixels;
  friend bool operator==(const PixelClipboard&, const PixelClipboard&) = default;
};

enum class FloatingKind { Paste, Move, Copy };

struct FloatingPixels {
  int width = 0;
  int height = 0;
  ColorRows pixels;
  int x = 0;  // the box's top-left corner on the canvas; may lie outside it
  int y = 0;
  FloatingKind kind = FloatingKind::Paste;
  std::optional<int> originX;  // where the pixels came from, for a move or copy drag
  std::optional<int> originY;
  friend bool operator==(const FloatingPixels&, const FloatingPixels&) = default;
};

struct LiftedLayer {
  std::string layerId;
  std::vector<int> positions;  // y*width+x, in lift order
  Pixels before;               // the index at each position before the lift
  Pixels indices;              // the floating box's size: lifted indices at their box place
  friend bool operator==(const LiftedLayer&, const LiftedLayer&) = default;
};

// Pixels taken out of their cels by the move tool, not yet written back. While it
// exists the lifted pixels are absent from the document and no undo step was made.
struct MoveLift {
  std::string frameId;
  bool fromSelection = false;
  Selection prevSelection;
  std::vector<LiftedLayer> layers;  // document order
  friend bool operator==(const MoveLift&, const MoveLift&) = default;
};

struct SelectionState {
  Selection selection;
  SelectionMode mode = SelectionMode::New;
  std::optional<PixelClipboard> clipboard;
  std::optional<FloatingPixels> floating;
  std::optional<MoveLift> lift;
  bool moveArmed = false;
  // The selection a similar-colour preview started from, while one runs.
  std::optional<Selection> similarBase;
};

// Puts lifted pixels back where they were, drops the floating pixels and brings back
// the selection of the lift, making no history entry. Answers whether there was a
// lift. The caller rebuilds the snapshot.
bool revertMoveLift(SelectionState& state, LayerStack& doc);

}  // namespace dad
