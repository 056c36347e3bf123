#pragma once
// The status bar at the bottom of the window: the tool, the cursor cell, the colour
// under it, the canvas size, the selection, wrap and layer-order notes, the notice (or
// the standing hint), the current colour and the zoom.

#include <optional>
#include <string>

#include <QWidget>

#include "editor/state/window/window_notice.h"
#include "editor/state/window/status_bar_rules.h"
#include "editor/state/tools/tool_ids.h"
#include "editor/ui/icon_source.h"

class QLabel;

namespace dad {

struct StatusBarInput {
  ToolId tool = ToolId::Pen;
  std::optional<CursorCell> cursor;
  int width = 0;
  int height = 0;
  std::string currentColor;
  int zoomPercent = 100;
  std::optional<ColorUnder> under;
  std::optional<SelectionSize> selection;
  std::optional<std::string> tileMode;
  std::optional<int> orderFrame;  // 1-based
  std::string orderTitle;
  std::optional<NoticeState> notice;
  std::optional<std::string> hint;
};

class StatusBar : public QWidget {
  Q_OBJECT
 public:
  explicit StatusBar(IconSource icons = {}, QWidget* parent = nullptr);
  void show(const StatusBarInput& in);

  QLabel* noticeLabel() const { return notice_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void showToolIcon(ToolId tool);
  IconSource icons_;
  QLabel* toolIcon_;
  QLabel* tool_;
  QLabel* pos_;
  QWidget* underChip_;
  QLabel* under_;
  QLabel* size_;
  QLabel* sel_;
  QLabel* tile_;
  QLabel* order_;
  QLabel* notice_;
  QWidget* colorChip_;
  QLabel* colorName_;
  QLabel* colorText_;
  QLabel* zoom_;
  std::optional<StatusBarInput> shown_;  // what the labels hold now
};

}  // namespace dad
