#pragma once
// A strip of controls that keeps its natural width: in a narrow window it is cut off at
// its end (the wheel scrolls it sideways) rather than squeezing its buttons over each
// other or widening the window.

#include <QScrollArea>

namespace dad {

class ClippedRow : public QScrollArea {
 public:
  explicit ClippedRow(QWidget* content, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void keepNaturalWidth();
};

}  // namespace dad
