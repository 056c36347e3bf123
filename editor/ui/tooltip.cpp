/*
 * Wraps a child widget and watches its events to show or hide a separate tip window beside it.
 * Texts are stored on the wrapper, so they can be set before the window exists; tip() builds it on
 * first use and fillTip() copies them in.
 */
#include "editor/ui/tooltip.h"

#include <cmath>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include "editor/ui/accessible_role.h"
#include "editor/ui/theme/chrome.h"

namespace dad {

Tooltip::Tooltip(QWidget* child, TipSide side, QWidget* parent)
    : QWidget(parent), child_(child), side_(side) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(child);
  child->installEventFilter(this);
}

// The tip window has no parent that would delete it. If it was never built the pointer is null,
// and the delete does nothing.
Tooltip::~Tooltip() { delete tip_; }

QWidget* Tooltip::tip() {
  if (tip_) return tip_;
  // A window of its own, so it is drawn above everything and never takes the focus.
  tip_ = new QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
  tip_->setObjectName("tooltip");
  tip_->setContentsMargins(1, 1, 1, 1);
  setChrome(tip_, {QPalette::Base, EdgeAll, 0});
  tip_->setAttribute(Qt::WA_ShowWithoutActivating);
  tip_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleRole(tip_, QAccessible::ToolTip);
  auto* row = new QHBoxLayout(tip_);
  row->setContentsMargins(6, 3, 6, 3);
  label_ = new QLabel(tip_);
  kbd_ = new QLabel(tip_);
  kbd_->setObjectName("kbd");
  row->addWidget(label_);
  row->addWidget(kbd_);
  fillTip();
  return tip_;
}

void Tooltip::setText(const QString& label, const QString& kbd) {
  labelText_ = label;
  kbdText_ = kbd;
  if (tip_) fillTip();
}

void Tooltip::fillTip() {
  label_->setText(labelText_);
  kbd_->setText(kbdText_);
  // A hidden label takes no room in the row, so adjustSize() below shrinks the tip to the label
  // alone.
  kbd_->setVisible(!kbdText_.isEmpty());
  tip_->setAccessibleName(labelText_);
  tip_->adjustSize();
}

bool Tooltip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == child_) {
    switch (event->type()) {
      case QEvent::Enter:
      case QEvent::FocusIn:
        showTip();
        break;
      case QEvent::Leave:
      case QEvent::FocusOut:
      case QEvent::Hide:
      // After a press the tip stays away until the pointer enters again or the child regains
      // focus.
      case QEvent::MouseButtonPress:
        hideTip();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Tooltip::showTip() {
  if (labelText_.isEmpty()) return;
  tip();
  // The size must be settled first, since the position is worked out from the tip's width and
  // height.
  tip_->adjustSize();
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  const TipBox box{double(origin.x()), double(origin.y()), double(width()), double(height())};
  const TipPosition at = fixedTipPosition(side_, box, tip_->width(), tip_->height());
  tip_->move(static_cast<int>(std::lround(at.left)), static_cast<int>(std::lround(at.top)));
  tip_->show();
  tip_->raise();
}

void Tooltip::hideTip() {
  if (tip_) tip_->hide();
}

}  // namespace dad
