/*
 * Shows at most one QMenu at a time for a window. The event overloads of open() turn the pointer
 * position into window coordinates and pass on to the point overload, which closes the current
 * menu, fills a new one row by row, places it and pops it up. When the menu hides, its aboutToHide
 * leads to finish(), which clears menu_ and runs the opener's callback. An event filter on the
 * window and on the custom rows supplies the remaining reasons to close.
 */
#include "editor/ui/context_menu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

namespace dad {

ContextMenuItem customMenuItem(std::function<QWidget*(QWidget* parent)> make) {
  auto node = std::make_shared<WidgetMenuNode>();
  node->make = std::move(make);
  return ContextMenuItem::custom(std::move(node));
}

ContextMenuService::ContextMenuService(QWidget* window, IconSource icons)
    : QObject(window), window_(window), icons_(std::move(icons)) {
  window->installEventFilter(this);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) close();
  });
}

// The menu is a child of the window, not of the service, so it has to be deleted here.
ContextMenuService::~ContextMenuService() {
  if (menu_) {
    onClose_ = nullptr;  // the opener may be gone already
    delete menu_;
  }
}

void ContextMenuService::open(QContextMenuEvent* event, std::vector<ContextMenuItem> items,
                              ContextMenuOptions options) {
  event->accept();
  open(window_->mapFromGlobal(event->globalPos()), std::move(items), std::move(options));
}

void ContextMenuService::open(QMouseEvent* event, std::vector<ContextMenuItem> items, ContextMenuOptions options) {
  event->accept();
  open(window_->mapFromGlobal(event->globalPosition().toPoint()), std::move(items), std::move(options));
}

void ContextMenuService::open(QPoint windowPos, std::vector<ContextMenuItem> items, ContextMenuOptions options) {
  // Comes before onClose_ is overwritten below, so the previous opener still gets its own
  // callback.
  close();
  if (items.empty() || !window_) return;
  auto* menu = new QMenu(window_);
  menu->setObjectName("contextMenu");
  // Pressing on the menu must not commit floating pixels on the canvas.
  menu->setProperty("commitShield", true);
  for (const auto& item : items) addRow(menu, item);
  onClose_ = std::move(options.onClose);
  menu_ = menu;
  opened_.renew();
  connect(menu, &QMenu::aboutToHide, this, [this, menu] {
    // A menu that is already finished or replaced may still hide; only the current one may run the
    // callback.
    if (menu == menu_) finish();
  });
  // Measured after the rows are in, as placement needs the full size.
  const QSize size = menu->sizeHint();
  const MenuSpot spot = placeContextMenu(windowPos.x(), windowPos.y(), size.width(), size.height(),
                                         window_->width(), window_->height(), options.align);
  menu->popup(window_->mapToGlobal(QPoint(spot.left, spot.top)));
}

void ContextMenuService::addRow(QMenu* menu, const ContextMenuItem& item) {
  switch (item.kind) {
    case ContextMenuItem::Kind::Separator:
      menu->addSeparator();
      return;
    case ContextMenuItem::Kind::Label: {
      auto* caption = new QLabel(QString::fromStdString(item.label), menu);
      caption->setObjectName("menuCaption");
      caption->setContentsMargins(10, 4, 10, 2);
      auto* action = new QWidgetAction(menu);
      action->setDefaultWidget(caption);
      // Disabled, so the caption cannot be chosen like an entry.
      action->setEnabled(false);
      menu->addAction(action);
      return;
    }
    case ContextMenuItem::Kind::Custom: {
      auto node = std::dynamic_pointer_cast<WidgetMenuNode>(item.node);
      // A node of another type, an empty maker or a null view leaves the row out without an error.
      if (!node || !node->make) return;
      QWidget* view = node->make(menu);
      if (!view) return;
      auto* action = new QWidgetAction(menu);
      action->setDefaultWidget(view);
      menu->addAction(action);
      closeOnClicks(view);
      return;
    }
    case ContextMenuItem::Kind::Entry:
      break;
  }
  // A single & would mark a mnemonic and vanish from the text: "R&D" becomes "R&&D", which the
  // menu draws as "R&D".
  QString text = QString::fromStdString(item.label).replace(QLatin1Char('&'), QLatin1String("&&"));
  // The shortcut is only shown: the keymap, not the menu, owns the keys.
  if (!item.kbd.empty()) text += QLatin1Char('\t') + QString::fromStdString(item.kbd);
  QAction* action = menu->addAction(iconFrom(icons_, item.icon), text);
  action->setEnabled(!item.disabled);
  action->setProperty("danger", item.danger);
  // Unset means a plain row; false still makes the row checkable, only unticked.
  if (item.checked) {
    action->setCheckable(true);
    action->setChecked(*item.checked);
  }
  // onSelect is copied because the items are gone once open() returns. Closing first means the
  // opener's onClose runs before the choice, and the choice may itself open a new menu.
  connect(action, &QAction::triggered, this, [this, onSelect = item.onSelect] {
    close();
    if (onSelect) onSelect();
  });
}

void ContextMenuService::closeOnClicks(QWidget* view) {
  view->installEventFilter(this);
  // A child that accepts the release keeps it from reaching the view, so each descendant is
  // watched too. Children added later are not.
  for (auto* child : view->findChildren<QWidget*>()) child->installEventFilter(this);
}

QMenu* ContextMenuService::menu() const { return menu_.data(); }

void ContextMenuService::close() {
  if (!menu_) return;
  menu_->hide();  // its aboutToHide finishes
  // A menu that was not visible hides without emitting aboutToHide, so it is finished here.
  if (menu_) finish();
}

void ContextMenuService::finish() {
  QMenu* menu = menu_;
  // The members are cleared before the callback runs, so the callback can call open() or close()
  // without meeting the old menu. The menu is deleted later because this can run inside one of its
  // own signals.
  menu_ = nullptr;
  auto onClose = std::move(onClose_);
  onClose_ = nullptr;
  if (menu) menu->deleteLater();
  if (onClose) onClose();
}

bool ContextMenuService::eventFilter(QObject* watched, QEvent* event) {
  if (!menu_) return false;
  if (watched == window_ && (event->type() == QEvent::Resize || event->type() == QEvent::WindowDeactivate)) {
    close();
  } else if (event->type() == QEvent::MouseButtonRelease && watched != window_) {
    // A click in a custom row: the view takes it first, then the menu closes.
    // Dropped when another menu has opened since.
    std::function<void()> closeLater = opened_.bind([this] { close(); });
    QMetaObject::invokeMethod(this, std::move(closeLater), Qt::QueuedConnection);
  }
  // Nothing is swallowed: the watched widgets still handle their events.
  return false;
}

}  // namespace dad
