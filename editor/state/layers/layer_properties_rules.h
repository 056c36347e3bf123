#pragma once
// What the layer properties dialog, the outline editor and its popover do with their
// fields, where the popover and the dragged dialog stand, and which rows the row swap
// animation moves: plain functions, apart from the widgets.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/ops/op_result.h"

namespace dad {

// ---- the dialog's fields ---------------------------------------------------------------

// The name field's text as a new name: trimmed, non-empty and different from the
// current one; anything else leaves the name alone.
std::optional<std::string> renameFromField(std::string_view text, const std::string& current);
// The label after a swatch click: the layer's own label clears, any other is set.
std::optional<std::string> labelAfterClick(const std::optional<std::string>& current, const std::string& clicked);
// The opacity slider's position (10..100) and the opacity a position sets.
int opacityPercent(double opacity);
double opacityAt(int percent);

// ---- the outline editor -------------------------------------------------------------------

struct OutlineChoice {
  const char* key;       // the value stored on the outline
  const char* titleKey;  // its string key
};
const std::vector<OutlineChoice>& outlineShapeChoices();
const std::vector<OutlineChoice>& outlinePlaceChoices();

// What switching the toggle sends: the default outline, or null for none.
OpJson outlineToggled(bool on);
enum class OutlineField { Ink, Width, Shape, Place };  // Ink: the colour
// What a click in the editor sends: the changed field alone while the outline is on;
// while it is off a colour click sends the default outline in that colour (switching
// it on) and the other fields nothing.
std::optional<OpJson> outlineEdit(bool on, OutlineField field, const OpJson& value);

// ---- placement --------------------------------------------------------------------------

struct PanelBox {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PanelBox&, const PanelBox&) = default;
};
// The popover right-aligned 4 px under its anchor, above the anchor when it would
// pass the window's bottom less 6 px, and kept 6 px inside the window.
PanelBox outlinePopoverBox(const PanelBox& anchor, int w, int h, int windowW, int windowH);
// A dragged dialog's top-left, kept `margin` px inside the window where it fits.
PanelBox keptInside(const PanelBox& box, int windowW, int windowH, int margin = 8);

// ---- the row swap animation ----------------------------------------------------------------

// The style's duration of a row swap, in ms.
inline constexpr int kRowSwapMs = 180;

struct RowMove {
  std::string id;
  int from = 0;  // row positions, top first
  int to = 0;
  friend bool operator==(const RowMove&, const RowMove&) = default;
};
// The rows that changed place when `next` holds the same ids as `previous` in another
// order; nothing when the ids differ or kept their order.
std::vector<RowMove> rowSwapMoves(const std::vector<std::string>& previous, const std::vector<std::string>& next);

struct RowSwapGate {
  int durationMs = kRowSwapMs;
  bool reducedMotion = false;
  bool busy = false;  // playback or a drag is running
  std::optional<long long> msSinceLastStart;
};
bool rowSwapAllowed(const RowSwapGate& gate);

}  // namespace dad
