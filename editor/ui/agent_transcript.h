#pragma once
// The agent chat's transcript: user bubbles with their image thumbnails, the
// assistant's text with a blinking caret while it writes, tool chips with their status
// mark and detail, notices, and the two captions under a finished edit. One list view
// draws every row through a delegate that measures wrapped text once per row and
// width, so a long transcript takes a new line without laying out the others again.
// Rows are exported to accessibility by the list view itself (a chip by its name).

#include <cstdint>
#include <vector>

#include <QListView>

#include "editor/agent/conversation.h"
#include "editor/state/agent/agent_panel_rules.h"
#include "editor/state/window_text.h"

class QTimer;

namespace dad {

class AgentTranscriptModel;

class AgentTranscript : public QListView {
  Q_OBJECT

 public:
  // The roles of a row beside its shown and accessible text.
  enum Role {
    KindRole = Qt::UserRole + 1,  // TranscriptRowKind as an int
    StatusRole,                   // a chip's "running", "ok" or "error"
    DetailRole,                   // a chip's detail
    CaretRole,                    // the row ends with the running caret
  };

  explicit AgentTranscript(WindowText text, QWidget* parent = nullptr);

  void setText(WindowText text);
  // Shows the conversation and scrolls to its end when its items or running changed.
  void show(const Conversation& conv);

  // For tests: each row's stamp, renewed only when the row is built again.
  std::vector<std::uint64_t> rowStamps() const;
  // The row whose accessible text is `name`, or an invalid index.
  QModelIndex rowNamed(const QString& name) const;
  // The caret of the running turn shows.
  bool caretShown() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  AgentTranscriptModel* model_ = nullptr;
  QTimer* blink_ = nullptr;
  std::size_t itemCount_ = 0;
  bool running_ = false;
  bool stickToEnd_ = true;
  bool caretOn_ = true;  // the blink's phase
};

}  // namespace dad
