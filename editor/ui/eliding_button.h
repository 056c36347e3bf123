#pragma once
// A tool button whose text gives way with an ellipsis when its row is narrower than the
// text, so a long name or label never holds a narrow column wider than it is. It asks
// for its whole text's width when there is room.

#include <QToolButton>

namespace dad {

class ElidingButton : public QToolButton {
 public:
  explicit ElidingButton(QWidget* parent = nullptr);
  // The text shown whole where it fits; the tool tip stays the caller's.
  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void elide();
  QString full_;
};

}  // namespace dad
