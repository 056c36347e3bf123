/*
 * Sets up segment buttons and the row that joins them edge to edge, without margins or spacing.
 */
#include "editor/ui/segmented_control.h"

#include <QHBoxLayout>

#include "editor/ui/accessible_role.h"

namespace dad {

Segment::Segment(bool iconSegment, QWidget* parent) : ToolButton(parent) {
  setIconOnly(iconSegment);
  // A dynamic property, which a style sheet can select on.
  setProperty("segment", true);
  setToolButtonStyle(iconSegment ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
}

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent), row_(new QHBoxLayout(this)) {
  setAccessibleRole(this, QAccessible::Grouping);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(0);
}

Segment* SegmentedControl::addSegment(Segment* segment) {
  // Adding to the layout makes the segment a child of this control, which then deletes it.
  row_->addWidget(segment);
  return segment;
}

}  // namespace dad
