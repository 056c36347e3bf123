#pragma once
// The strip above the canvas with the current tool's options. It keeps no tool state:
// each control shows the editing state (or the values the frame hands in) and reports
// back through the state's setters or the frame's handlers. The groups are rebuilt
// when the tool or the shape of its options changes; otherwise the controls are only
// brought up to date, so a control being dragged or typed into survives.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "editor/core/values/json.h"
#include "editor/state/change_signal.h"
#include "editor/state/window/window_feedback.h"
#include "editor/state/window_text.h"
#include "editor/state/settings_source.h"
#include "editor/state/tools/tools_state_view.h"
#include "editor/ui/icon_source.h"

class QHBoxLayout;
class QLineEdit;

namespace dad {

class SegmentedControl;
class Segment;

// What the frame owns and the bar shows.
struct ToolBarInputs {
  bool isoSnap = false;
  std::optional<ShadeSide> shadeRefusedSide;
  int shadeRefusalNonce = 0;
  std::string textDraft;
  std::string textFont = "k5x7";
  int textScale = 1;
  int textSpacing = 0;
  std::optional<int> textLineHeight;
  std::vector<std::string> missingChars;
};

struct ToolBarHandlers {
  std::function<void(bool)> onIsoSnapChange;
  std::function<void()> onShadeDirChange;  // before the direction is set: the refusal mark clears
  std::function<void(const std::string&)> onTextDraftChange;
  std::function<void(const std::string&)> onTextFontChange;
  std::function<void(int)> onTextScaleChange;
  std::function<void(int)> onTextSpacingChange;
  std::function<void(int)> onTextLineHeightChange;
  std::function<void(const std::string& brushId)> onExportBrushPng;
  std::function<void()> onImportBrushPng;
  // The five settings the bar writes itself.
  std::function<void(std::string_view key, const Json& value)> writeSetting;
};

class ToolOptionsBar : public QWidget {
  Q_OBJECT

 public:
  // The state must outlive the bar.
  ToolOptionsBar(ToolsStateView state, SettingsSource settings, WindowText text, IconSource icons,
                 QWidget* parent = nullptr);
  ~ToolOptionsBar() override;

  ToolBarHandlers handlers;
  void setInputs(ToolBarInputs inputs);
  // Brings every control up to date (rebuilding the groups when their shape changed).
  void refresh();
  // The brush library popover, while it is open.
  QWidget* library() const { return library_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void toggleLibrary(QWidget* anchor);
  void closeLibrary();
  void fillLibrary();
  struct Sync {
    std::function<void()> run;
  };
  std::string shapeKey() const;
  void rebuild();
  void syncAll();
  // Not `tr`: Q_OBJECT declares a static tr that string literals would pick, untranslated.
  QString textFor(std::string_view key, const std::vector<std::string>& args = {}) const;
  Json setting(std::string_view key) const;
  void writeSetting(std::string_view key, const Json& value);

  // Builders of the groups; each adds its widgets to the row and its syncs.
  void addName(const std::string& key);
  void addDivider();
  SegmentedControl* addGroup(std::string_view ariaKey, std::string_view labelKey = {});
  Segment* addSegment(SegmentedControl* group, const QString& label, const QString& title,
                      std::function<bool()> active, std::function<void()> click,
                      std::function<bool()> enabled = {});
  Segment* addToggle(const QString& label, const QString& title, std::function<bool()> on,
                     std::function<void()> click);
  void addMoveScope();
  void addLassoMode(bool fill);
  void addInk(int kind);
  void addGradient();
  void addText();
  void addIso();
  void addSelectionMode();
  void addWandToggles();
  void addBrush();
  void addAlpha();
  void addStairs();
  void addSymmetry();
  void addTile();

  ToolsStateView state_;
  SettingsSource settings_;
  WindowText text_;
  IconSource icons_;
  ToolBarInputs inputs_;
  ScopedConnection connection_;
  QHBoxLayout* row_ = nullptr;
  std::vector<Sync> syncs_;
  std::string shownShape_;
  QPointer<QLineEdit> textField_;
  QPointer<QWidget> library_;
  QPointer<QWidget> libraryAnchor_;
  bool renaming_ = false;
  bool refreshQueued_ = false;
  // The size drag's start.
  std::optional<std::pair<int, int>> sizeDrag_;
  friend class BrushSizeScrub;
};

}  // namespace dad
