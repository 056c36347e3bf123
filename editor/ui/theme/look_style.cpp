#include "editor/ui/theme/look_style.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

#include "editor/ui/theme/chrome.h"

namespace dad {

namespace {

constexpr int kPadX = 5, kPadY = 2;

bool isTip(const QWidget* widget) { return widget && widget->inherits("QTipLabel"); }

class LookStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_PanelTipLabel) return paintChrome(*painter, option->rect, option->palette, {QPalette::Base, EdgeAll, 0});
    if (element == PE_PanelScrollAreaCorner && widget && widget->backgroundRole() != QPalette::Window) {
      QStyleOption corner(*option);
      corner.palette.setBrush(QPalette::Window, option->palette.brush(widget->backgroundRole()));
      return QProxyStyle::drawPrimitive(element, &corner, painter, widget);
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  // The tip's label keeps its margin of one pixel more than this frame width.
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_ToolTipLabelFrameWidth) return 1 + kPadX;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
    if ((element == SE_ShapedFrameContents || element == SE_FrameContents) && isTip(widget))
      return option->rect.adjusted(1 + kPadX, 1 + kPadY, -1 - kPadX, -1 - kPadY);
    return QProxyStyle::subElementRect(element, option, widget);
  }
};

}  // namespace

QStyle* lookStyle(QStyle* base) { return new LookStyle(base); }

}  // namespace dad
