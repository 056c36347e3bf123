#include "editor/ui/scrim_dialog.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/ui/accessible_role.h"
#include "editor/ui/fitted_scroll.h"
#include "editor/ui/theme/chrome.h"

namespace dad {

namespace {
constexpr int kScrimInset = 16;  // the least room between the box and the window's edge

// Return, or Enter on the keypad, without a modifier.
bool isPlainReturn(const QKeyEvent* key) {
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  return enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A button Return presses: a push or tool button, not a checkbox or radio button.
QAbstractButton* pressedByReturn(QObject* receiver) {
  auto* button = qobject_cast<QAbstractButton*>(receiver);
  if (!button || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) return nullptr;
  return button->isEnabled() && ScrimDialog::holds(button) ? button : nullptr;
}
}  // namespace

// The application-wide key filter of the shown dialogs: Escape dismisses every one
// of them before any widget or shortcut sees it, Tab keeps the focus inside the
// newest box, and Return on a focused button presses it (a button outside a QDialog
// ignores Return by itself). Space is the focused button's own.
class DialogKeys : public QObject {
 public:
  static DialogKeys& instance() {
    static auto* keys = new DialogKeys;
    return *keys;
  }
  std::vector<QPointer<ScrimDialog>> shown;

  void add(ScrimDialog* dialog) {
    if (shown.empty()) qApp->installEventFilter(this);
    shown.emplace_back(dialog);
  }
  void remove(ScrimDialog* dialog) {
    std::erase_if(shown, [dialog](const auto& d) { return !d || d == dialog; });
    if (shown.empty()) qApp->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    // An open pop-up above the dialog (a menu, a combo box's list) takes its keys first.
    if (QApplication::activePopupWidget()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      key->accept();
      if (event->type() == QEvent::KeyPress) {
        const auto dialogs = shown;
        for (const auto& dialog : dialogs)
          if (dialog) dialog->dismiss();
      }
      return true;
    }
    if (isPlainReturn(key)) {
      if (QAbstractButton* button = pressedByReturn(watched)) {
        key->accept();
        if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) button->click();
        return true;
      }
    }
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && event->type() == QEvent::KeyPress && !shown.empty() && shown.back()) {
      shown.back()->moveFocus(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
    return false;
  }
};

ScrimDialog::ScrimDialog(QWidget* window, Props props)
    : QWidget(window), props_(std::move(props)), box_(new QFrame(this)) {
  setObjectName("scrim");
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
  window->installEventFilter(this);
  setGeometry(window->rect());
  box_->setMaximumHeight(std::max(0, height() - 2 * kScrimInset));

  box_->setObjectName("dialogBox");
  box_->setFrameShape(QFrame::StyledPanel);
  box_->setAutoFillBackground(true);
  box_->setFixedWidth(props_.width);
  box_->setProperty("modal", true);
  box_->setProperty("class", props_.className.isEmpty() ? QStringLiteral("dialog")
                                                       : QStringLiteral("dialog ") + props_.className);
  setAccessibleRole(box_, props_.role);
  if (props_.titleView == nullptr) box_->setAccessibleName(props_.title);

  auto* column = new QVBoxLayout(box_);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(12);
  if (!props_.titleHidden) {
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    if (props_.icon) heading->addWidget(props_.icon);
    if (props_.titleView) {
      heading->addWidget(props_.titleView, 1);
    } else {
      auto* title = new QLabel(props_.title, box_);
      title->setObjectName("dialogTitle");
      useDemiBold(title);
      title->setWordWrap(true);
      heading->addWidget(title, 1);
    }
    column->addLayout(heading);
  }
  // In a short window the body scrolls and the title and the buttons stay in sight.
  if (props_.body) column->addWidget(new FittedScroll(props_.body, box_), 1);
  if (!props_.footer.empty()) {
    QBoxLayout* footer = nullptr;
    if (props_.footerLayout == FooterLayout::Row) {
      footer = new QHBoxLayout;
      footer->addStretch(1);
    } else {
      footer = new QVBoxLayout;
    }
    footer->setSpacing(8);
    for (auto* widget : props_.footer) footer->addWidget(widget);
    column->addLayout(footer);
  }

  // Centred between stretches rather than by alignment: an aligned item is asked its
  // height for the whole window's width, which wraps the text into too few lines.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(box_);
  row->addStretch(1);
  auto* centre = new QVBoxLayout(this);
  centre->addStretch(1);
  centre->addLayout(row);
  centre->addStretch(1);
}

ScrimDialog::~ScrimDialog() { DialogKeys::instance().remove(this); }

std::vector<ScrimDialog*> ScrimDialog::shownDialogs() {
  std::vector<ScrimDialog*> out;
  for (const auto& dialog : DialogKeys::instance().shown)
    if (dialog) out.push_back(dialog);
  return out;
}

std::vector<ScrimDialog*> ScrimDialog::shownOver(const QWidget* window) {
  std::vector<ScrimDialog*> out;
  for (ScrimDialog* dialog : shownDialogs())
    if (dialog->isVisible() && window && dialog->window() == window->window()) out.push_back(dialog);
  return out;
}

bool ScrimDialog::holds(const QWidget* widget) {
  for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
    if (qobject_cast<const ScrimDialog*>(w)) return true;
  return false;
}

void ScrimDialog::dismiss() {
  if (props_.onDismiss) props_.onDismiss();
}

bool ScrimDialog::outsideBox(const QPoint& pos) const { return !box_->geometry().contains(pos); }

void ScrimDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(20, 20, 26, 110));
}

void ScrimDialog::mousePressEvent(QMouseEvent* event) {
  // Presses inside the box that no widget took arrive here too; only the scrim counts.
  pressedOnScrim_ = outsideBox(event->position().toPoint());
  event->accept();
}

void ScrimDialog::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressedOnScrim_ && outsideBox(event->position().toPoint());
  pressedOnScrim_ = false;
  event->accept();
  if (click && props_.dismissOnScrim) dismiss();
}

void ScrimDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  raise();
  DialogKeys::instance().add(this);
  focusBefore_ = QApplication::focusWidget();
  // The first field or button of the box takes the focus, else the box itself.
  box_->setFocusPolicy(Qt::StrongFocus);
  box_->setFocus(Qt::OtherFocusReason);
  moveFocus(true);
}

void ScrimDialog::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  DialogKeys::instance().remove(this);
  if (focusBefore_ && focusBefore_->isVisible()) focusBefore_->setFocus(Qt::OtherFocusReason);
}

void ScrimDialog::moveFocus(bool forward) {
  std::vector<QWidget*> chain;
  for (QWidget* w = box_->nextInFocusChain(); w && w != box_; w = w->nextInFocusChain())
    if (box_->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(box_) && w->isEnabled())
      chain.push_back(w);
  if (chain.empty()) return;
  const auto at = std::find(chain.begin(), chain.end(), QApplication::focusWidget());
  std::size_t next = 0;
  if (at != chain.end()) {
    const auto i = static_cast<std::size_t>(at - chain.begin());
    next = forward ? (i + 1) % chain.size() : (i + chain.size() - 1) % chain.size();
  } else if (!forward) {
    next = chain.size() - 1;
  }
  chain[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool ScrimDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    box_->setMaximumHeight(std::max(0, height() - 2 * kScrimInset));
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace dad
