#pragma once
// The agent chat's transcript: user bubbles with their image thumbnails, the
// assistant's text with a blinking caret while it writes, tool chips with their status
// mark and detail, notices, and the two captions under a finished edit. Only rows whose
// item changed are rebuilt, so a long transcript takes a new line cheaply.

#include <vector>

#include <QScrollArea>

#include "editor/agent/conversation.h"
#include "editor/state/agent/agent_panel_rules.h"
#include "editor/state/window/window_text.h"

class QLabel;
class QTimer;
class QVBoxLayout;

namespace dad {

class AgentTranscript : public QScrollArea {
  Q_OBJECT

 public:
  explicit AgentTranscript(WindowText text, QWidget* parent = nullptr);

  void setText(WindowText text);
  // Shows the conversation and scrolls to its end when its items or running changed.
  void show(const Conversation& conv);
  // The row widgets in order, for tests.
  std::vector<QWidget*> rowWidgets() const;
  // The caret of the running turn, when one shows.
  QLabel* caret() const { return caret_; }

 private:
  struct Shown {
    TranscriptRow row;
    ConversationItem item;  // a copy of what the row shows; unused by captions and the empty bubble
    QWidget* widget = nullptr;
  };
  QWidget* buildRow(const TranscriptRow& row, const Conversation& conv);
  void placeCaret(QWidget* row);

  WindowText text_;
  QWidget* body_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
  std::vector<Shown> shown_;
  QLabel* caret_ = nullptr;
  QTimer* blink_ = nullptr;
  std::size_t itemCount_ = 0;
  bool running_ = false;
  bool stickToEnd_ = true;
};

}  // namespace dad
