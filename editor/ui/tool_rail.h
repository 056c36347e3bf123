#pragma once
// The vertical strip at the left of the window from which the user picks a tool and
// toggles the pixel grid and onion skin. It shows the editing state's current tool and
// follows it; a pick goes to the frame's tool switch, or straight to the state.

#include <functional>
#include <vector>

#include <QPoint>
#include <QWidget>

#include "editor/state/change_signal.h"
#include "editor/state/tools/tool_rail_rules.h"
#include "editor/state/tools/tools_state_view.h"
#include "editor/strings/ui_text.h"
#include "editor/ui/icon_source.h"

class QVBoxLayout;

namespace dad {

class ToolButton;
class ToolGroup;
class Tooltip;

// A rail tool's icon in the given text colour: the gradient is drawn, the rest come
// from the icon set.
QIcon railToolIcon(const IconSource& icons, const RailTool& tool, const QColor& text, int size, double line);

class ToolRail : public QWidget {
  Q_OBJECT

 public:
  static constexpr int railWidth = 52;

  // The state must outlive the rail.
  ToolRail(ToolsStateView state, UiText text, ShortcutText shortcuts, IconSource icons,
           QWidget* parent = nullptr);

  // Where a picked tool goes; without one, to the state's setCurrentTool.
  void setOnToolChange(std::function<void(ToolId)> onToolChange);
  void setOnToggleGrid(std::function<void()> onToggle);
  void setOnToggleOnion(std::function<void()> onToggle);
  // Help is pressed; the point is the button's top right corner, on the screen.
  void setOnHelp(std::function<void(QPoint at)> onHelp);
  void setShowIsoShape(bool show);
  void setShowGrid(bool shown);
  void setShowOnion(bool on);
  // Looks every text, shortcut and icon up again (after a language or keymap change).
  void retranslate();

 private:
  struct Single {
    RailTool tool;
    ToolButton* button;
    Tooltip* tip;
  };
  struct Group {
    RailGroup group;
    ToolGroup* button;
  };
  struct Foot {
    RailFootItem item;
    ToolButton* button;
    Tooltip* tip;
  };

  void build();
  Single makeSingle(const RailTool& tool);
  void dressSingle(Single& single);
  void dressGroup(Group& group);
  void dressFoot(Foot& foot);
  void syncTool();
  void pick(ToolId tool);
  QString text(std::string_view key) const;
  QIcon toolIcon(const RailTool& tool) const;

  ToolsStateView state_;
  UiText text_;
  ShortcutText shortcuts_;
  IconSource icons_;
  std::function<void(ToolId)> onToolChange_;
  std::function<void()> onToggleGrid_;
  std::function<void()> onToggleOnion_;
  std::function<void(QPoint)> onHelp_;
  ScopedConnection connection_;
  QVBoxLayout* column_ = nullptr;
  std::vector<Single> singles_;
  std::vector<Group> groups_;
  std::vector<Foot> foot_;
  std::optional<Single> iso_;
  ToolId shownTool_ = ToolId::Pen;
};

}  // namespace dad
