/*
 * Presents a painted SwatchArea to assistive technology as a list whose items are not widgets. The
 * installed factory makes a SwatchList for an area; its child() creates a SwatchItem on first
 * request, registers it with QAccessible and remembers the id. Items read their data live from the
 * area by position. When the swatches change, swatchesChanged() drops the items and then announces
 * the reorder, so clients ask for new ones.
 */
#include "editor/ui/swatch_accessible.h"

#include <map>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include "editor/ui/swatch_area.h"

namespace dad {
namespace {

// Stands for a position and not for a particular colour. There is no QObject behind it, so
// object() is null and the list has to manage its lifetime.
class SwatchItem : public QAccessibleInterface {
 public:
  SwatchItem(SwatchArea* area, int n) : area_(area), n_(n) {}

  // Fails once the area is destroyed, which clears the QPointer, or once the list has shrunk to n_
  // swatches or fewer. The methods that read a swatch check this first; n_ is never negative
  // because child() rejects that.
  bool isValid() const override { return area_ && n_ < area_->swatchCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return area_ ? area_->window()->windowHandle() : nullptr; }
  QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation) const override {
    return {};
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(area_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    if (!isValid() || t != QAccessible::Name) return {};
    return QString::fromStdString(area_->swatch(n_).title);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect local = area_->swatchRect(n_);
    // Accessibility clients expect screen coordinates, while swatchRect() is relative to the area.
    return QRect(area_->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.selectable = true;
    state.selected = area_->swatch(n_).selected;
    state.active = area_->swatch(n_).current;
    return state;
  }

 private:
  QPointer<SwatchArea> area_;
  int n_;
};

class SwatchList : public QAccessibleWidget {
 public:
  explicit SwatchList(SwatchArea* area) : QAccessibleWidget(area, QAccessible::List) {}
  ~SwatchList() override { forget(); }

  int childCount() const override { return area()->swatchCount(); }
  QAccessibleInterface* child(int n) const override {
    if (n < 0 || n >= childCount()) return nullptr;
    // Cached so that repeated requests for a place return the same interface, which indexOfChild()
    // relies on when it compares pointers.
    auto found = items_.find(n);
    if (found == items_.end()) {
      auto* item = new SwatchItem(area(), n);
      found = items_.emplace(n, QAccessible::registerAccessibleInterface(item)).first;
    }
    return QAccessible::accessibleInterface(found->second);
  }
  // Searches only the items already handed out; an interface from elsewhere, or one since
  // forgotten, gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [n, id] : items_)
      if (QAccessible::accessibleInterface(id) == child) return n;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = area()->mapFromGlobal(QPoint(x, y));
    for (int n = 0; n < childCount(); ++n)
      if (area()->swatchRect(n).contains(local)) return child(n);
    return nullptr;
  }

  // The items name swatches by their place in the list, which a change may reorder.
  void forget() {
    // Registered interfaces belong to QAccessible's cache and have no QObject whose end would
    // remove them, so they are deleted by id here, also from the destructor.
    for (const auto& [n, id] : items_) QAccessible::deleteAccessibleInterface(id);
    items_.clear();
  }

 private:
  SwatchArea* area() const { return static_cast<SwatchArea*>(widget()); }
  // Mutable because child() is const in Qt's interface but fills the map on demand.
  mutable std::map<int, QAccessible::Id> items_;
};

// Returning null for other objects lets Qt go on to its other factories.
QAccessibleInterface* swatchFactory(const QString&, QObject* object) {
  auto* area = qobject_cast<SwatchArea*>(object);
  return area ? new SwatchList(area) : nullptr;
}

}  // namespace

void useSwatchAccessible() {
  // The static initialiser runs once per process, so each SwatchArea constructor can call this
  // without installing the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(swatchFactory);
    return true;
  }();
  (void)installed;
}

void swatchesChanged(QWidget* area) {
  if (!QAccessible::isActive()) return;
  // The items go before the event is sent, so a client that reacts to it at once does not get the
  // old ones.
  if (auto* list = dynamic_cast<SwatchList*>(QAccessible::queryAccessibleInterface(area))) list->forget();
  QAccessibleEvent event(area, QAccessible::ObjectReorder);
  QAccessible::updateAccessibility(&event);
}

}  // namespace dad
