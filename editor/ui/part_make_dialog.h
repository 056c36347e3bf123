#pragma once
// The dialog that makes a part of the chosen layers and frames: the counts, a name
// field (focused, its text selected; Enter confirms) and a confirm button that stays
// disabled while the trimmed name is empty.

#include <functional>
#include <string>

#include "editor/state/window_text.h"

class QWidget;

namespace dad {

class ScrimDialog;

struct MakePartDialogProps {
  int layers = 0;
  int frames = 0;
  std::string name;  // the default
  std::function<void(const std::string& name)> onConfirm;  // trimmed, after the dialog closed
};

// Shown at once over the window; it deletes itself once closed.
ScrimDialog* openMakePartDialog(QWidget* window, const WindowText& text, MakePartDialogProps props);

}  // namespace dad
