#pragma once
// A layer's outline: the On/Off toggle, the editor (colour, width, shape, place) and
// the popover that holds both for the timeline. The widgets only show the outline they
// are given and send changes; the owner applies them and shows the result back.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QFrame>
#include <QPointer>
#include <QToolButton>

#include "editor/core/model/document.h"
#include "editor/ops/op_result.h"
#include "editor/state/change_signal.h"
#include "editor/state/layers/layers_state_view.h"
#include "editor/state/window_text.h"
#include "editor/state/layers/layer_properties_rules.h"
#include "editor/state/render_snapshot.h"

class QGridLayout;
class QLabel;
class QSlider;

namespace dad {


// A change: outline fields to lay over the current outline, the whole outline, or
// null for none. live: a width drag's preview, committed by a later call without it.
using OutlineChange = std::function<void(const OpJson& change, bool live)>;

// An On/Off switch.
class OnOffToggle : public QToolButton {
  Q_OBJECT

 public:
  OnOffToggle(WindowText text, std::function<void(bool on)> switched, QWidget* parent = nullptr);
  void setOn(bool on);
  bool on() const { return isChecked(); }
  void retranslate(WindowText text);

 private:
  WindowText text_;
};

class OutlineToggle : public OnOffToggle {
  Q_OBJECT

 public:
  OutlineToggle(WindowText text, OutlineChange change, QWidget* parent = nullptr);
};

class OutlineEditor : public QWidget {
  Q_OBJECT

 public:
  OutlineEditor(WindowText text, OutlineChange change, QWidget* parent = nullptr);
  void setOutline(const std::optional<LayerOutline>& outline, const PaletteHex& palette);

  QSlider* widthSlider() const { return width_; }
  // The colour swatch of a palette index (1 or more), if shown.
  QToolButton* swatch(int index) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildSwatches(const PaletteHex& palette);
  void send(OutlineField field, const OpJson& value);
  void commitWidth();

  WindowText text_;
  OutlineChange change_;
  std::optional<LayerOutline> outline_;
  PaletteHex palette_;
  QWidget* swatchBox_ = nullptr;
  QGridLayout* swatchGrid_ = nullptr;
  std::vector<QToolButton*> swatches_;  // index 1 first
  QSlider* width_ = nullptr;
  QLabel* widthValue_ = nullptr;
  std::vector<QToolButton*> shapes_;
  std::vector<QToolButton*> places_;
  bool widthPending_ = false;  // a live width change waits for its commit
};

// The timeline's outline popover: "Outline", the layer's name and the toggle, then the
// editor. It closes on a press outside, Escape, a resize of the window and when the
// application loses focus.
class OutlinePopover : public QFrame {
  Q_OBJECT

 public:
  OutlinePopover(WindowText text, OutlineChange change, QWidget* window);
  void setLayer(const std::string& name, const std::optional<LayerOutline>& outline, const PaletteHex& palette);
  // Opens under the anchor (a rectangle in the window's coordinates).
  void openAt(QRect anchor);

  OutlineEditor* editor() const { return editor_; }
  OutlineToggle* toggle() const { return toggle_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  QLabel* name_ = nullptr;
  OutlineToggle* toggle_ = nullptr;
  OutlineEditor* editor_ = nullptr;
};

// Opens the popover for a layer of the editing state under `anchor`, applying its
// changes through the layer actions and following the state until it closes (it
// deletes itself then, and on its layer's removal).
OutlinePopover* openOutlinePopover(LayersStateView state, WindowText text, const std::string& layerId, QWidget* anchor);
// The same under a painted control: `anchor` in the window's coordinates.
OutlinePopover* openOutlinePopover(LayersStateView state, WindowText text, const std::string& layerId, QWidget* window,
                                   QRect anchor);

}  // namespace dad
