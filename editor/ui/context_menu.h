#pragma once
// The window's one context menu at a time: views open it with their rows at the
// pointer; it is placed inside the window, closes on a press outside, Escape (which
// nothing else then sees), a window resize, the application losing focus and after a
// choice, and each opener's close callback runs once. Opened with popup(), never with
// a nested event loop.

#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QPointer>

#include "editor/core/lifetime.h"
#include "editor/state/context_menu_item.h"
#include "editor/state/window/context_menu_rules.h"
#include "editor/ui/icon_source.h"

class QContextMenuEvent;
class QMenu;
class QMouseEvent;
class QWidget;

namespace dad {

// A custom row: its view is made for each menu that shows it, as a child of the menu.
// Clicking anywhere in it closes the menu after the view has taken the click.
struct WidgetMenuNode : ContextMenuNode {
  std::function<QWidget*(QWidget* parent)> make;
};
ContextMenuItem customMenuItem(std::function<QWidget*(QWidget* parent)> make);

struct ContextMenuOptions {
  std::function<void()> onClose;
  MenuAlign align = MenuAlign::Point;
};

class ContextMenuService : public QObject {
  Q_OBJECT

 public:
  // `window` is the window the menus stay inside.
  explicit ContextMenuService(QWidget* window, IconSource icons = {});
  ~ContextMenuService() override;

  // At a point in the window's coordinates. An open menu closes first (its callback
  // runs); with no rows nothing opens.
  void open(QPoint windowPos, std::vector<ContextMenuItem> items, ContextMenuOptions options = {});
  // At the event's pointer; the event is accepted, so no other view acts on it.
  void open(QContextMenuEvent* event, std::vector<ContextMenuItem> items, ContextMenuOptions options = {});
  void open(QMouseEvent* event, std::vector<ContextMenuItem> items, ContextMenuOptions options = {});
  void close();

  // The open menu, or null.
  QMenu* menu() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void addRow(QMenu* menu, const ContextMenuItem& item);
  void closeOnClicks(QWidget* view);
  void finish();

  QPointer<QWidget> window_;
  IconSource icons_;
  QPointer<QMenu> menu_;
  std::function<void()> onClose_;
  Lifetime opened_;  // of the menu open now
};

}  // namespace dad
