#pragma once
// The palette panel's dialogs: blending in-between colours, a ramp's colour cycling,
// and importing from the online catalogue or from a picture. Each collects choices and
// hands them to its callback, which runs the change; each is an overlay over the
// window (no nested event loop) that the owner closes in onClose, which Cancel,
// Escape and the scrim run too.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/formats/import/import_palette.h"
#include "editor/state/window_text.h"

class QPushButton;
class QString;
class QWidget;

namespace dad {

class ScrimDialog;

// A dialog button named by its label; kind "primary" or "danger" styles it.
QPushButton* paletteDialogButton(const QString& label, const char* kind = nullptr, QWidget* parent = nullptr);
// Shows a palette dialog over the window; onClose also runs when it is dismissed.
ScrimDialog* showPaletteDialog(QWidget* window, const QString& title, QWidget* body, std::vector<QWidget*> footer,
                               std::function<void()> onClose, int width = 360);
// A row of small squares of the colours.
QWidget* paletteChips(const std::vector<std::string>& colors, int size, QWidget* parent = nullptr);

struct BlendDialogProps {
  WindowText text;
  std::string from;  // "#rrggbb"
  std::string to;
  std::function<void(const std::vector<std::string>& colors, bool makeRamp)> onGenerate;
  std::function<void()> onClose;
};
ScrimDialog* openBlendDialog(QWidget* window, BlendDialogProps props);

struct CycleDialogProps {
  WindowText text;
  std::optional<RampCycle> cycle;  // the ramp's setting, none when it never cycled
  std::vector<double> durations;   // the document's distinct frame durations
  std::function<void(const RampCycle& cycle)> onSave;
  std::function<void()> onClose;
};
ScrimDialog* openCycleDialog(QWidget* window, CycleDialogProps props);

struct LospecDialogProps {
  WindowText text;
  // Runs the import of what the user typed; `done` gets the message to show in the
  // dialog, or nothing once it imported (the owner closes the dialog then).
  std::function<void(const std::string& input, std::function<void(std::optional<std::string> error)> done)> onImport;
  std::function<void()> onClose;
};
ScrimDialog* openLospecDialog(QWidget* window, LospecDialogProps props);

struct ImageDialogProps {
  WindowText text;
  std::string name;
  ColorStats stats;  // at least one opaque colour
  std::function<void(const std::vector<std::string>& colors)> onImport;
  std::function<void()> onClose;
};
ScrimDialog* openImageDialog(QWidget* window, ImageDialogProps props);

}  // namespace dad
