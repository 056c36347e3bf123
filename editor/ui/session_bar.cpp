/*
 * Stacks the editing bars in one column and fills them from the state of the running sessions.
 * Changes made here go through hooks_.changed, which the constructor wraps so that refresh() runs
 * first and the caller's own callback after it. The canvas-resize and layer-order drafts live in
 * resizeFlow_ and orderFlow_; the begin, move and drag methods edit them, and an application-wide
 * key filter applies or cancels them.
 */
#include "editor/ui/session_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "editor/ui/draft_bar.h"
#include "editor/ui/tween_bar.h"

namespace dad {

SessionBars::SessionBars(WarpStateView editing, ToolMemory& memory, SessionBarHooks hooks, CanvasResizeHooks resize,
                         FrameOrderHooks order, QWidget* parent)
    : QWidget(parent),
      editing_(editing),
      memory_(memory),
      hooks_(std::move(hooks)),
      resizeFlow_{std::move(resize), std::nullopt},
      orderFlow_{std::move(order), std::nullopt} {
  setObjectName("sessionBars");
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  warp_ = new TransformBar(this);
  column_->addWidget(warp_);
  wave_ = addBar("waveBar", "Wave bar");
  path_ = addBar("pathBar", "Path bar");
  resize_ = addBar("resizeBar", "Canvas resize bar");
  order_ = addBar("frameOrderBar", "Layer order bar");
  // The bars' own refresh follows each change they make.
  const std::function<void()> outer = hooks_.changed;
  // The caller's callback is copied into outer before being replaced; reading hooks_.changed
  // inside would make the lambda call itself without end.
  hooks_.changed = [this, outer] {
    refresh();
    if (outer) outer();
  };
  qApp->installEventFilter(this);
}

// Stops key filtering while the drafts it reads still exist.
SessionBars::~SessionBars() { qApp->removeEventFilter(this); }

TransformBar* SessionBars::addBar(const char* objectName, const char* accessibleName) {
  auto* bar = new TransformBar(this);
  bar->setObjectName(objectName);
  bar->setAccessibleName(accessibleName);
  column_->addWidget(bar);
  return bar;
}

// Index 1 is right after warp_, which the constructor adds first.
void SessionBars::placeUnderlayBar(QWidget* bar) { column_->insertWidget(1, bar); }

void SessionBars::changed() { hooks_.changed(); }

void SessionBars::refresh() {
  showWarpSession(*warp_, editing_, memory_, warpState_, hooks_);
  showWaveSession(*wave_, editing_, hooks_);
  showPathSession(*path_, editing_, hooks_);
  showCanvasResizeDraft(*resize_, resizeFlow_, hooks_);
  int frameIndex = 0;
  // Without a counting draft the index stays 0.
  if (const FrameOrderDraft* draft = frameOrderDraft(orderFlow_))
    frameIndex = frameIndexIn(orderFlow_.hooks.document().frames, draft->frameId);
  showFrameOrderDraft(*order_, orderFlow_, frameIndex, hooks_);
  // A draft that stopped counting (another tab, a resize elsewhere) is dropped.
  if (resizeFlow_.draft && !resizeDragShown()) resizeFlow_.draft.reset();
  if (orderFlow_.draft && !frameOrderEditing()) cancelFrameOrder(orderFlow_);
}

void SessionBars::beginCanvasResize() {
  // The dad:: is needed: the member of the same name hides the free function.
  dad::beginCanvasResize(resizeFlow_);
  changed();
}

std::optional<ResizeDraft> SessionBars::resizeFrame() const {
  const CanvasResizeDraft* draft = resizeDraft(resizeFlow_);
  if (!draft) return std::nullopt;
  return resizeFrameOf(*draft);
}

void SessionBars::moveResizeFrame(const ResizeDraft& frame) {
  // A move that arrives after the draft ended changes and announces nothing.
  if (!resizeDragShown()) return;
  updateCanvasResizeDraft(resizeFlow_, patchOf(frame));
  changed();
}

void SessionBars::beginFrameOrder(const std::string& frameId) {
  dad::beginFrameOrder(orderFlow_, frameId);
  changed();
}

bool SessionBars::dragFrameOrder(const std::string& layerId, int to, const std::vector<std::string>& ids) {
  const bool moved = dad::dragFrameOrder(orderFlow_, layerId, to, ids);
  if (moved) changed();
  return moved;
}

bool SessionBars::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* target = qobject_cast<QWidget*>(watched);
  // The filter sees the whole application's events, so keys for dialogs and other windows are left
  // alone.
  if (!target || target->window() != window()) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (!enter && key != Qt::Key_Escape) return false;
  // Resize goes first: with both drafts counting, one Enter applies only the resize.
  if (resizeDragShown()) {
    enter ? applyCanvasResize(resizeFlow_) : cancelCanvasResize(resizeFlow_);
  } else if (frameOrderEditing()) {
    enter ? applyFrameOrder(orderFlow_) : cancelFrameOrder(orderFlow_);
  } else {
    return false;
  }
  changed();
  return true;
}

}  // namespace dad
