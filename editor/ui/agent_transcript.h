#pragma once
// The agent chat's transcript: user bubbles with their image thumbnails, the
// assistant's text with a blinking caret while it writes, tool chips with their status
// mark and detail, notices, and the two captions under a finished edit. One list view
// draws every row through a delegate that measures wrapped text once per row and
// width. The view keeps its own row tops: a new or changed row lays out only itself and
// the rows below it (the list view's own layout goes over every row on each insert), so
// a long transcript takes a new line at the cost of a short one; a new width lays out
// all. Rows are exported to accessibility by the list view itself (a chip by its name).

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

  QRect visualRect(const QModelIndex& index) const override;
  QModelIndex indexAt(const QPoint& point) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  void doItemsLayout() override;

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void updateGeometries() override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles = {}) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  // Lays out the rows from `row` down (all of them at a new width) and updates what shows.
  void layoutFrom(int row);
  // The row at content height y, or -1.
  int rowAtY(int y) const;

  std::vector<int> tops_;  // each laid-out row's top, then the bottom of the last
  int laidWidth_ = -1;
  AgentTranscriptModel* model_ = nullptr;
  QTimer* blink_ = nullptr;
  std::size_t itemCount_ = 0;
  bool running_ = false;
  bool stickToEnd_ = true;
  bool caretOn_ = true;  // the blink's phase
  int remeasureFrom_ = -1;  // the first row a paint found a new height for, until laid out
};

}  // namespace dad
