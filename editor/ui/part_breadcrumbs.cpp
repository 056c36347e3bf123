/*
 * Rebuilds a row of crumbs from scratch each time it is given a new list. A crumb with a level to
 * leave to becomes a button that reports that level through onLeave; one without becomes a plain
 * label.
 */
#include "editor/ui/part_breadcrumbs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "editor/ui/qt_text.h"

namespace dad {

PartBreadcrumbs::PartBreadcrumbs(QWidget* parent) : QWidget(parent) {
  setObjectName("partBreadcrumbs");
  setFixedHeight(30);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(8, 0, 8, 0);
  row_->setSpacing(4);
  hide();
}

void PartBreadcrumbs::setCrumbs(const std::vector<PartCrumb>& crumbs, const QString& hint, const QString& listName) {
  while (QLayoutItem* item = row_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Hidden now, since the deletion waits for the event loop. It has to wait: a click on one of
      // these buttons can lead back here through onLeave while the button is still emitting.
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  setAccessibleName(listName);
  auto add = [this](QWidget* w) {
    row_->addWidget(w);
    w->show();
  };
  for (std::size_t i = 0; i < crumbs.size(); ++i) {
    const PartCrumb& crumb = crumbs[i];
    if (i > 0) add(new QLabel("›", this));
    if (crumb.leaveTo) {
      auto* button = new QToolButton(this);
      button->setAutoRaise(true);
      // The first crumb goes without the diamond, and the accessible name leaves it out for all.
      button->setText((i > 0 ? "◇ " : "") + qs(crumb.label));
      button->setAccessibleName(qs(crumb.label));
      button->setToolTip(qs(crumb.tooltip));
      const std::size_t level = *crumb.leaveTo;
      connect(button, &QToolButton::clicked, this, [this, level] {
        if (onLeave) onLeave(level);
      });
      add(button);
    } else {
      auto* here = new QLabel("◇ " + qs(crumb.label), this);
      here->setAccessibleName(qs(crumb.label));
      add(here);
    }
  }
  row_->addStretch(1);
  add(new QLabel(hint, this));
  auto* key = new QLabel("Esc", this);
  key->setObjectName("keyLabel");
  add(key);
  setVisible(crumbs.size() > 1);
}

}  // namespace dad
