#pragma once
// The tool keys of the window: an event filter for qApp that feeds the window's key
// presses and releases (not those typed into a text field, nor Space on a focused
// button), its pointer presses and the loss of focus to the tool-key state.

#include <functional>

#include <QEvent>
#include <QObject>
#include <QPointer>

#include "editor/formats/keymap/resolved_keymap.h"
#include "editor/state/window/tool_keys.h"

class QWidget;

namespace dad {

class ToolKeyFilter : public QObject {
  Q_OBJECT

 public:
  ToolKeyFilter(QWidget* window, ToolKeys& keys, std::function<const ResolvedKeymap&()> keymap,
                std::function<bool()> enabled, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool forWindow(QObject* watched) const;

  QPointer<QWidget> window_;
  ToolKeys& keys_;
  std::function<const ResolvedKeymap&()> keymap_;
  std::function<bool()> enabled_;
  const QEvent* last_ = nullptr;
  QEvent::Type lastType_ = QEvent::None;
  QPointer<QWidget> lastReceiver_;
};

}  // namespace dad
