#pragma once
// What the palette alone does not say, as a thin layer over the window's style that
// changes nothing else: Qt's own tool tips look like the rail's drawn ones (tooltip.h),
// the base colour in a 1 px palette(mid) edge with 2 px by 5 px of room inside it, and
// a scroll area's corner between its bars can take another colour than the window's.

#include <QPalette>

class QStyle;
class QWidget;

namespace dad {

// Takes the base style over.
QStyle* lookStyle(QStyle* base);

// The scroll area's corner between its bars in that role of its palette.
void setCornerRole(QWidget* scrollArea, QPalette::ColorRole role);

}  // namespace dad
