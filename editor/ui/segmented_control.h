#pragma once
// A row of segment buttons announced as one group; each segment shows its active
// state as its checked (pressed) state and the style property `active`.

#include <QWidget>

#include "editor/ui/tool_button.h"

class QHBoxLayout;

namespace dad {

class Segment : public ToolButton {
  Q_OBJECT

 public:
  // `iconSegment` is a segment that shows an icon rather than a text.
  explicit Segment(bool iconSegment = false, QWidget* parent = nullptr);
};

class SegmentedControl : public QWidget {
  Q_OBJECT

 public:
  explicit SegmentedControl(QWidget* parent = nullptr);
  // The control takes the segment; answers it for wiring.
  Segment* addSegment(Segment* segment);

 private:
  QHBoxLayout* row_;
};

}  // namespace dad
