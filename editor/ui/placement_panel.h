#pragma once
// The properties of the active placement layer: its part with the button that enters
// it, the phase, the repeat, the position, the motion path with its easing, the timing
// warning with its fix and, inside a part, how many times the part plays over the
// range. It re-reads the snapshot on every change; each control's change is one
// setPlacement op.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "editor/state/change_signal.h"
#include "editor/state/window_text.h"
#include "editor/state/parts/placement_panel_rules.h"
#include "editor/state/parts/parts_state_view.h"

class QLabel;
class QLineEdit;

namespace dad {

class Button;
class LayerThumb;
class NumberStepper;
class Segment;

struct PlacementPanelHooks {
  std::function<void(const std::string& text, bool error)> notice;
  std::function<void(std::string_view message)> opError;
  std::function<bool()> insidePart;
  std::function<void(const std::string& layerId)> enter;
};

class PlacementPanel : public QWidget {
  Q_OBJECT

 public:
  PlacementPanel(PartsStateView state, WindowText text, PlacementPanelHooks hooks, QWidget* parent = nullptr);

  void setText(WindowText text);
  void sync();
  // The placement layer shown, "" while the active layer places nothing.
  const std::string& layerId() const { return layerId_; }

 protected:
  // The easing curves follow the look's text colour.
  void changeEvent(QEvent* event) override;

 private:
  void build();
  void paintEasingIcons();
  QLineEdit* offsetField(PlacementEdit::Kind kind);
  void commitOffset(QLineEdit* field, PlacementEdit::Kind kind);
  void edit(PlacementEdit edit);
  void startPath();
  void fit();
  void syncHeader();
  void syncFields();
  void syncPath();
  void syncTiming();
  std::string t(std::string_view key, const std::vector<std::string>& args = {}) const { return text_(key, args); }

  PartsStateView state_;
  WindowText text_;
  PlacementPanelHooks hooks_;
  ScopedConnection connection_;
  std::string layerId_;
  PlacementView view_;

  LayerThumb* thumb_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* detail_ = nullptr;
  Button* enter_ = nullptr;
  std::vector<std::pair<QLabel*, const char*>> labels_;
  NumberStepper* phase_ = nullptr;
  QWidget* repeat_ = nullptr;
  Segment* loop_ = nullptr;
  Segment* count_ = nullptr;
  NumberStepper* repeatCount_ = nullptr;
  QLineEdit* x_ = nullptr;
  QLineEdit* y_ = nullptr;
  Button* pathEdit_ = nullptr;
  Button* pathClear_ = nullptr;
  QWidget* easingRow_ = nullptr;
  QWidget* easing_ = nullptr;
  std::vector<std::pair<Segment*, std::string>> easings_;
  QLabel* duration_ = nullptr;
  Button* fit_ = nullptr;
  QLabel* cycles_ = nullptr;
};

}  // namespace dad
