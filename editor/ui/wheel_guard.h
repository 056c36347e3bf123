#pragma once
// Inside a scroll area that guards the wheel, a slider, spin box or drop-down takes the
// wheel only while it has the focus: otherwise the wheel scrolls the area, so scrolling
// a column past a control never changes its value.

class QAbstractScrollArea;

namespace dad {

void guardWheelIn(QAbstractScrollArea* area);

}  // namespace dad
