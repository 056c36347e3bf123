#pragma once
// A wrapper that shows a tip with a label and an optional shortcut beside whatever it
// wraps, while the pointer is over it or it has the focus. The tip is a window of its
// own, so it is always placed in screen coordinates from the wrapper's box.

#include <QPointer>
#include <QWidget>

#include "editor/state/window/tooltip_rules.h"

class QLabel;

namespace dad {

class Tooltip : public QWidget {
  Q_OBJECT

 public:
  // Takes the child into its layout.
  explicit Tooltip(QWidget* child, TipSide side = TipSide::Top, QWidget* parent = nullptr);
  ~Tooltip() override;

  void setText(const QString& label, const QString& kbd = {});
  const QString& label() const { return labelText_; }
  const QString& kbd() const { return kbdText_; }
  QWidget* child() const { return child_; }
  // The tip's own window, shown or not; built when first wanted, as most tips never show.
  QWidget* tip();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showTip();
  void hideTip();
  void fillTip();

  QWidget* child_;
  TipSide side_;
  QPointer<QWidget> tip_;
  QLabel* label_ = nullptr;
  QLabel* kbd_ = nullptr;
  QString labelText_, kbdText_;
};

}  // namespace dad
