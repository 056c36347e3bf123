#pragma once
// The top of the panel column: the palette, or the properties of the current target
// laid over it, with a two-button switch between them while there is a target. The
// palette button leaves the target's properties until another target comes.

#include <functional>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "editor/state/change_signal.h"
#include "editor/state/window_text.h"
#include "editor/state/parts/parts_state_view.h"

class QScrollArea;

namespace dad {

class PlacementPanel;
class Segment;
class TransformPropertiesPanel;

class PropertiesSwitch : public QWidget {
  Q_OBJECT

 public:
  // Takes both panels into its own layout.
  PropertiesSwitch(PartsStateView state, WindowText text, QWidget* palette, PlacementPanel* placement,
                   QWidget* parent = nullptr);
  // The placement panel is built, as a child of the given parent, when a placement is
  // first active.
  PropertiesSwitch(PartsStateView state, WindowText text, QWidget* palette,
                   std::function<PlacementPanel*(QWidget* parent)> buildPlacement, QWidget* parent = nullptr);

  void setText(WindowText text);
  void sync();
  // A transform target's properties take the place of the placement's.
  void setTransformPanel(TransformPropertiesPanel* panel);
  Segment* paletteButton() const { return paletteButton_; }
  Segment* propertiesButton() const { return propertiesButton_; }

 private:
  void placePlacement();

  PartsStateView state_;
  WindowText text_;
  // The frame may take either down before the switch.
  QPointer<QWidget> palette_;
  QPointer<PlacementPanel> placement_;
  std::function<PlacementPanel*(QWidget* parent)> buildPlacement_;
  QPointer<TransformPropertiesPanel> transform_;
  ScopedConnection connection_;
  QWidget* bar_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  Segment* paletteButton_ = nullptr;
  Segment* propertiesButton_ = nullptr;
  std::optional<std::string> target_;
  std::optional<std::string> dismissed_;
};

}  // namespace dad
