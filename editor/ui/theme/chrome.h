#pragma once
// The window's chrome without a style sheet (a style sheet sends every widget through
// Qt's slow style-sheet style): a fill in one palette role and 1 px edges in
// palette(mid), painted behind a widget's own content. The colours are read from the
// palette as it paints, so a theme switch restyles it.

#include <QColor>
#include <QPalette>
#include <QRectF>

class QPainter;
class QWidget;

namespace dad {

enum Edge : unsigned { EdgeTop = 1, EdgeRight = 2, EdgeBottom = 4, EdgeLeft = 8, EdgeAll = 15 };

struct Chrome {
  QPalette::ColorRole fill = QPalette::NoRole;
  unsigned edges = 0;  // Edge bits, drawn in palette(mid)
  int radius = 0;      // rounds the fill and a full box of edges (rounded: all or none)
};

// The text colour of warnings and errors, the same in every theme.
inline const QColor kErrorText{0xd9, 0x44, 0x3f};

// Paints the chrome over rect.
void paintChrome(QPainter& painter, const QRectF& rect, const QPalette& palette, const Chrome& chrome);

// The widget paints the chrome behind its own painting and its children from now on
// (its contents margins are the caller's). Set again, it replaces the one before.
void setChrome(QWidget* widget, Chrome chrome);

// The widget's text in the colour; an invalid colour gives it the palette's again.
void useTextColor(QWidget* widget, const QColor& color);

// The widget's text in the error colour, or back in the palette's.
void showAsError(QWidget* widget, bool error);

// The widget's font at weight 600, its size and family still inherited.
void useDemiBold(QWidget* widget);

}  // namespace dad
