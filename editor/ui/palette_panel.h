#pragma once
// The palette panel at the top of the side column: the foreground and background
// slots with the colour picker and the opacity slider, the palette's placed grid and
// unsorted tray with single, range and multi-selection, dragging swatches to place
// them, copying, pasting and deleting colours, and the ramps made from a selection.
// Every document change goes through the editing state's palette actions; the panel
// re-reads the state after each of its changes, so agents' edits show at once.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "editor/core/values/json.h"
#include "editor/state/change_signal.h"
#include "editor/state/window_text.h"
#include "editor/state/palette/palette_clipboard.h"
#include "editor/state/palette/palette_imports.h"
#include "editor/state/palette/palette_panel_rules.h"
#include "editor/state/files/pending_import.h"
#include "editor/state/settings_source.h"
#include "editor/state/palette/palette_state_view.h"

class QLabel;
class QSlider;
class QToolButton;
class QVBoxLayout;

namespace dad {

class ContextMenuService;
struct SwatchMenuRow;
class ColorPicker;
class ElidingButton;
class SwatchArea;
class Segment;

class PalettePanel : public QWidget {
  Q_OBJECT

 public:
  struct Props {
    SettingsSource settings;
    std::function<void(std::string_view key, const Json& value)> writeSetting;
    WindowText text;
    std::function<std::string()> swapShortcut;  // the `color.swap` chord's text
    // The frame's import sources; a source left out does nothing. Each answers later,
    // nothing when the user cancelled or the file could not be read.
    std::function<void(std::function<void(std::optional<PaletteFileText>)>)> pickPaletteFile;
    LospecFetch fetchLospec;
    std::function<void(std::function<void(std::optional<PickedImage>)>)> pickImage;
    // A colour chosen here: the frame sets it and may return to the last drawing tool.
    // Without it the colour is set alone.
    std::function<void(bool background, const std::string& color)> chooseColor;
    // Whether a key press is the keymap command's chord; without it the platform's
    // copy and paste keys stand in.
    std::function<bool(QKeyEvent* event, std::string_view command)> keyIs;
    // The ops' fixed English errors in the interface's language.
    std::function<std::string(std::string_view message)> translateError;
  };

  // The state must outlive the panel.
  PalettePanel(PaletteStateView state, Props props, QWidget* parent = nullptr);
  ~PalettePanel() override;

  void refresh();
  // What tests and the frame read.
  const SwatchSelection& selection() const { return selection_; }
  const std::optional<std::string>& notice() const { return notice_; }
  SwatchArea* grid() const { return grid_; }
  SwatchArea* tray() const { return tray_; }
  bool editingBackground() const { return activeBg_; }
  QWidget* slotEditor() const { return slotEditor_; }
  QWidget* dialog() const { return dialog_; }

 private:
  // Not `tr`: Q_OBJECT declares a static tr that string literals would pick, untranslated.
  QString textFor(std::string_view key, const std::vector<std::string>& args = {}) const;
  void build();
  void showNotice(std::string text, bool error = false);
  void showError(const std::optional<std::string>& error);
  const std::string& slotColor() const;
  void setSlotColor(const std::string& color);
  std::optional<int> current() const;
  void swatchPress(std::optional<int> index, QMouseEvent* event);
  void swatchMove(QMouseEvent* event);
  void swatchRelease(QMouseEvent* event);
  bool swatchKey(QKeyEvent* event);
  void copySelection();
  void paste();
  void remove(std::vector<int> indices);
  void addCurrent();
  void addRampFromSelection();
  std::optional<std::optional<Cell>> dropTargetAt(QPoint global) const;  // outer none: nowhere
  void reportUsageTargets();
  void openMenu(std::optional<int> index, std::optional<Cell> cell, QPoint global);
  void runMenuAction(const SwatchMenuRow& row, int index);
  void openNameDialog(int index);
  void openSlotEditor(int index);
  void closeSlotEditor(bool commit);
  void endSlotEdit(bool commit);
  void copyIndices(const std::vector<int>& indices);
  void openVariantMenu();
  void openActionsMenu();
  void openGridSize();
  void openPresets();
  void confirmDeleteVariant(const std::string& id, const std::string& name, int overrides);
  void startVariantRename(const std::string& id, const std::string& name, bool justCreated);
  void openShiftPopover(const std::string& variantId);
  void rebuildRamps();
  void openRampMenu(const std::string& rampId, QPoint global);
  void openBlendDialog();
  void openCycleDialog(const std::string& rampId);
  void importFromFile();
  void openLospecDialog();
  void importFromImage();
  void closeDialog();
  QWidget* popover(const char* name, QWidget* anchor);

  PaletteStateView state_;
  Props props_;
  ScopedConnection connection_;
  bool refreshQueued_ = false;
  bool activeBg_ = false;
  SwatchSelection selection_;
  PaletteClipboardSlot clipboard_;
  std::optional<std::string> notice_;
  int noticeSerial_ = 0;
  std::vector<int> usageTargets_;
  struct Drag {
    std::vector<int> indices;
    int pressed = 0;
    QPoint start;
    bool moving = false;
  };
  std::optional<Drag> drag_;

  QToolButton* fgSlot_ = nullptr;
  QToolButton* bgSlot_ = nullptr;
  QLabel* slotTag_ = nullptr;
  QLabel* colorName_ = nullptr;
  QLabel* indexLabel_ = nullptr;
  QLabel* hexLabel_ = nullptr;
  QToolButton* editSlot_ = nullptr;
  QToolButton* swap_ = nullptr;
  QToolButton* transparent_ = nullptr;
  ColorPicker* picker_ = nullptr;
  QSlider* opacity_ = nullptr;
  QLabel* opacityText_ = nullptr;
  QLabel* size_ = nullptr;
  ElidingButton* variant_ = nullptr;
  QLabel* variantCount_ = nullptr;
  QToolButton* actions_ = nullptr;
  bool variantNoticeShown_ = false;
  std::size_t presetChoice_ = 0;
  QPointer<QWidget> popover_;
  SwatchArea* grid_ = nullptr;
  QLabel* trayTitle_ = nullptr;
  SwatchArea* tray_ = nullptr;
  QLabel* emptyHint_ = nullptr;
  QToolButton* add_ = nullptr;
  QWidget* ramps_ = nullptr;
  QVBoxLayout* rampRows_ = nullptr;
  ElidingButton* blend_ = nullptr;
  std::string rampsShown_;  // what the ramp rows were built from
  std::optional<std::string> renamingRamp_;
  QWidget* variantField_ = nullptr;
  QPointer<QWidget> shiftPopover_;
  QLabel* noticeLine_ = nullptr;
  QPointer<QWidget> ghost_;
  QPointer<QWidget> dialog_;
  QPointer<QWidget> slotEditor_;
  std::string slotEditorStart_;
  int slotEditorIndex_ = 0;
  std::unique_ptr<ContextMenuService> menus_;
};

}  // namespace dad
