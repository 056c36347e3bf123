#pragma once
// The properties of the current transform target, laid over the palette: position,
// size (with a lock on the aspect ratio) and rotation as numeric fields that take
// expressions. A free transform changes its corners; floating pixels and the armed move
// frame move by X and Y, and turn into a free transform for a new size or angle. A press
// inside the panel does not commit what is on the canvas.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include <QWidget>

#include "editor/state/change_signal.h"
#include "editor/state/selection/selection_state_view.h"
#include "editor/state/selection/transform_properties_panel_rules.h"
#include "editor/state/window_text.h"

class QLabel;
class QToolButton;

namespace dad {

class NumberField;

class TransformPropertiesPanel : public QWidget {
  Q_OBJECT

 public:
  // startTransform: the frame turns floating pixels or the armed frame into a free
  // transform; false when none started.
  TransformPropertiesPanel(SelectionStateView state, WindowText text, std::function<bool()> startTransform,
                           QWidget* parent = nullptr);

  void setText(WindowText text);
  void sync();
  // The target now, and its key for the properties switch.
  std::optional<TransformTarget> target();
  std::optional<std::string> targetKey();
  NumberField* field(TransformField f) const { return fields_[static_cast<std::size_t>(f)]; }
  QToolButton* lockButton() const { return lock_; }

 private:
  void commit(TransformField f, double value, bool continuous);
  void scrubStart();

  SelectionStateView state_;
  WindowText text_;
  std::function<bool()> startTransform_;
  ScopedConnection connection_;
  QLabel* title_ = nullptr;
  QToolButton* help_ = nullptr;
  std::array<QLabel*, 3> groups_{};
  std::array<NumberField*, 5> fields_{};
  QToolButton* lock_ = nullptr;
};

}  // namespace dad
