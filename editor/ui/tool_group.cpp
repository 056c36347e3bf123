/*
 * Runs the press, drag and release of a group button together with the strip it opens. A left
 * press reports the shown member and opens the strip; while the button is held, the mouse events
 * keep coming to the group, which looks up the member under the pointer itself, and the release
 * rules then select, close or keep open. choose() only reports: shown_ and current_ change when
 * the owner calls setCurrentTool(). The strip is a child of the window, and qApp is filtered for
 * as long as it is open.
 */
#include "editor/ui/tool_group.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "editor/ui/accessible_role.h"

namespace dad {
namespace {

constexpr const char* toolIdProperty = "toolId";
constexpr int stripGap = 6;

std::vector<RailTool> toolsOf(const std::vector<ToolGroup::Member>& members) {
  std::vector<RailTool> tools;
  for (const auto& member : members) tools.push_back(member.tool);
  return tools;
}

QString idText(ToolId tool) {
  const auto name = toolName(tool);
  return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// The member a strip button stands for.
std::optional<ToolId> toolOf(const QWidget* widget) {
  const QVariant id = widget->property(toolIdProperty);
  if (!id.isValid()) return std::nullopt;
  return toolNamed(id.toString().toStdString());
}

// Qt offers a key as ShortcutOverride before its KeyPress. Accepting the first keeps an Escape
// shortcut from firing, so the key press still arrives and can close the strip.
bool isEscape(QEvent* event) {
  return (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
         static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

}  // namespace

ToolGroup::ToolGroup(std::function<void(ToolId)> onToolChange, QWidget* parent)
    : ToolButton(parent), onToolChange_(std::move(onToolChange)) {}

// The strip belongs to the window, so it would outlive the button if it were not closed here.
ToolGroup::~ToolGroup() { closeStrip(); }

void ToolGroup::setContent(const QString& title, const QString& aria, std::vector<Member> members) {
  title_ = title;
  aria_ = aria;
  const bool firstTime = members_.empty();
  members_ = std::move(members);
  // Just the first filling picks a member; later calls keep shown_, and shownMember() falls back
  // to the front one if that id is gone.
  if (firstTime && !members_.empty()) shown_ = members_.front().tool.id;
  refresh();
}

void ToolGroup::setCurrentTool(ToolId current) {
  current_ = current;
  shown_ = dad::shownMember(toolsOf(members_), shown_, current);
  refresh();
}

const ToolGroup::Member* ToolGroup::shownMember() const {
  for (const auto& member : members_)
    if (member.tool.id == shown_) return &member;
  return members_.empty() ? nullptr : &members_.front();
}

void ToolGroup::refresh() {
  const Member* shown = shownMember();
  if (!shown) return;
  std::vector<MemberText> texts;
  for (const auto& member : members_) texts.push_back({member.label.toStdString(), member.kbd.toStdString()});
  const QString name = QString::fromStdString(
      groupButtonName(title_.toStdString(), {shown->label.toStdString(), shown->kbd.toStdString()}, texts));
  setLabel(name);
  setIcon(shown->icon);
  setActive(groupHolds(toolsOf(members_), current_));
  if (strip_) {
    for (auto* button : strip_->findChildren<ToolButton*>()) button->setActive(toolOf(button) == current_);
  }
}

QFrame* ToolGroup::strip() const { return strip_.data(); }

void ToolGroup::openStrip() {
  if (strip_) return;
  QWidget* host = window();
  auto* strip = new QFrame(host);
  strip->setObjectName("toolStrip");
  strip->setFrameShape(QFrame::StyledPanel);
  strip->setAccessibleName(aria_);
  setAccessibleRole(strip, QAccessible::PopupMenu);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(3, 3, 3, 3);
  row->setSpacing(2);
  for (const auto& member : members_) {
    auto* button = new ToolButton(strip);
    button->setProperty(toolIdProperty, idText(member.tool.id));
    button->setIcon(member.icon);
    button->setIconSize(iconSize());
    button->setKbd(member.kbd);
    button->setLabel(QString::fromStdString(labelWithShortcut(member.label.toStdString(), member.kbd.toStdString())),
                     false);
    button->setActive(member.tool.id == current_);
    const ToolId id = member.tool.id;
    connect(button, &ToolButton::clicked, this, [this, id] {
      choose(id);
      closeStrip();
    });
    row->addWidget(button);
  }
  strip->adjustSize();
  // Level with the button's top and stripGap to its right: for a button 28 px wide the strip
  // starts 34 px from the button's left edge.
  strip->move(mapTo(host, QPoint(width() + stripGap, 0)));
  strip->show();
  strip->raise();
  strip_ = strip;
  qApp->installEventFilter(this);
}

void ToolGroup::closeStrip() {
  if (!strip_) return;
  qApp->removeEventFilter(this);
  QFrame* strip = strip_;
  // Cleared before hide(), so that a nested closeStrip() returns at once. Deletion waits for the
  // event loop because the call may come from the click of a strip button.
  strip_ = nullptr;
  pointer_ = {};
  strip->hide();
  strip->deleteLater();
}

void ToolGroup::choose(ToolId tool) {
  if (onToolChange_) onToolChange_(tool);
}

std::optional<ToolId> ToolGroup::memberAt(const QPointF& globalPos) const {
  if (!strip_) return std::nullopt;
  // The widget under the point, walked up to the strip button that carries the id.
  for (QWidget* widget = strip_->childAt(strip_->mapFromGlobal(globalPos.toPoint())); widget && widget != strip_;
       widget = widget->parentWidget()) {
    if (auto tool = toolOf(widget)) return tool;
  }
  return std::nullopt;
}

void ToolGroup::markHot(std::optional<ToolId> hot) {
  if (!strip_) return;
  for (auto* button : strip_->findChildren<ToolButton*>()) {
    const bool isHot = hot && toolOf(button) == hot;
    if (button->property("hot").toBool() == isHot) continue;
    button->setProperty("hot", isHot);
    button->setDown(isHot);
  }
}

void ToolGroup::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return ToolButton::mousePressEvent(event);
  event->accept();
  pressed_ = true;
  pointer_ = {};
  // Reported before the strip is built: if the owner answers at once with setCurrentTool(), the
  // strip's buttons are marked from the new current_.
  choose(shown_);
  openStrip();
}

void ToolGroup::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return ToolButton::mouseMoveEvent(event);
  // The pressed group holds the mouse during a drag, so strip buttons get no moves of their own
  // and have to be found by global position.
  const auto over = memberAt(event->globalPosition());
  stripPointerMoved(pointer_, over);
  markHot(over);
}

void ToolGroup::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_ || event->button() != Qt::LeftButton) return ToolButton::mouseReleaseEvent(event);
  pressed_ = false;
  const auto over = memberAt(event->globalPosition());
  markHot(std::nullopt);
  switch (stripPointerReleased(pointer_, over)) {
    // Select must come only with a member under the pointer, as `over` is dereferenced unchecked.
    case StripRelease::Select:
      choose(*over);
      closeStrip();
      break;
    case StripRelease::Close:
      closeStrip();
      break;
    case StripRelease::KeepOpen:
      break;
  }
}

void ToolGroup::keyPressEvent(QKeyEvent* event) {
  // The keyboard opens the strip as a press would, for a member to be chosen by Tab.
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    choose(shown_);
    openStrip();
    return;
  }
  ToolButton::keyPressEvent(event);
}

void ToolGroup::paintEvent(QPaintEvent* event) {
  ToolButton::paintEvent(event);
  // The corner marker that tells a group from a single tool.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette().color(QPalette::ButtonText));
  const QPointF corner(width() - 4, height() - 4);
  // A right-angled triangle with legs of 4 px. On a 32 by 32 button its points are (28, 28), (24,
  // 28) and (28, 24).
  painter.drawPolygon(QPolygonF{corner, corner - QPointF(4, 0), corner - QPointF(0, 4)});
}

bool ToolGroup::eventFilter(QObject* watched, QEvent* event) {
  if (!strip_) return false;
  if (isEscape(event)) {
    event->accept();
    if (event->type() == QEvent::KeyPress) closeStrip();
    return true;
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* widget = qobject_cast<QWidget*>(watched);
      // A press on the group itself does not count as outside: mousePressEvent() handles it, and
      // openStrip() keeps the strip already there. The native window object also sees presses but
      // is no QWidget, so the cast skips it.
      if (widget && widget != this && widget != strip_ && !strip_->isAncestorOf(widget)) closeStrip();
      break;
    }
    case QEvent::WindowDeactivate:
    case QEvent::Resize:
      // The strip is placed once, on opening, so a resize could leave it away from its button.
      if (watched == window()) closeStrip();
      break;
    case QEvent::Wheel:
      closeStrip();
      break;
    default:
      break;
  }
  // The event goes on to its receiver, so one press outside both closes the strip and does its
  // usual work.
  return false;
}

}  // namespace dad
