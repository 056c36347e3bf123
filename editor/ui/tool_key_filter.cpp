#include "editor/ui/tool_key_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "editor/ui/key_filter.h"
#include "editor/ui/key_input.h"

namespace dad {

ToolKeyFilter::ToolKeyFilter(QWidget* window, ToolKeys& keys, std::function<const ResolvedKeymap&()> keymap,
                             std::function<bool()> enabled, QObject* parent)
    : QObject(parent), window_(window), keys_(keys), keymap_(std::move(keymap)), enabled_(std::move(enabled)) {}

bool ToolKeyFilter::forWindow(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  return widget && window_ && widget->window() == window_->window();
}

bool ToolKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (type == QEvent::ApplicationDeactivate) {
    keys_.blur();
    return false;
  }
  if (type == QEvent::MouseButtonPress && forWindow(watched)) {
    keys_.pointerDown();
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  if (!forWindow(watched)) return false;
  // A key the receiver ignores climbs to its parents; count it once.
  auto* receiver = static_cast<QWidget*>(watched);
  // A later event may reuse the address of the one before it, which a press and its
  // release tell apart.
  const bool climbing = event == last_ && type == lastType_ && lastReceiver_ && lastReceiver_ != receiver &&
                        receiver->isAncestorOf(lastReceiver_);
  last_ = event;
  lastType_ = type;
  lastReceiver_ = receiver;
  if (climbing) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (isTextField(qobject_cast<QWidget*>(watched)) || isTextField(QApplication::focusWidget())) return false;
  // Space presses a focused button or ticks a checkbox.
  if (key->key() == Qt::Key_Space && type == QEvent::KeyPress && keepsSpace(QApplication::focusWidget())) return false;
  const KeyInput input = keyInputOf(*key);
  if (type == QEvent::KeyRelease) {
    if (!key->isAutoRepeat()) keys_.keyUp(input);
    return false;
  }
  if (enabled_ && !enabled_()) return false;
  return keys_.keyDown(input, keymap_());
}

}  // namespace dad
