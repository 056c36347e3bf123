#pragma once
// The PSD export from the menu, and the dialog it opens for a document that places
// parts: the frames choice (with more than one frame), then every part with an explode
// box; a part set to bake blocks the parts nested under it, whose choice it decides.

#include <functional>
#include <string>
#include <vector>

#include "editor/state/window_text.h"
#include "editor/state/parts/parts_panel_rules.h"
#include "editor/state/parts/psd_parts_export.h"

class QWidget;

namespace dad {

class ScrimDialog;
struct PartCommands;

struct PsdPartsExportDialogProps {
  std::vector<PartRow> rows;  // the parts tree, none blocked yet
  PsdPartChoices choices;     // where each part starts
  int frameCount = 1;
  int activeFrame = 1;  // its number, from 1
  std::function<void(const PsdPartsExport& choice)> onExport;  // after the dialog closed
};

// Shown at once over the window; it deletes itself once closed.
ScrimDialog* openPsdPartsExportDialog(QWidget* window, const WindowText& text, PsdPartsExportDialogProps props);

// A document that places parts asks through the dialog first, one with several frames
// through the frames prompt; a single frame without parts is written at once.
void startPsdExport(const PartCommands& c);

}  // namespace dad
