#pragma once
// The frame the export dialogs open in: their body under the title, Cancel and an
// Export button that the body enables while its plan can export.

#include <functional>
#include <string>

#include "editor/state/window_text.h"

class QPushButton;
class QWidget;

namespace dad {

class ScrimDialog;

struct ExportForm {
  std::string titleKey;
  int width = 0;
  QWidget* body = nullptr;
  std::function<void(QPushButton* exportButton)> takeExport;  // the body keeps it
  std::function<void()> onClose;
  std::function<void()> onExport;
};

ScrimDialog* openExportForm(QWidget* window, const WindowText& text, ExportForm form);

}  // namespace dad
