#pragma once
// A box over the window beside the control that opened it. It stays inside the window
// (the part given to scroll() scrolls when the window is short) and closes on a press
// outside it and its control, on Escape (which goes no further) and when the window
// changes size.

#include <functional>

#include <QFrame>
#include <QPointer>

class QScrollArea;

namespace dad {

class Popover : public QFrame {
  Q_OBJECT
 public:
  // onClose hides and deletes it, usually through the owner's own bookkeeping.
  Popover(QWidget* window, QWidget* anchor, std::function<void()> onClose);
  ~Popover() override;

  // Wraps a widget of the box's content in an area that scrolls when the box is short.
  static QScrollArea* scroll(QWidget* content);
  // Sizes and places the box by its control; called once the content is in.
  void place();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void dismiss();
  bool inside(QWidget* widget) const;

  QPointer<QWidget> anchor_;
  std::function<void()> onClose_;
  bool closing_ = false;
};

}  // namespace dad
