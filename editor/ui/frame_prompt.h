#pragma once
// A stand-in for the shared modal overlay until it is in the tree: a translucent scrim
// over the frame with a centred panel of a title, a body and a row of buttons. Escape
// and a press on the scrim dismiss it. Never a nested event loop.

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

class QPushButton;

namespace dad::ui {

struct PromptButton {
  std::string label;
  std::string role;  // "", "danger" or "primary": a style property
  std::function<void()> onClick;
  bool initialFocus = false;
};

struct PromptContent {
  std::string title;
  std::string body;
  std::vector<std::string> list;  // one line each under the body
  std::vector<PromptButton> buttons;
  std::function<void()> onDismiss;
};

class FramePrompt : public QWidget {
  Q_OBJECT
 public:
  // Covers the parent and shows itself at once; deletes itself when closed.
  FramePrompt(QWidget* parent, PromptContent content);
  void closePrompt();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(class QMouseEvent* event) override;
  void paintEvent(class QPaintEvent* event) override;
  void keyPressEvent(class QKeyEvent* event) override;

 private:
  void dismiss();
  PromptContent content_;
  QWidget* panel_ = nullptr;
};

}  // namespace dad::ui
