#pragma once
// The side column's tabbed dock: a row of chips, one per library tab present now, over
// the active tab's content. Panels are added once with their tab's key, title key and
// a source of their status (present, count, running dot); each refresh re-reads the
// sources. A panel may come as a builder instead, run the first time its tab is
// present, so tabs that never show cost the start nothing. A tab that appears becomes active; the active tab stays while it exists.
// A chip's context menu detaches the tab into a floating window; floating tabs are
// left out of the chips.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "editor/state/window/dock_rules.h"
#include "editor/state/window_text.h"

class QHBoxLayout;
class QStackedWidget;
class QToolButton;

namespace dad {

struct DockTabStatus {
  bool present = true;
  std::optional<int> count;
  bool dot = false;
};
using DockTabSource = std::function<DockTabStatus()>;
using DockPanelBuilder = std::function<QWidget*()>;

class PanelDock : public QWidget {
  Q_OBJECT

 public:
  explicit PanelDock(WindowText text, QWidget* parent = nullptr);

  // In the order the chips show. Without a source the tab is always present, uncounted.
  void addPanel(std::string id, std::string titleKey, QWidget* content, DockTabSource status = {});
  void addPanel(std::string id, std::string titleKey, DockPanelBuilder build, DockTabSource status);
  void refresh();
  void setText(WindowText text);

  const std::string& activeKey() const { return active_; }
  void activate(const std::string& id);
  // The tabs the chips show now, in order.
  std::vector<DockTab> tabs() const { return shown_; }
  // Null while a built-on-first-show panel has not shown yet.
  QWidget* content(const std::string& id) const;
  // Where panels are best built: one made elsewhere is restyled whole as it moves in.
  QWidget* contentParent() const;
  std::string label(const std::string& id) const;
  // Keys whose tab floats in a window of its own.
  void setFloating(std::vector<std::string> keys);
  bool present(const std::string& id) const;
  // Moves a tab's content out to a floating window, and back into the dock.
  QWidget* takeContent(const std::string& id);
  void returnContent(const std::string& id);

  // The chips and the active panel at its least height.
  int leastHeight() const;

  std::function<void(const std::string& id)> onActiveChanged;
  std::function<void(const std::string& id)> onDetach;

 private:
  struct Panel {
    std::string id;
    std::string titleKey;
    QWidget* content = nullptr;
    DockTabSource status;
    QToolButton* chip = nullptr;
    DockPanelBuilder build;
  };
  void addEntry(std::string id, std::string titleKey, QWidget* content, DockPanelBuilder build, DockTabSource status);
  const Panel* find(const std::string& id) const;
  void buildPresent();
  void openChipMenu(const std::string& id, QPoint global);

  WindowText text_;
  std::vector<Panel> panels_;
  std::vector<DockTab> shown_;
  std::vector<std::string> floating_;
  std::string active_;
  bool refreshed_ = false;
  QHBoxLayout* chips_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QWidget* empty_ = nullptr;
};

}  // namespace dad
