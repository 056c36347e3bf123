/*
 * Joins the underlay frame, the path editor and the mesh editor to the editing state. The
 * constructor turns editor gestures into path and warp edits, and each state change runs sync,
 * which cancels drags whose session has ended and repaints when something shown differs. A pointer
 * event goes to one editor at most: the underlay frame while adjusting, else the path, else the
 * mesh. The underlays are asked from the source's callbacks at every use; the copy in shown_
 * serves only for comparison.
 */
#include "editor/canvas/overlay_editors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <utility>

#include "editor/state/warp/tween_session.h"
#include "editor/state/warp/warp_edits.h"
#include "editor/state/warp/warp_session_view.h"

namespace dad {
namespace {

UnderlayRect rectOf(const UnderlayView& v) { return {v.x, v.y, v.w, v.h}; }

// Two absent parts are equal, and an absent one never equals a present one. The image's rgba is
// compared last, once position and size agree.
bool samePart(const std::optional<PartUnderlay>& a, const std::optional<PartUnderlay>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return a->x == b->x && a->y == b->y && a->image.width == b->image.width && a->image.height == b->image.height &&
         a->image.rgba == b->image.rgba;
}

EdgeDirection directionOf(MeshEdge e) { return e.horizontal ? EdgeDirection::Horizontal : EdgeDirection::Vertical; }

}  // namespace

CanvasEditOverlays::CanvasEditOverlays(CanvasOverlaysView state, QWidget* viewport)
    : QObject(viewport), state_(state), viewport_(viewport) {
  stateConnection_ = state_.changed().connect([this] { sync(); });
  // The viewport's filter is for the context menu; the application's sees key presses whichever
  // widget has the focus.
  viewport_->installEventFilter(this);
  qApp->installEventFilter(this);

  path_.onAddPoint = [this](double x, double y) { addPathPoint(state_.tweenSessions(), x, y); };
  path_.onMovePoint = [this](int index, double x, double y) { movePathPoint(state_.tweenSessions(), index, x, y); };
  path_.onRemoveLast = [this] { removeLastPathPoint(state_.tweenSessions()); };

  // The checkpoint is armed when the gesture starts, not in the move callbacks, which run again
  // and again during a drag.
  mesh_.onGestureStart = [this] { state_.armWarpCheckpoint(); };
  mesh_.onMoveAnchors = [this](const std::vector<std::pair<int, Point>>& moves) {
    std::vector<AnchorMove> out;
    for (const auto& [index, at] : moves) out.push_back({index, at.x, at.y});
    moveMeshAnchors(state_.warpActions(), out);
  };
  mesh_.onMoveHandle = [this](MeshEdge edge, bool h1, double x, double y) {
    moveMeshHandle(state_.warpActions(), directionOf(edge), edge.index, h1 ? HandleEnd::H1 : HandleEnd::H2, x, y);
  };
  mesh_.onSplitEdge = [this](MeshEdge edge, double t) {
    splitMeshEdge(state_.warpActions(), directionOf(edge), edge.index, t);
  };
  mesh_.onDeleteLine = [this](MeshEdge edge) { deleteMeshLine(state_.warpActions(), directionOf(edge), edge.index); };
}

void CanvasEditOverlays::setSource(UnderlaySource source) {
  source_ = std::move(source);
  // The callbacks look up source_ when they fire, so a source set later takes over and one without
  // onRect or onDone is simply skipped.
  rectEditor_.onRect = [this](const UnderlayRect& r) {
    if (source_.onRect) source_.onRect(r);
  };
  rectEditor_.onDone = [this] {
    if (source_.onDone) source_.onDone();
  };
  sync();
}

std::optional<UnderlayView> CanvasEditOverlays::underlayView() const {
  return source_.view ? source_.view() : std::nullopt;
}

std::optional<PathOverlayInput> CanvasEditOverlays::pathInput() const {
  const auto& session = state_.tweenSessions().pathSession;
  if (!session) return std::nullopt;
  return PathOverlayInput{session->points, session->smooth, session->closed, session->easing, session->steps};
}

std::optional<MeshData> CanvasEditOverlays::meshData() const { return warpSessionView(state_.transform()).meshData; }

void CanvasEditOverlays::paintUnder(QPainter& p, const CanvasMapping& m) {
  if (source_.part)
    if (const auto part = source_.part()) painter_.paintPart(p, m, *part);
  if (const auto view = underlayView(); view && !view->above) painter_.paint(p, m, *view);
}

void CanvasEditOverlays::paintAbove(QPainter& p, const CanvasMapping& m) {
  if (const auto view = underlayView(); view && view->above) painter_.paint(p, m, *view);
}

// Paints in the reverse of the order in which pointer() asks the editors, so the one on top is
// also the one that gets the press.
void CanvasEditOverlays::paintEditors(QPainter& p, const CanvasMapping& m) {
  if (const auto mesh = meshData()) mesh_.paint(p, m, *mesh);
  if (const auto path = pathInput()) path_.paint(p, m, *path);
  // adjusting() holds only while underlayView() has a value, which is what makes the dereference
  // valid. The view is asked again here, so source_.view must answer the same within one call.
  if (adjusting()) rectEditor_.paint(p, m, rectOf(*underlayView()));
}

bool CanvasEditOverlays::pointer(QMouseEvent* event, const CanvasMapping& m) {
  bool taken = false;
  std::optional<Qt::CursorShape> cursor;
  if (adjusting()) {
    const UnderlayRect rect = rectOf(*underlayView());
    taken = rectEditor_.pointer(event, m, rect);
    if (taken) cursor = rectEditor_.cursorAt(event->position().x(), event->position().y(), m, rect);
  } else if (const auto path = pathInput()) {
    taken = path_.pointer(event, m, *path);
  } else if (const auto mesh = meshData()) {
    taken = mesh_.pointer(event, m, *mesh);
    // The copy cursor marks a hovered edge only; during a drag the viewport gets its own cursor
    // back.
    if (mesh_.hover() && !mesh_.dragging()) cursor = Qt::DragCopyCursor;
  }
  // Every right press rewrites the flag, so one that no editor took also clears a leftover from an
  // earlier press and lets its menu open.
  if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::RightButton) suppressMenu_ = taken;
  showCursor(cursor);
  if (mesh_.takeChange()) viewport_->update();
  return taken;
}

// The viewport's cursor is saved only at the first override; saving it again on the next move
// would store the override itself. Without a shape and with nothing saved the cursor is left
// alone, so one set elsewhere survives.
void CanvasEditOverlays::showCursor(std::optional<Qt::CursorShape> shape) {
  if (shape) {
    if (!savedCursor_) savedCursor_ = viewport_->cursor();
    viewport_->setCursor(*shape);
  } else if (savedCursor_) {
    viewport_->setCursor(*savedCursor_);
    savedCursor_.reset();
  }
}

void CanvasEditOverlays::sync() {
  Shown now;
  now.underlay = underlayView();
  now.adjusting = adjusting();
  if (source_.part) now.part = source_.part();
  now.path = pathInput();
  now.mesh = meshData();
  // A drag whose session is gone is cancelled before anything is compared or painted, so it cannot
  // go on editing what no longer exists.
  if (!now.adjusting && rectEditor_.dragging()) rectEditor_.cancel();
  if (!now.path && path_.dragging()) path_.cancel();
  if (!now.mesh && mesh_.dragging()) mesh_.cancel();
  if (now.mesh) mesh_.syncGrid(*now.mesh);
  // Must be worked out before shown_ takes over `now`, or the comparison would always find them
  // equal.
  const bool same = now.underlay == shown_.underlay && now.adjusting == shown_.adjusting &&
                    samePart(now.part, shown_.part) &&
                    now.path == shown_.path && now.mesh == shown_.mesh;
  // pointer() would restore the cursor only at the next mouse event, so the end of the last
  // session gives it back here.
  if (!now.adjusting && !now.path && !now.mesh) showCursor(std::nullopt);
  // Enter and Escape end adjusting before the window's keys see them: installed again,
  // this filter runs first.
  if (now.adjusting && !shown_.adjusting) qApp->installEventFilter(this);
  shown_ = std::move(now);
  if (!same) viewport_->update();
}

bool CanvasEditOverlays::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewport_ && event->type() == QEvent::ContextMenu) {
    // The path editor's right press and the adjusting shield open no menu.
    if (std::exchange(suppressMenu_, false)) return true;
  }
  if (event->type() == QEvent::KeyPress && adjusting()) {
    // An application filter also sees keys on their way through objects that are not widgets, such
    // as the native window; the cast passes over those. The window test leaves Enter and Escape in
    // a separate dialog to that dialog.
    auto* widget = qobject_cast<QWidget*>(watched);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (widget && widget->window() == viewport_->window() &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
      if (source_.onDone) source_.onDone();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace dad
