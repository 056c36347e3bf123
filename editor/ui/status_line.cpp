/*
 * A label whose show() takes the texts to display, with a notice winning over the standing
 * message.
 */
#include "editor/ui/status_line.h"

#include <QStyle>

namespace dad::ui {

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
  setObjectName("statusLine");
  setAccessibleName("Status");
  setFixedHeight(24);
  setContentsMargins(8, 0, 8, 0);
}

void StatusLine::show(const std::optional<NoticeState>& notice, const std::optional<std::string>& standing) {
  const bool error = notice && notice->kind == NoticeKind::Error;
  const std::string text = notice ? notice->text : standing.value_or("");
  setText(QString::fromStdString(text));
  setAccessibleDescription(QString::fromStdString(text));
  // Qt does not apply property selectors of a style sheet again by itself, hence unpolish and
  // polish; the comparison keeps that cost to real changes of kind.
  if (property("kind").toString() != (error ? "error" : "info")) {
    setProperty("kind", error ? "error" : "info");
    style()->unpolish(this);
    style()->polish(this);
  }
}

}  // namespace dad::ui
