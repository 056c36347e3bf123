#pragma once
// The work area's side column: a slot on top for the palette panel, the splitter that
// sets the dock's height (dragging all the way down collapses it to its chips; a
// double-click resets it to 180 px), and the tabbed dock. It also keeps the dock tabs that float
// as windows over the work area, restoring them from the user's store and writing the
// list again after every change.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "editor/state/window/dock_rules.h"
#include "editor/state/window_text.h"
#include "editor/state/window/timeline_resize_rules.h"

namespace dad {

class PanelDock;
class FloatingPanelWindow;
class KeyValueStore;

inline constexpr int defaultDockHeight = kDefaultDockHeight;
inline constexpr int minDockHeight = kMinDockHeight;

class SidePanel : public QWidget {
  Q_OBJECT

 public:
  // Floating windows live in `floatHost` (the work area).
  SidePanel(WindowText text, KeyValueStore& store, QWidget* floatHost, QWidget* parent = nullptr);
  ~SidePanel() override;

  QWidget* topSlot() const { return top_; }
  PanelDock* dock() const { return dock_; }
  int dockHeight() const { return dockHeight_; }
  // Kept within the cap once laid out.
  void setDockHeight(int height);
  // Raises the dock towards the height within the same cap; never lowers it.
  void expandDock(int height);
  void setText(WindowText text);
  // Re-reads the dock's tabs and places the floating windows.
  void refresh();

  const PanelFloats& floats() const { return floats_; }
  FloatingPanelWindow* floatWindow(const std::string& key) const;
  void detach(const std::string& key);
  void dockBack(const std::string& key);

 protected:
  // The dock gives way in a short column rather than hold the window taller.
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The dock's height as the column's height allows.
  void applyDockHeight();
  // `restack` raises every window in stored order; otherwise only a new order does.
  void syncFloats(bool restack);
  void changed();

  WindowText text_;
  KeyValueStore& store_;
  QWidget* floatHost_;
  QWidget* top_ = nullptr;
  QWidget* topScroll_ = nullptr;
  QWidget* splitter_ = nullptr;
  PanelDock* dock_ = nullptr;
  int dockHeight_ = defaultDockHeight;
  PanelFloats floats_;
  std::map<std::string, FloatingPanelWindow*> windows_;
  std::vector<std::string> stacked_;  // the order the windows were last raised in
};

}  // namespace dad
