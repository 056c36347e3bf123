#pragma once
// The About dialog: the program's icon and wordmark, its version, and the way to the
// licence list, which takes the dialog's place and comes back to it.

#include "editor/state/window_text.h"
#include "editor/ui/icon_source.h"

class QWidget;

namespace dad {

struct AboutDialogProps {
  WindowText text;
  AssetText assets;  // the file table: the icon and the licence list
};

void openAboutDialog(QWidget* window, AboutDialogProps props);

}  // namespace dad
