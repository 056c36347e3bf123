/*
 * Shows one part as a row with indent, thumbnail, name and detail line, and reports what the user
 * does to it through callbacks. setPart fills the row and can be called again for another part.
 * During a rename the field replaces both text lines; Enter, loss of focus and Escape all end it
 * through endRename, which tells the owner about a new name but leaves the title as it was until
 * the next setPart.
 */
#include "editor/ui/part_list_row.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/ui/layer_thumb.h"

namespace dad {

PartListRow::PartListRow(QWidget* parent) : QWidget(parent) {
  setObjectName("partRow");
  setFixedHeight(40);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(4, 2, 4, 2);
  line->setSpacing(4);
  indent_ = new QWidget(this);
  indent_->setFixedWidth(0);
  line->addWidget(indent_);
  thumb_ = new LayerThumb(32, this);
  line->addWidget(thumb_);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(0);
  title_ = new QLabel(this);
  detail_ = new QLabel(this);
  detail_->setObjectName("partDetail");
  texts->addWidget(title_);
  texts->addWidget(detail_);
  line->addLayout(texts, 1);
  field_ = new QLineEdit(this);
  field_->hide();
  field_->installEventFilter(this);
  line->addWidget(field_, 1);
  place_ = new QToolButton(this);
  place_->setAutoRaise(true);
  place_->setText("+");
  line->addWidget(place_);
  connect(place_, &QToolButton::clicked, this, [this] {
    if (onPlace) onPlace();
  });
  // editingFinished comes on Enter and when the field loses focus, so clicking elsewhere keeps the
  // typed name.
  connect(field_, &QLineEdit::editingFinished, this, [this] { endRename(true); });
}

void PartListRow::setPart(const PartRow& row, const std::string& detail, bool selected, const QString& placeText,
                       const QString& placeHint) {
  id_ = row.id;
  name_ = row.name;
  selected_ = selected;
  blocked_ = row.blockedReason.has_value();
  // 16 pixels a level: depth 2 indents by 32.
  indent_->setFixedWidth(16 * row.depth);
  thumb_->setImage(row.thumb, nullptr, CanvasSize{row.width, row.height});
  title_->setText(QString::fromStdString(row.name));
  detail_->setText(QString::fromStdString(detail));
  setAccessibleName(QString::fromStdString(row.name));
  setToolTip(blocked_ ? QString::fromStdString(*row.blockedReason) : QString());
  // A disabled widget gets no mouse events, so a blocked row cannot be chosen, activated or asked
  // for its menu. Its tooltip still shows and gives the reason.
  setEnabled(!blocked_);
  place_->setVisible(selected);
  place_->setEnabled(!blocked_);
  place_->setAccessibleName(placeText);
  place_->setToolTip(blocked_ ? QString::fromStdString(*row.blockedReason) : placeHint);
  update();
}

// The row owns the widget through its layout and deletes the one before it; null just removes that
// one. Pass a new widget, not the one already held.
void PartListRow::setTrailing(QWidget* widget) {
  delete trailing_;
  trailing_ = widget;
  if (widget) layout()->addWidget(widget);
}

void PartListRow::startRename(const QString& name, const QString& fieldName) {
  field_->setText(name);
  field_->setAccessibleName(fieldName);
  title_->hide();
  detail_->hide();
  field_->show();
  field_->setFocus();
  field_->selectAll();
}

void PartListRow::endRename(bool commit) {
  // Makes the ending happen once. Hiding the field takes its focus away, which can fire
  // editingFinished again, and after Escape that would otherwise commit the text just given up.
  if (!field_->isVisible()) return;
  const std::string text = field_->text().trimmed().toStdString();
  field_->hide();
  title_->show();
  detail_->show();
  // Blank and unchanged names are dropped; the text is trimmed, so "Wheel" with spaces around it
  // still equals "Wheel".
  if (commit && !text.empty() && text != name_ && onRename) onRename(text);
}

bool PartListRow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    endRename(false);
    return true;  // not passed on
  }
  return QWidget::eventFilter(watched, event);
}

// Reports on the press, so a double-click chooses the row before it activates it.
void PartListRow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onClick) onClick();
}

void PartListRow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onActivate) onActivate();
}

void PartListRow::contextMenuEvent(QContextMenuEvent* event) {
  if (onMenu) onMenu(mapTo(window(), event->pos()));
  event->accept();
}

void PartListRow::paintEvent(QPaintEvent*) {
  if (!selected_) return;
  QPainter p(this);
  QColor fill = palette().color(QPalette::Highlight);
  fill.setAlphaF(0.22f);
  p.fillRect(rect(), fill);
}

}  // namespace dad
