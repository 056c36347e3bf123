/*
 * Keeps one row widget for each part and brings them all up to date whenever the rows, texts or
 * selection change. Clicks and keys go out through the callbacks, and a new selection shows once
 * the owner answers with setSelected. Widgets are matched to parts by position, so a widget may
 * stand for a different part after an update.
 */
#include "editor/ui/part_list.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/ui/part_list_row.h"

namespace dad {

PartList::PartList(QWidget* parent) : QWidget(parent) {
  setObjectName("partList");
  setFocusPolicy(Qt::StrongFocus);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addStretch(1);
}

void PartList::setTexts(Texts texts) {
  texts_ = std::move(texts);
  setAccessibleName(texts_.list);
  showRows();
}

void PartList::setRows(std::vector<PartRow> rows, std::vector<std::string> details, bool placeButton) {
  rows_ = std::move(rows);
  details_ = std::move(details);
  // Keeps the two lists the same length for showRows: 3 rows with 1 detail get 2 empty lines, and
  // surplus details are dropped.
  details_.resize(rows_.size());
  placeButton_ = placeButton;
  showRows();
}

void PartList::setSelected(const std::optional<std::string>& id) {
  if (id == selected_) return;
  selected_ = id;
  showRows();
}

const PartRow* PartList::row(const std::string& id) const {
  auto it = std::find_if(rows_.begin(), rows_.end(), [&](const PartRow& r) { return r.id == id; });
  return it == rows_.end() ? nullptr : &*it;
}

PartListRow* PartList::rowFor(const std::string& id) const {
  for (PartListRow* w : widgets_)
    if (w->id() == id) return w;
  return nullptr;
}

void PartList::startRename(const std::string& id) {
  const PartRow* r = row(id);
  if (PartListRow* w = rowFor(id); w && r) w->startRename(QString::fromStdString(r->name), texts_.renameField);
}

// Drops or adds widgets at the end until there is one per row, then refills them all, callbacks
// included, because a reused widget would otherwise report its former part's id.
void PartList::showRows() {
  while (widgets_.size() > rows_.size()) {
    PartListRow* gone = widgets_.back();
    widgets_.pop_back();
    layout_->removeWidget(gone);
    gone->hide();
    gone->deleteLater();
  }
  while (widgets_.size() < rows_.size()) {
    auto* w = new PartListRow(this);
    // Inserting at the count of row widgets keeps the constructor's stretch last, so the rows stay
    // packed at the top.
    layout_->insertWidget(static_cast<int>(widgets_.size()), w);
    w->show();
    widgets_.push_back(w);
  }
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const PartRow& r = rows_[i];
    PartListRow* w = widgets_[i];
    const bool selected = selected_ == r.id;
    w->setPart(r, details_[i], selected, texts_.place, texts_.placeHint);
    // Must follow setPart, which shows the button on any selected row and knows nothing of
    // placeButton_.
    w->placeButton()->setVisible(placeButton_ && selected);
    const std::string id = r.id;
    w->onClick = [this, id] {
      setFocus(Qt::MouseFocusReason);
      if (onChoose) onChoose(id);
    };
    w->onActivate = [this, id] { activate(id); };
    w->onPlace = [this, id] {
      if (onPlace) onPlace(id);
    };
    w->onMenu = [this, id](QPoint at) {
      if (onMenu) onMenu(id, at);
    };
    w->onRename = [this, id](const std::string& name) {
      if (onRename) onRename(id, name);
    };
  }
}

// Double-click and Enter both come through here, so a blocked part is turned away for either.
void PartList::activate(const std::string& id) {
  const PartRow* r = row(id);
  if (r && !r->blockedReason && onActivate) onActivate(id);
}

void PartList::keyPressEvent(QKeyEvent* event) {
  // Keys that a focused line edit passes up are not list commands: Up or Down during a rename must
  // not move the selection.
  if (qobject_cast<QLineEdit*>(QApplication::focusWidget())) return QWidget::keyPressEvent(event);
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (auto next = stepPartSelection(rows_, selected_, event->key() == Qt::Key_Down); next && onChoose) {
        setFocus(Qt::OtherFocusReason);
        onChoose(*next);
      }
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (selected_) activate(*selected_);
      return;
    default: QWidget::keyPressEvent(event);
  }
}

}  // namespace dad
