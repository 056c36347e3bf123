/*
 * Wraps a base style and overrides only a few drawing and measuring calls, passing everything else
 * through. Tool tips get their panel from the chrome painter and their room from two measuring
 * overrides that must agree with each other. Scroll area corners and menu entries are recoloured
 * by handing the base style a copy of the option with a changed palette, chosen by dynamic
 * properties on the widget or action.
 */
#include "editor/ui/theme/look_style.h"

#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

#include "editor/ui/theme/chrome.h"

namespace dad {

namespace {

// Room inside the tip's 1 px edge, shared by the frame metric and the contents rectangle.
constexpr int kPadX = 5, kPadY = 2;
constexpr const char* kCornerRole = "dadCornerRole";

bool isTip(const QWidget* widget) { return widget && widget->inherits("QTipLabel"); }

class LookStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_PanelTipLabel) return paintChrome(*painter, option->rect, option->palette, {QPalette::Base, EdgeAll, 0});
    // Without the property the corner falls through to the base style, so only scroll areas given
    // a role change.
    if (element == PE_PanelScrollAreaCorner && widget && widget->property(kCornerRole).isValid()) {
      QStyleOption corner(*option);
      const auto role = static_cast<QPalette::ColorRole>(widget->property(kCornerRole).toInt());
      corner.palette.setBrush(QPalette::Window, option->palette.brush(role));
      return QProxyStyle::drawPrimitive(element, &corner, painter, widget);
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  // A menu entry marked "danger" (deleting, discarding) is written in the error colour.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (element == CE_MenuItem && menu && option->state.testFlag(State_Enabled)) {
      // The style option does not carry its action, so the action is found by the middle of the
      // entry's rectangle.
      const QAction* action = menu->actionAt(option->rect.center());
      const auto* entry = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
      if (entry && action && action->property("danger").toBool()) {
        QStyleOptionMenuItem item(*entry);
        // All three text roles are set, so the entry turns red whichever of them the base style
        // writes with. Disabled entries never get here and keep their usual colour.
        for (const auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
          item.palette.setColor(role, kErrorText);
        return QProxyStyle::drawControl(element, &item, painter, widget);
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

  // The tip's label keeps its margin of one pixel more than this frame width.
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_ToolTipLabelFrameWidth) return 1 + kPadX;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
    // A tip 100 by 30 px leaves contents of 88 by 24, starting 6 px in and 3 px down.
    if ((element == SE_ShapedFrameContents || element == SE_FrameContents) && isTip(widget))
      return option->rect.adjusted(1 + kPadX, 1 + kPadY, -1 - kPadX, -1 - kPadY);
    return QProxyStyle::subElementRect(element, option, widget);
  }
};

}  // namespace

QStyle* lookStyle(QStyle* base) { return new LookStyle(base); }

// The role is stored rather than its colour, and looked up at each painting, so the corner follows
// later palette changes.
void setCornerRole(QWidget* scrollArea, QPalette::ColorRole role) { scrollArea->setProperty(kCornerRole, static_cast<int>(role)); }

}  // namespace dad
