#pragma once
// A rail button that stands for a family of tools: it shows the member last used and
// opens a fly-out strip of all members. A press selects the shown member and opens the
// strip; dragging onto a member and releasing selects it, and a plain click leaves the
// strip open for a second click.

#include <functional>
#include <vector>

#include <QIcon>
#include <QPointer>
#include <QString>

#include "editor/state/tools/tool_rail_rules.h"
#include "editor/ui/tool_button.h"

class QFrame;

namespace dad {

class ToolGroup : public ToolButton {
  Q_OBJECT

 public:
  struct Member {
    RailTool tool;
    QString label;
    QString kbd;
    QIcon icon;
  };

  explicit ToolGroup(std::function<void(ToolId)> onToolChange, QWidget* parent = nullptr);
  ~ToolGroup() override;

  // The texts and icons, looked up by the rail; the shown member stays.
  void setContent(const QString& title, const QString& aria, std::vector<Member> members);
  void setCurrentTool(ToolId current);
  ToolId shownTool() const { return shown_; }

  // The open strip, or null.
  QFrame* strip() const;
  void closeStrip();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void openStrip();
  void choose(ToolId tool);
  std::optional<ToolId> memberAt(const QPointF& globalPos) const;
  void markHot(std::optional<ToolId> hot);
  void refresh();
  const Member* shownMember() const;

  std::function<void(ToolId)> onToolChange_;
  QString title_;
  QString aria_;
  std::vector<Member> members_;
  ToolId shown_ = ToolId::Pen;
  ToolId current_ = ToolId::Pen;
  bool pressed_ = false;
  StripPointer pointer_;
  QPointer<QFrame> strip_;
};

}  // namespace dad
