#pragma once
// The dialog that places a part: the document's parts, those that would end up inside
// themselves blocked; the first row that can be chosen starts selected, and
// activating a row or confirming places it.

#include <functional>
#include <string>
#include <vector>

#include "editor/state/window_text.h"
#include "editor/state/parts/parts_panel_rules.h"

class QWidget;

namespace dad {

class ScrimDialog;

struct PlacePartDialogProps {
  std::vector<PartRow> rows;
  std::function<void(const std::string& clipId)> onPlace;  // after the dialog closed
};

// Shown at once over the window; it deletes itself once closed.
ScrimDialog* openPlacePartDialog(QWidget* window, const WindowText& text, PlacePartDialogProps props);

}  // namespace dad
