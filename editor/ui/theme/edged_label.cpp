#include "editor/ui/theme/edged_label.h"

#include <QEvent>

namespace dad {

EdgedLabel::EdgedLabel(Chrome chrome, QMargins room, QWidget* parent, Qt::WindowFlags flags) : QLabel(parent, flags) {
  const auto edge = [&](Edge e) { return chrome.edges & e ? 1 : 0; };
  setContentsMargins(room + QMargins(edge(EdgeLeft), edge(EdgeTop), edge(EdgeRight), edge(EdgeBottom)));
  setChrome(this, chrome);
  setIndent(xWidth() / 2);
}

int EdgedLabel::xWidth() const { return fontMetrics().horizontalAdvance(QLatin1Char('x')); }

// The indent counts once in the label's own size; a framed label counts a whole "x".
QSize EdgedLabel::sizeHint() const { return QLabel::sizeHint() + QSize(xWidth() - indent(), 0); }

QSize EdgedLabel::minimumSizeHint() const { return QLabel::minimumSizeHint() + QSize(xWidth() - indent(), 0); }

void EdgedLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) setIndent(xWidth() / 2);
  QLabel::changeEvent(event);
}

}  // namespace dad
