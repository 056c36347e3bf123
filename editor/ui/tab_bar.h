#pragma once
// The document tab bar: one chip per open tab with its glyph, title, unsaved dot and
// close button, then the new-tab button. A tab is selected on release; dragged 18 px
// up or down it detaches instead. Middle click closes; the context menu closes, saves,
// renames and detaches.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QPoint>
#include <QWidget>

#include "editor/state/window_text.h"

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace dad {

struct TabBarTab {
  std::string id;
  std::string title;
  bool dirty = false;
  bool untitled = false;  // no file path yet
  friend bool operator==(const TabBarTab&, const TabBarTab&) = default;
};

struct TabBarHandlers {
  std::function<void(const std::string& id)> onSelect;
  std::function<void(const std::string& id)> onClose;
  std::function<void(const std::string& id)> onCloseOthers;
  std::function<void(const std::string& id)> onCloseRight;
  std::function<void(const std::string& id)> onSave;
  std::function<void(const std::string& id, const std::string& name)> onRename;
  std::function<void()> onNew;
  std::function<void(const std::string& id, QPoint screenPoint)> onDetach;
};

// How far up or down a tab must be dragged before it detaches.
inline constexpr int kTabDetachDistance = 18;

class TabBar : public QWidget {
  Q_OBJECT
 public:
  explicit TabBar(QWidget* parent = nullptr);

  TabBarHandlers handlers;
  // shortcut: a command's first chord as shown, "" for none.
  void setTexts(WindowText text, std::function<std::string(std::string_view command)> shortcut);
  void setTabs(std::vector<TabBarTab> tabs, std::string activeId);
  void startRename(const std::string& id);

  const std::vector<TabBarTab>& tabs() const { return tabs_; }

 private:
  friend class TabChip;
  void rebuild();
  // The same tabs in the same order, none being renamed: each chip changes in place.
  bool updateChips();
  void openMenu(const std::string& id, QPoint screenPoint);
  void finishRename(const std::string& id, const std::string& text, bool commit);
  std::string text(std::string_view key, std::vector<std::string> args = {}) const;
  std::string withShortcut(std::string_view labelKey, std::string_view command) const;

  WindowText text_;
  std::function<std::string(std::string_view)> shortcut_;
  std::vector<TabBarTab> tabs_;
  std::string activeId_;
  std::string renamingId_;
  QHBoxLayout* row_ = nullptr;
  QToolButton* newButton_ = nullptr;
  std::vector<QWidget*> chips_;
};

}  // namespace dad
