#pragma once
// A modal box over a dimming scrim that covers the window: an overlay child of the
// window rather than a dialog window with its own event loop, so nothing runs nested
// while it is shown. Escape is taken before any widget sees it and dismisses every
// dialog shown; Return and Enter press the focused button, Space presses it or ticks
// the focused checkbox, as on every desktop dialog; a click on the scrim outside the
// box dismisses unless turned off. The owner closes the dialog in onDismiss (usually
// with deleteLater).

#include <functional>
#include <vector>

#include <QAccessible>
#include <QPointer>
#include <QWidget>

class QFrame;

namespace dad {

class ScrimDialog : public QWidget {
  Q_OBJECT

 public:
  enum class FooterLayout { Row, Stack };

  struct Props {
    QString title;                 // a text title, also the box's accessible name
    QWidget* titleView = nullptr;  // a view in place of the text: no name comes from it
    QWidget* icon = nullptr;       // shown before the title
    std::function<void()> onDismiss;
    int width = 420;
    bool dismissOnScrim = true;
    QAccessible::Role role = QAccessible::Dialog;  // AlertMessage for alert dialogs
    bool titleHidden = false;
    QWidget* body = nullptr;
    std::vector<QWidget*> footer;  // usually buttons
    FooterLayout footerLayout = FooterLayout::Row;
    QString className;  // an extra style class of the box
    // The window's own keys (its shortcuts, the tool keys) act while it shows: the
    // export, update, parts and terrain dialogs and the time-lapse panel. Keys typed
    // into its fields and Return or Space on its buttons stay its own.
    bool windowKeysPass = false;
  };

  // A child of `window`, covering it; call show() to put it up.
  ScrimDialog(QWidget* window, Props props);
  ~ScrimDialog() override;

  QFrame* box() const { return box_; }
  bool windowKeysPass() const { return props_.windowKeysPass; }
  // The dialogs shown at the moment, oldest first.
  static std::vector<ScrimDialog*> shownDialogs();
  // Those of them shown over `window`.
  static std::vector<ScrimDialog*> shownOver(const QWidget* window);
  // The widget lies in a dialog's box.
  static bool holds(const QWidget* widget);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class DialogKeys;
  void dismiss();
  bool outsideBox(const QPoint& pos) const;
  void moveFocus(bool forward);

  Props props_;
  QFrame* box_;
  bool pressedOnScrim_ = false;
  QPointer<QWidget> focusBefore_;
};

}  // namespace dad
