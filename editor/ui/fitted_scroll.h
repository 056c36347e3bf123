#pragma once
// A scroll area that asks for its content's whole size, so it takes no room from a box
// that has enough, and scrolls only when the box around it is held shorter (a dialog or
// popover kept inside a small window). Its sliders and fields take the wheel only
// while they have the focus, and whatever takes the focus scrolls into view.

#include <QScrollArea>

namespace dad {

class FittedScroll : public QScrollArea {
 public:
  explicit FittedScroll(QWidget* content, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace dad
