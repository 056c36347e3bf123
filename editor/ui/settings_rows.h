#pragma once
// The settings dialog's rows, each bound to one settings key: a choice, a number typed
// as raw text, a checkbox, plain text, a colour field with its swatch and the colour
// that may be left to its default. Each writes its key at once through the store, and
// reads it again when the store changes.

#include <functional>
#include <memory>
#include <vector>

#include <QWidget>

#include "editor/state/files/settings_dialog_rules.h"
#include "editor/state/files/settings_store.h"
#include "editor/state/window_text.h"

class QVBoxLayout;

namespace dad {

// The window's own switches the isometric page shows.
struct WindowSwitch {
  std::function<bool()> on;
  std::function<void()> toggle;
};

struct SettingRowsContext {
  SettingsStore& settings;
  WindowText text;
  WindowSwitch isoGuide;
  WindowSwitch isoSnap;
  // Set while the dialog closes on Escape: a colour entry left in its field is dropped.
  std::shared_ptr<bool> dropping = std::make_shared<bool>(false);
};

// Adds the rows to the column; answers what reads them again from the store.
std::vector<std::function<void()>> addSettingRows(QVBoxLayout* column, const std::vector<SettingRow>& rows,
                                                  const SettingRowsContext& context);

// A section heading and a note, as the pages write them.
QWidget* settingsSection(const QString& text, QWidget* parent);
QWidget* settingsNote(const QString& text, QWidget* parent);

// A small square of the colour over a checkerboard, for "#rrggbb" and "#rrggbbaa".
class ColorSwatch : public QWidget {
 public:
  explicit ColorSwatch(QWidget* parent = nullptr);
  void setColor(const std::string& color);
  QSize sizeHint() const override { return {18, 18}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string color_;
};

}  // namespace dad
