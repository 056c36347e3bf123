#pragma once
// The layer properties dialog: name, label colour and, for layers that are not groups,
// opacity, alpha lock and the outline. Each field applies its change at once through
// the layer actions, so the dialog has no OK: "Close" only closes it. It is a movable
// panel over the window rather than a modal dialog, and closes on a press outside
// it, Escape, a resize of the window, the application losing focus, and when its
// layer goes away.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QFrame>
#include <QPoint>

#include "editor/state/change_signal.h"
#include "editor/state/layers/layers_state_view.h"
#include "editor/state/window_text.h"
#include "editor/ui/header_drag.h"

class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

namespace dad {

class Button;
class OnOffToggle;
class OutlineEditor;
class OutlineToggle;

class LayerPropertiesDialog : public QFrame {
  Q_OBJECT

 public:
  // A child of `window`, shown over it with the name field focused. It deletes itself
  // when it closes.
  LayerPropertiesDialog(LayersStateView state, WindowText text, std::string layerId, QWidget* window);

  const std::string& layerId() const { return layerId_; }
  void dismiss();

  QLineEdit* nameField() const { return name_; }
  QSlider* opacitySlider() const { return opacity_; }
  QLabel* opacityValue() const { return opacityValue_; }
  OnOffToggle* alphaLockToggle() const { return alphaLock_; }
  OutlineToggle* outlineToggle() const { return outlineToggle_; }
  OutlineEditor* outlineEditor() const { return outline_; }
  QToolButton* labelSwatch(const std::string& hex) const;
  QToolButton* labelNone() const { return labelNone_; }
  Button* closeButton() const { return close_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Re-reads the layer; false when it is gone.
  bool sync();
  void rename();
  void commitOpacity();

  LayersStateView state_;
  WindowText text_;
  std::string layerId_;
  ScopedConnection connection_;
  bool closing_ = false;

  QWidget* header_ = nullptr;
  QLineEdit* name_ = nullptr;
  std::vector<QToolButton*> labels_;
  QToolButton* labelNone_ = nullptr;
  QWidget* imageOnly_ = nullptr;  // the fields groups do without
  QSlider* opacity_ = nullptr;
  QLabel* opacityValue_ = nullptr;
  OnOffToggle* alphaLock_ = nullptr;
  OutlineToggle* outlineToggle_ = nullptr;
  OutlineEditor* outline_ = nullptr;
  Button* close_ = nullptr;
  HeaderDrag drag_;
};

}  // namespace dad
