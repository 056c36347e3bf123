/*
 * Shows the document scaled on a scrollable stage and turns mouse, wheel, pinch and key events
 * into tool gestures. A pointer event may be taken by the resize frame, the pointerFilter of the
 * overlays or a middle-button pan before it reaches input_; updateAfterPointer then repaints what
 * the gesture touched. State signals run through stateChanged, which compares the state with the
 * shown values kept from earlier painting to repaint as little as it can. The mapping is computed
 * afresh from document size, zoom, margin and scroll bars, so updateRanges has to follow a change
 * of size, zoom or margin. Presses elsewhere in the window and the gesture keys arrive through a
 * filter on the application.
 */
#include "editor/canvas/main_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollBar>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include "editor/canvas/canvas_context_menu.h"
#include "editor/canvas/canvas_cursors.h"
#include "editor/canvas/canvas_gestures.h"
#include "editor/canvas/cell_outline.h"
#include "editor/canvas/iso_preview.h"
#include "editor/canvas/overlay_editors.h"
#include "editor/canvas/overlay_layer.h"
#include "editor/canvas/overlay_transform.h"
#include "editor/canvas/size_badge_view.h"
#include "editor/canvas/stage_ground.h"
#include "editor/canvas/usage_highlight.h"
#include "editor/core/colour/color.h"
#include "editor/core/raster/brush.h"
#include "editor/core/raster/iso_line.h"
#include "editor/core/raster/shape_raster.h"
#include "editor/core/raster/wrap_mode.h"
#include "editor/formats/settings/settings_schema.h"
#include "editor/state/canvas/zoom.h"
#include "editor/state/canvas/canvas_cursor.h"
#include "editor/state/canvas/canvas_wiring.h"
#include "editor/state/editing_state.h"
#include "editor/state/palette/color_usage.h"
#include "editor/state/timeline/frame_actions.h"
#include "editor/state/window/window_tools.h"
#include "editor/state/tools/pen_stroke.h"
#include "editor/state/selection/selection_cells.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/selection/slice_editing.h"
#include "editor/state/tools/draw_preview.h"
#include "editor/state/tools/symmetry_centre_drag.h"
#include "editor/state/tools/tool_brushes.h"
#include "editor/state/warp/warp_session.h"
#include "editor/state/warp/warp_session_view.h"
#include "editor/ui/accessible_role.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/theme/look_style.h"

namespace dad {

namespace {

const QColor kInk(0x14, 0x14, 0x1a);
const QColor kAccent(0x5e, 0x78, 0xb4);
const QColor kFloatAnts(0xe8, 0xc2, 0x4a);
const QColor kRed(0xd6, 0x58, 0x4e);

QColor colorOf(std::string_view text) {
  const Rgba c = unpackRgba(parseColor(text));
  return QColor(c.r, c.g, c.b, c.a);
}

// A missing source or a value that is not a string gives the fallback. Either text then passes
// through resolveAutoColor with its key, so a fallback of "auto" is resolved just like a stored
// one.
std::string settingText(const SettingsSource& settings, std::string_view key, std::string_view fallback) {
  const Json value = settings ? settings(key) : Json();
  const std::string text = value.is_string() ? value.get<std::string>() : std::string(fallback);
  return resolveAutoColor(key, text);
}

// A fractional number is cut to its whole part, so 8.7 reads as 8. The range is left to the
// caller, which clamps where it needs to.
int settingInt(const SettingsSource& settings, std::string_view key, int fallback) {
  const Json value = settings ? settings(key) : Json();
  return value.is_number() ? value.get<int>() : fallback;
}

// The values are positional and must stand in the order of PointerMods' fields. On macOS Qt by
// default reports the Command key as ControlModifier and the Control key as MetaModifier.
PointerMods modsOf(Qt::KeyboardModifiers m) {
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::AltModifier), m.testFlag(Qt::MetaModifier),
          m.testFlag(Qt::ControlModifier)};
}

// Other buttons, such as back and forward, give nothing, and the callers drop their events.
std::optional<PointerButton> buttonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return PointerButton::Primary;
    case Qt::RightButton: return PointerButton::Secondary;
    case Qt::MiddleButton: return PointerButton::Middle;
    default: return std::nullopt;
  }
}

// Keys that come out as Other are left alone by eventFilter. Return and the keypad's Enter count
// as one key.
GestureKey gestureKeyOf(int key) {
  switch (key) {
    case Qt::Key_Escape: return GestureKey::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return GestureKey::Enter;
    case Qt::Key_Backspace: return GestureKey::Backspace;
    case Qt::Key_Shift: return GestureKey::Shift;
    case Qt::Key_Alt: return GestureKey::Alt;
    default: return GestureKey::Other;
  }
}

// A preview's RGBA bytes of the canvas size as an image to scale like the composite.
QImage previewImage(const PreviewPixels& rgba, int width, int height) {
  // Four bytes per pixel: a 16 by 16 canvas needs exactly 1024. Another size gives a null image,
  // which drawCells skips. The casts come before the products so that these are not computed in
  // int.
  if (width <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return {};
  // The first QImage merely borrows the bytes of `rgba`; the conversion gives the result pixels of
  // its own, so it may outlive the preview.
  return QImage(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888)
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

// The callables handed to input_ and playback_ capture `this` and read members that the body makes
// later. Only showIsoGuide tests for its object; the colour pick dereferences toolMemory_ and so
// must not run before the body has created it.
MainCanvas::MainCanvas(EditingState& state, SettingsSource settings, Scheduler scheduler, QWidget* parent)
    : QAbstractScrollArea(parent),
      state_(state),
      settings_(std::move(settings)),
      scheduler_(std::move(scheduler)),
      input_(canvasReadsFor(
                 state, settings_, [this] { return mapping(); }, [this] { return isoSnap_; },
                 [this] { return overlays_ && overlays_->showIsoGuide && overlays_->showIsoGuide(); }),
             [this] {
               // The default callbacks come first and are then partly replaced. The owner's hooks
               // are tested at the time of the call, so they can be set after construction.
               CanvasCallbacks c = canvasCallbacksFor(state_, [this](const std::optional<std::string>& color) {
                 if (onPickColor) onPickColor(color);
                 else pickColor(state_, *toolMemory_, color);
               });
               c.onTextStamp = [this](int x, int y) { stampTextBox(x, y); };
               c.onIsoRatioUnsupported = [this] {
                 if (onIsoRatioUnsupported) onIsoRatioUnsupported();
               };
               c.onIsoStageChange = [this](std::optional<IsoStage> stage) {
                 viewport()->update();
                 if (onIsoStageChange) onIsoStageChange(stage);
               };
               return c;
             }()),
      playback_(scheduler_, PlaybackSource{
                                [this] { return static_cast<int>(state_.snapshot()->frames.size()); },
                                [this] {
                                  const auto& frames = state_.snapshot()->frames;
                                  for (std::size_t i = 0; i < frames.size(); ++i)
                                    if (frames[i].id == state_.activeFrameId()) return static_cast<int>(i);
                                  // An active frame that is not in the snapshot counts as the
                                  // first one.
                                  return 0;
                                },
                                [this](int i) -> std::optional<double> {
                                  const auto& frames = state_.snapshot()->frames;
                                  // The index is checked against the present snapshot, as frames
                                  // may have been removed since it was chosen.
                                  if (i < 0 || i >= static_cast<int>(frames.size())) return std::nullopt;
                                  return frames[static_cast<std::size_t>(i)].durationMs;
                                },
                                [this]() -> std::optional<FrameRange> {
                                  // A loop that ends past the last frame is ignored: with 5
                                  // frames, 2 to 4 holds and 2 to 5 does not. loopRange_ itself is
                                  // kept, so it applies again once there are enough frames.
                                  const int count = static_cast<int>(state_.snapshot()->frames.size());
                                  if (!loopRange_ || loopRange_->end >= count) return std::nullopt;
                                  return loopRange_;
                                },
                                [this]() -> std::string {
                                  // The direction comes from the first tag that spans exactly the
                                  // loop; a tag that merely overlaps it is passed over and
                                  // playback runs forward.
                                  if (!loopRange_) return "forward";
                                  for (const TagView& tag : state_.snapshot()->tags)
                                    if (tag.from == loopRange_->start && tag.to == loopRange_->end)
                                      return tag.direction;
                                  return "forward";
                                },
                                [this](int i) {
                                  const auto& frames = state_.snapshot()->frames;
                                  if (i >= 0 && i < static_cast<int>(frames.size()))
                                    setActiveFrame(state_.frameActions(), frames[static_cast<std::size_t>(i)].id);
                                }}) {
  setObjectName("stage");
  // The stage's ground, around the canvas and between the scroll bars, is the alternate base.
  setCornerRole(this, QPalette::AlternateBase);
  // The floating windows on the stage are its children in the accessibility tree too: a
  // scroll area's own interface lists only its view and bars.
  setAccessibleRole(this, QAccessible::Client);
  setAccessibleName("Canvas");
  setFrameShape(QFrame::NoFrame);
  setMinimumSize(64, 64);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves would arrive only while a button is down, and the hovered cell, brush
  // outline and cursor would stand still.
  viewport()->setMouseTracking(true);
  // Qt then no longer clears the viewport before a paint, so paintEvent has to cover the exposed
  // area itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Noted before the signals are connected, so the first state change is not taken for a change of
  // tool.
  lastTool_ = static_cast<int>(state_.currentTool());
  toolMemory_ = std::make_unique<ToolMemory>();
  noteCurrentTool(*toolMemory_, state_.currentTool());
  stateConnection_ = state_.changed().connect([this] { stateChanged(); });
  canvasConnection_ = state_.canvasChanged().connect([this] { stateChanged(); });
  // A filter on the application sees the events of other windows too; the handlers therefore
  // compare window() before they act. The destructor takes the filter out again.
  qApp->installEventFilter(this);
  textEdit_ = new QLineEdit(viewport());
  textEdit_->setAccessibleName("Text");
  textEdit_->hide();
  // textEdited is sent for the user's edits and not for setText, so filling the box from code does
  // not come back as a draft.
  connect(textEdit_, &QLineEdit::textEdited, this, [this](const QString& text) { editTextDraft(text.toStdString()); });
  // The box is read and stamped before closeTextBox ends it; afterwards there would be no position
  // to stamp at.
  connect(textEdit_, &QLineEdit::returnPressed, this, [this] {
    if (const auto box = input_.textBox()) stampTextBox(box->x, box->y);
    input_.closeTextBox();
    syncTextBox();
  });
  // The overlays must exist before updateCursor, because cursorName asks them about a running
  // centre drag even when no pointer position is known.
  installOverlays();
  updateCursor();
}

void MainCanvas::commitOnOutsidePress(QWidget* target) {
  const SelectionState& sel = state_.selectionState();
  const bool transformArmed = warpSessionView(state_.transform()).transformCorners.has_value();
  // With nothing floating, armed or being transformed there is nothing to commit, which is the
  // usual case for a press.
  if (!sel.floating && !sel.moveArmed && !transformArmed) return;
  // A press in a modal dialog belongs to the dialog and must not commit the work behind it.
  if (QApplication::activeModalWidget()) return;
  // The stage itself and the panels marked as shields keep what is in motion.
  for (QWidget* w = target; w; w = w->parentWidget())
    if (w == this || w->property("commitShield").toBool()) return;
  endArmed(true);
}

// Ends one thing per call, in the order transform, floating pixels, armed move. With `floating`
// false, floating pixels stay as they are, and the armed move behind them is not disarmed either,
// since the branches exclude each other.
void MainCanvas::endArmed(bool floating) {
  const SelectionState& sel = state_.selectionState();
  if (warpSessionView(state_.transform()).transformCorners.has_value()) {
    // An owner that sets onCommitTransform takes over the whole commit; the built-in one runs only
    // without it.
    if (onCommitTransform) onCommitTransform();
    else (void)commitTransform(state_.warpActions());
  } else if (sel.floating) {
    if (floating) state_.editSelection([](SelectionEdits& e) { commitFloating(e); });
  } else if (sel.moveArmed) {
    state_.editSelection([](SelectionEdits& e) { disarmMoveTarget(e); });
  }
}

// A press anywhere else in the window: the gestures that follow the pointer there
// commit or cancel, and what is in motion is committed unless a shield took the press.
void MainCanvas::pressOutside(QObject* watched, QMouseEvent* event) {
  // The application filter also sees objects that are not widgets, such as native windows, and for
  // those the cast gives null.
  auto* target = qobject_cast<QWidget*>(watched);
  // A press the receiver ignores climbs to its parents and comes by again; taking it
  // twice changes nothing, as each step ends what it finds.
  if (!target || !isVisible() || target->window() != window()) return;
  // Only the left button commits what is in motion. This comes before the test for the canvas
  // below, since commitOnOutsidePress finds the canvas as a shield by itself.
  if (event->button() == Qt::LeftButton) commitOnOutsidePress(target);
  // Presses on the canvas and on widgets over it end here; those meant for a tool reach input_
  // through mousePressEvent.
  if (target == this || target == viewport() || viewport()->isAncestorOf(target)) return;
  if (const auto button = buttonOf(event->button())) {
    const bool busy = input_.busy();
    input_.pressOutside(*button);
    // The hovered cell passed is the current one, so a hover change is not reported; what triggers
    // a full repaint is a change of busy or a preview still running.
    updateAfterPointer(input_.hovered(), busy);
  }
}

void MainCanvas::installOverlays() {
  overlays_ = std::make_unique<CanvasOverlayLayer>(state_, settings_);
  overlays_->moveFrameActivate = [this] {
    // The owner's hook decides alone when it is set, and its result tells whether the frame was
    // activated. The fallback uses toolMemory_, which has to exist by then.
    return onMoveFrameActivate ? onMoveFrameActivate() : transformFromMoveFrame(state_, *toolMemory_);
  };
  overlays_->moveGestureRunning = [this] { return input_.pendingMove() || input_.floatingDrag(); };
  overlays_->showSlices = [this] {  // View > Slices
    const Json on = settings_ ? settings_("slice.overlay") : Json();
    return on.is_boolean() && on.get<bool>();
  };
  edits_ = new CanvasEditOverlays(state_, viewport());
  // This assignment replaces the whole set of actions, so onToggleGrid has to be set after it.
  menuActions = editingMenuActions(state_);
  menuActions.onToggleGrid = [this] { setShowGrid(!showGrid_); };
  // The edit overlays get the event first, then the general ones. A true result keeps the event
  // from input_, which is how a handle drawn over the canvas wins over the tool beneath it.
  pointerFilter = [this](QMouseEvent* event, const CanvasMapping& m) {
    if (edits_->pointer(event, m)) return true;
    const bool taken = overlays_->pointer(event, m);
    if (taken && overlays_->takeChange()) viewport()->update();
    return taken;
  };
  NavigationHost host;
  // The zoom steps around the pointer: zoomTo keeps the document point under (x, y) in place as
  // far as the scroll range allows.
  host.onZoomStep = [this](double x, double y, bool out) { zoomTo(stepZoom(pixelSize_, out ? -1 : 1), QPointF(x, y)); };
  host.onZoomScrub = [this](double x, double y, int zoom) { zoomTo(zoom, QPointF(x, y)); };
  host.onZoomMarquee = [this](double x0, double y0, double x1, double y1) {
    // The marquee in document pixels, then the zoom that fits it, centred on it.
    const CanvasMapping m = mapping();
    const CanvasPoint a = m.toCanvas(x0, y0);
    const CanvasPoint b = m.toCanvas(x1, y1);
    const double P = m.pixelSize;
    const QSize view = viewport()->size();
    // toCanvas yields screen pixels from the canvas corner; dividing by the zoom makes document
    // pixels. At zoom 8 an offset of 40 is document pixel 5.
    const ZoomTarget t = zoomToRect(view.width(), view.height(), a.x / P, a.y / P, b.x / P, b.y / P);
    setPixelSize(t.pixelSize);
    // The mapping is taken again because setPixelSize changed the zoom and perhaps the scroll
    // values; the one from above would pan to the wrong place.
    const CanvasMapping after = mapping();
    // The distance from the view's middle to the marquee's centre. With the origin at 100, centre
    // 50, zoom 16 and a view 800 wide, it is 100 + 800 - 400 = 500 pixels to the right.
    panBy(static_cast<int>(std::lround(after.originX + t.centerX * after.pixelSize - view.width() / 2.0)),
          static_cast<int>(std::lround(after.originY + t.centerY * after.pixelSize - view.height() / 2.0)));
  };
  navigation_ = new NavigationOverlay(
      this,
      {[this](bool spacePan, bool spaceZoom) {
         // navigationMode takes the zoom flag first and the pan flag second, the reverse of this
         // lambda's parameters. Both are bool, so a swap would compile unnoticed.
         return navigationMode(spaceZoom, spacePan, std::string(toolName(state_.currentTool())));
       },
       [this] { return pixelSize_; }},
      host);
  navigation_->refresh();
}

void MainCanvas::openContextMenu(QContextMenuEvent* event) {
  // The service is made at the first menu for the window the canvas is in at that moment, and is
  // then reused.
  if (!menus_) menus_ = new ContextMenuService(window());
  const CanvasMapping m = mapping();
  const CanvasPoint at = m.toCanvas(event->pos().x(), event->pos().y());
  const bool onCanvas = m.overCanvas(at);
  // The cell is passed on only when the pointer is over the canvas; on the bare stage the context
  // is built without one.
  CanvasMenuContext ctx = canvasMenuContextFor(state_, onCanvas ? std::optional(m.cellAt(at)) : std::nullopt);
  ctx.penRightClick = settingText(settings_, "pen.rightClick", "menu");
  ctx.shift = event->modifiers().testFlag(Qt::ShiftModifier);
  ctx.showGrid = showGrid_;
  // The owner's hook comes after the canvas has filled in its own fields, so it can add to them or
  // override them.
  if (menuContext) menuContext(ctx);
  // Over the canvas the canvas menu opens, elsewhere the stage menu, which is also told whether a
  // resize frame is up.
  if (onCanvas) openCanvasContextMenu(*menus_, event, ctx, menuActions, menuLabels);
  else openStageContextMenu(*menus_, event, resizeFrame && resizeFrame(), ctx, menuActions, menuLabels);
}

MainCanvas::~MainCanvas() { qApp->removeEventFilter(this); }

// The window's key filter, installed after the canvas, would see a gesture's Escape,
// Enter and Backspace first; installed again, this filter runs ahead of it. Called
// where no filter of the application runs (a press delivered to the canvas).
void MainCanvas::takeKeysFirst() {
  qApp->removeEventFilter(this);
  qApp->installEventFilter(this);
}

// ---- the mapping and the stage ---------------------------------------------------------

CanvasMapping MainCanvas::mapping() const {
  const Document& doc = state_.editor().doc();
  CanvasMapping m;
  m.width = doc.width;
  m.height = doc.height;
  m.pixelSize = pixelSize_;
  const QSize view = viewport()->size();
  const int contentW = m.shownWidth() + 2 * margin_.x;
  const int contentH = m.shownHeight() + 2 * margin_.y;
  // Content that fits is centred, otherwise the scroll value moves it. A document 64 wide at zoom
  // 8 with a margin of 100 makes 512 + 200 = 712: in a view of 800 the origin is (800 - 512) / 2 =
  // 144, in one of 600 it is 100 minus the scroll. The content size must agree with updateRanges,
  // or the last columns could not be reached.
  m.originX = contentW <= view.width() ? (view.width() - m.shownWidth()) / 2 : margin_.x - horizontalScrollBar()->value();
  m.originY = contentH <= view.height() ? (view.height() - m.shownHeight()) / 2 : margin_.y - verticalScrollBar()->value();
  return m;
}

// To be called after a change of document size, zoom, margin or view. Setting a range also clamps
// the bar's value, which can move the stage through scrollContentsBy.
void MainCanvas::updateRanges() {
  const Document& doc = state_.editor().doc();
  const QSize view = viewport()->size();
  const int contentW = doc.width * pixelSize_ + 2 * margin_.x;
  const int contentH = doc.height * pixelSize_ + 2 * margin_.y;
  // Content of 712 in a view of 600 scrolls from 0 to 112; content that fits gives 0. The bars
  // show as needed, so a changed range can hide or show one, which resizes the viewport and leads
  // to resizeEvent again.
  horizontalScrollBar()->setRange(0, std::max(0, contentW - view.width()));
  verticalScrollBar()->setRange(0, std::max(0, contentH - view.height()));
  horizontalScrollBar()->setPageStep(view.width());
  verticalScrollBar()->setPageStep(view.height());
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
  // stateChanged compares these with the document to notice a resize that calls for new ranges.
  shownWidth_ = doc.width;
  shownHeight_ = doc.height;
}

StageScroll MainCanvas::scroll() const {
  return {double(horizontalScrollBar()->value()), double(verticalScrollBar()->value())};
}

// The bars clamp what is set here. The repaint is asked for explicitly because a value that stays
// the same does not reach scrollContentsBy, although zoom or margin may have changed.
void MainCanvas::setScroll(StageScroll s) {
  horizontalScrollBar()->setValue(static_cast<int>(std::lround(s.left)));
  verticalScrollBar()->setValue(static_cast<int>(std::lround(s.top)));
  viewport()->update();
}

void MainCanvas::centreScroll() {
  const Document& doc = state_.editor().doc();
  const QSize view = viewport()->size();
  setScroll(centredScroll(doc.width * pixelSize_ + 2 * margin_.x, doc.height * pixelSize_ + 2 * margin_.y,
                          view.width(), view.height()));
}

void MainCanvas::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  const QSize view = viewport()->size();
  // An empty view has no usable middle. Returning before laidOut_ is set leaves the first centring
  // to a later, real size.
  if (view.isEmpty()) return;
  // The middle of the view stays on the same document point while the pad follows the size.
  const double centreX = horizontalScrollBar()->value() + lastView_.width() / 2.0 - margin_.x;
  // Measured with the old view and the old margin, so it must come before margin_ is replaced
  // below.
  const double centreY = verticalScrollBar()->value() + lastView_.height() / 2.0 - margin_.y;
  const StageMargin before = margin_;
  const QPoint origin = viewport()->mapTo(window(), QPoint());
  // A changed window size tells a resize of the window from a panel or bar that took room beside
  // the stage; the two keep different points in place.
  const bool windowResized = window()->size() != lastWindow_;
  margin_ = stageMarginFor(view.width(), view.height());
  // The new ranges must stand before the scroll is set, or the bars would clamp it to the old
  // ones.
  updateRanges();
  if (!laidOut_) {
    centreScroll();
  } else if (!windowResized) {
    // A bar, notice or panel came or went beside the stage: the document stays where it
    // was on the screen, under the pointer.
    const QPoint moved = origin - lastOrigin_;
    // When a bar 30 pixels high appears above, the viewport moves down by 30; scrolling 30 further
    // leaves the document where it was on the screen. The change of the margin is added because
    // the scroll counts from the margin's outer edge.
    setScroll({horizontalScrollBar()->value() + moved.x() + double(margin_.x - before.x),
               verticalScrollBar()->value() + moved.y() + double(margin_.y - before.y)});
  } else {
    // With scroll 200, an old view of 600 and margin 100, the middle lies at 200 + 300 - 100 = 400
    // in the document. A new view of 800 with margin 150 needs scroll 150 + 400 - 400 = 150 to
    // keep it there.
    setScroll({margin_.x + centreX - view.width() / 2.0, margin_.y + centreY - view.height() / 2.0});
  }
  laidOut_ = true;
  // The three values are the reference for the next resize, so they are stored after the scroll
  // has been settled with the old ones.
  lastView_ = view;
  lastOrigin_ = origin;
  lastWindow_ = window()->size();
}

// The deltas are not needed, since mapping() reads the bars. The text box is a child widget and
// not painted content, so it has to be moved by hand.
void MainCanvas::scrollContentsBy(int, int) {
  placeTextBox();
  viewport()->update();
}

// The bars stop at the ends of their ranges, so a pan beyond the stage has no effect.
void MainCanvas::panBy(int dx, int dy) {
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
  verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

// ---- zoom ------------------------------------------------------------------------------

void MainCanvas::zoomTo(int size, std::optional<QPointF> anchor) {
  size = std::clamp(size, kMinZoom, kMaxZoom);
  // An unchanged zoom leaves the scroll alone and sends no onZoomChanged.
  if (size == pixelSize_) return;
  const QSize view = viewport()->size();
  const QPointF at = anchor.value_or(QPointF(view.width() / 2.0, view.height() / 2.0));
  // The anchor must be taken with the old scroll and zoom, before pixelSize_ changes: it names the
  // document point that scrollKeeping then puts back under the same view position.
  const ZoomAnchor a = zoomAnchorAt(scroll(), margin_, at.x(), at.y(), pixelSize_);
  pixelSize_ = size;
  // A higher zoom needs the larger range first, or setScroll would be clamped short of the anchor.
  updateRanges();
  setScroll(scrollKeeping(a, margin_, pixelSize_));
  if (onZoomChanged) onZoomChanged(pixelSize_);
}

// Changes the zoom without an anchor: the scroll values stay where the new ranges allow. The text
// box is placed here because the bars may not move at all, and then scrollContentsBy would not do
// it.
void MainCanvas::setPixelSize(int size) {
  size = std::clamp(size, kMinZoom, kMaxZoom);
  if (size == pixelSize_) return;
  pixelSize_ = size;
  updateRanges();
  placeTextBox();
  viewport()->update();
  if (onZoomChanged) onZoomChanged(pixelSize_);
}

void MainCanvas::zoomIn() { setPixelSize(zoomInFrom(pixelSize_)); }
void MainCanvas::zoomOut() { setPixelSize(zoomOutFrom(pixelSize_)); }
void MainCanvas::zoomActualSize() { zoomTo(1); }

void MainCanvas::zoomFit() {
  const Document& doc = state_.editor().doc();
  const QSize view = viewport()->size();
  // Holding back 80 view pixels on each axis leaves about 40 on either side of the fitted document
  // once it is centred.
  const int fit = fitZoom(view.width() - 80, view.height() - 80, doc.width, doc.height);
  // Compared before the zoom is replaced. There is no early return for an equal zoom, since
  // fitting must still recentre a document that was scrolled away.
  const bool changed = fit != pixelSize_;
  pixelSize_ = fit;
  // The ranges follow the document's size too, which may have just changed.
  updateRanges();
  if (changed && onZoomChanged) onZoomChanged(pixelSize_);
  centreScroll();
}

// A notch upwards has an angle delta of 120, which becomes 120 * -100 / 120 = -100. Devices that
// report pixel deltas use those as they are, with the sign turned.
void MainCanvas::wheelEvent(QWheelEvent* event) {
  // Either modifier zooms whatever the wheel setting says; the setting decides for the plain
  // wheel.
  const bool zoomKey = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  const bool zoomWheel = settingText(settings_, "zoom.wheel", "scroll") == "zoom";
  // The page's wheel units: about 100 per notch, positive downwards.
  const QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) * (-100.0 / 120.0)
                                                     : QPointF(-event->pixelDelta());
  if (zoomKey || zoomWheel) {
    // wheelZoom_ is kept between events and handed to the step function, as is wheelScroll_ below
    // for scrolling.
    const int z = wheelZoomStep(wheelZoom_, pixelSize_, delta.y());
    // Without an anchor zoomTo holds the middle of the view, otherwise the point under the cursor.
    if (settingText(settings_, "zoom.center", "cursor") == "view") zoomTo(z);
    else zoomTo(z, event->position());
  } else {
    const ScrollStep step =
        wheelScrollStep(wheelScroll_, delta.x(), delta.y(), event->modifiers() & Qt::ShiftModifier);
    panBy(step.dx, step.dy);
  }
  // Accepted even when nothing moved, so that a parent of the canvas does not scroll in its place.
  event->accept();
}

// Takes each native gesture sent here, also those it does not act on, so none goes on to the
// scroll area.
bool MainCanvas::pinchEvent(QNativeGestureEvent* event) {
  if (event->gestureType() == Qt::BeginNativeGesture) beginPinch(pinch_, pixelSize_);
  if (event->gestureType() != Qt::ZoomNativeGesture) return true;
  // A start zoom of 0 means that no pinch has begun, so a zoom gesture that arrives without its
  // begin event starts from the present zoom.
  if (pinch_.startZoom == 0) beginPinch(pinch_, pixelSize_);
  zoomTo(pinchZoomStep(pinch_, event->value()), event->position());
  return true;
}

// ---- playback --------------------------------------------------------------------------

void MainCanvas::play() { playback_.play(); }
void MainCanvas::stop() { playback_.stop(); }

void MainCanvas::setShowGrid(bool on) {
  if (showGrid_ == on) return;
  showGrid_ = on;
  viewport()->update();
}

// ---- what changed ----------------------------------------------------------------------

void MainCanvas::toolMaybeChanged() {
  const ToolId tool = state_.currentTool();
  // This runs at each state signal, so it goes on only when the tool differs from the one last
  // handled.
  if (static_cast<int>(tool) == lastTool_) return;
  // The gestures hear of the change first; the text box, cursor and repaint below then follow what
  // input_ has become.
  input_.toolChanged(tool);
  syncTextBox();
  lastTool_ = static_cast<int>(tool);
  // The memory is what a colour pick and the move frame's transform are later given, so it has to
  // learn of each switch.
  noteCurrentTool(*toolMemory_, tool);
  navigation_->refresh();
  updateCursor();
  viewport()->update();
}

// The name last set is remembered so that moves within one cursor area do not set it again. Code
// that sets another cursor directly has to change shownCursor_ for this to put the right one back.
void MainCanvas::updateCursor() {
  const std::string name = cursorName();
  if (name == shownCursor_) return;
  shownCursor_ = name;
  viewport()->setCursor(canvasQCursor(name));
}

std::string MainCanvas::cursorName() const {
  const CanvasMapping m = mapping();
  // Without a pointer position a point at (-1, -1) stands in for one off the canvas.
  const CanvasPoint c = pointerAt_ ? m.toCanvas(pointerAt_->x(), pointerAt_->y()) : CanvasPoint{-1, -1};
  // The transform frame lies over the canvas and names its handles' cursors.
  if (pointerAt_) {
    if (std::string over = overlays_->cursorAt(pointerAt_->x(), pointerAt_->y(), m); !over.empty()) return over;
  }
  const bool overCanvas = m.overCanvas(c);
  // Away from the canvas the arrow shows, but a running gesture or overlay drag keeps its cursor
  // beyond the edge. With no pointer known the test is skipped, and the tool's own cursor is
  // chosen.
  if (pointerAt_ && !overCanvas && !input_.busy() && !overlays_->dragging()) return "default";
  const SelectionState& sel = state_.selectionState();
  const Document& doc = state_.editor().doc();
  const Point at{c.x, c.y};
  const PixelPoint cell = m.cellAt(c);
  CanvasCursorInput in;
  in.tool = state_.currentTool();
  in.floating = sel.floating.has_value();
  // Tools whose cursor ignores the modifiers get none, so pressing Shift or Alt cannot change
  // theirs.
  in.mods = cursorFollowsModifiers(in.tool, in.floating) ? mods_ : PointerMods{};
  if (toolGesture(in.tool) == ToolGesture::Slice) {
    const SliceEditing& slices = overlays_->sliceEditing();
    in.sliceDrag = slices.dragCursorKind();
    // While a slice is being edited its own resize handle counts, even if the pointer has run
    // ahead of it; otherwise the selected slice is tested at the pointer.
    in.sliceHandle = slices.active() ? slices.resizeHandle().value_or("")
                                     : sliceHandleAt(doc.slices, state_.sliceActions().selectedSliceId, m.pixelSize, at);
    in.overSlice = overCanvas && sliceAtCell(doc.slices, cell.x, cell.y);
  }
  // A centre drag keeps the axis cursor wherever the pointer goes; without one the pointer must be
  // over the canvas and near an axis.
  in.axis = overlays_->centreDragging() ||
            (overCanvas && nearSymmetryAxis(state_.symmetry(), doc.width, doc.height, m.pixelSize, at));
  if (sel.floating) in.overFloating = FloatingBox{sel.floating->x, sel.floating->y, sel.floating->width, sel.floating->height}.contains(cell);
  if (const auto& drag = input_.selectionDrag()) in.dragMode = drag->mode;
  in.selectionMode = sel.mode;
  if (const auto& hovered = input_.hovered(); hovered && toolGesture(in.tool) == ToolGesture::Select) {
    // Selected cells are kept as "x,y" texts, so cell (3, 7) is looked up as "3,7". The search is
    // linear and therefore done for the select tools alone.
    const std::string key = std::to_string(hovered->x) + "," + std::to_string(hovered->y);
    in.hoveredInSelection = std::find(sel.selection.begin(), sel.selection.end(), key) != sel.selection.end();
  }
  in.strokeRunning = input_.stroke().has_value();
  in.altEyedrop = input_.altEyedropping();
  return canvasCursorName(in);
}

// Both corners are included: cells 2 to 4 at zoom 8 give (4 - 2 + 1) * 8 = 24 pixels.
QRect MainCanvas::cellsRect(const CanvasMapping& m, int x0, int y0, int x1, int y1) const {
  return QRect(m.stageX(x0), m.stageY(y0), (x1 - x0 + 1) * m.pixelSize, (y1 - y0 + 1) * m.pixelSize);
}

// Decides how much to repaint, from the widest case to the narrowest; the first branch that
// matches settles it. The order matters, as a later branch would cover too little for an earlier
// case.
void MainCanvas::stateChanged() {
  input_.syncIsoKey();
  // The badge is taken up before badgeText_ is tested below, so one that this very change brought
  // or ended is counted.
  syncBadge();
  toolMaybeChanged();
  textColorMaybeChanged();
  if (overlays_->takeChange()) viewport()->update();
  const CanvasMapping m = mapping();
  // A new document size moves the origin and the scroll ranges, so the whole stage is repainted.
  if (m.width != shownWidth_ || m.height != shownHeight_) {
    updateRanges();
    viewport()->update();
  }
  const PixelsRef pixels = state_.compositePixels();
  const SelectionState& sel = state_.selectionState();
  const bool floating = sel.floating.has_value();
  // With tiling on, a changed cell shows in the neighbouring copies too, which lie outside the
  // canvas rectangle.
  if (state_.tile() != shownTile_ || (state_.tile() && pixels.get() != shownPixels_.get())) {
    // The neighbours repeat the canvas all around.
    shownTile_ = state_.tile();
    viewport()->update();
  } else if (badgeText_) {
    viewport()->update();  // the badge follows what it measures, beyond the canvas
    updateCursor();
  } else if (sel.selection != shownSelection_ || floating || shownFloating_ || usageCells_ || usageCells()) {
    // The 4 extra pixels on each side take in the outlines drawn on the canvas edge. In the
    // condition usageCells_ must be read before usageCells(), which may reset it: the old set is
    // what makes the highlight vanish when it is turned off. shownSelection_ and shownFloating_ do
    // the same for a selection or floating pixels that have just gone.
    viewport()->update(QRect(m.originX - 4, m.originY - 4, m.shownWidth() + 8, m.shownHeight() + 8));
    updateCursor();
  } else if (pixels.get() != shownPixels_.get()) {
    // Only the cells whose colour changed are painted again.
    const std::size_t size = static_cast<std::size_t>(m.width * m.height) * 4;
    // Both buffers must have the present canvas size, since changedCells reads width times height
    // cells from each. The four bytes of a cell are compared as one 32-bit value.
    if (pixels && shownPixels_ && pixels->size() == size && shownPixels_->size() == size) {
      QRegion stage;
      for (const QRect& r : changedCells(reinterpret_cast<const quint32*>(shownPixels_->data()),
                                         reinterpret_cast<const quint32*>(pixels->data()), m.width, m.height))
        stage += cellsRect(m, r.left(), r.top(), r.right(), r.bottom());
      // An equal picture in a new buffer causes no repaint at all.
      if (!stage.isEmpty()) viewport()->update(stage);
    } else {
      viewport()->update();
    }
  }
  // Started here for a selection that has just appeared; requestAnts does nothing while a frame is
  // already asked for.
  if (marching()) requestAnts();
}

// Tells whether the animation has to go on. Selections, floating pixels and a fading badge keep it
// running under reduced motion as well; the usage highlight does so only without it.
bool MainCanvas::marching() {
  const SelectionState& sel = state_.selectionState();
  if (!sel.selection.empty() || sel.floating || input_.selectionDrag() || fading()) return true;
  return !reducedMotion_ && usageCells().has_value();
}

// A badge fades from the time it lost its cause until paintBadge clears the text.
bool MainCanvas::fading() const { return badgeText_ && badgeLostAt_; }

// Starts the refusal look of the selection. The time is stored even without a selection, but there
// is then nothing to repaint.
void MainCanvas::whiff() {
  whiffAt_ = scheduler_.nowMs ? scheduler_.nowMs() : 0;
  if (state_.selectionState().selection.empty()) return;
  viewport()->update();
  requestAnts();
}

void MainCanvas::setReducedMotion(bool on) {
  if (on == reducedMotion_) return;
  reducedMotion_ = on;
  viewport()->update();
  if (marching()) requestAnts();
}

// Keeps the set of cells until the composite or the chosen indices change. The composite is
// compared by the address of its buffer, so changed pixels have to come in a new buffer to be
// noticed. The reference returned is to the member and changes with the next call.
const std::optional<CellSet>& MainCanvas::usageCells() {
  const ColorUsage& usage = state_.colorUsage();
  if (!usage.on) {
    usageKept_ = false;
    usageCells_.reset();
    return usageCells_;
  }
  const PixelsRef pixels = state_.compositePixels();
  if (usageKept_ && pixels.get() == usagePixels_.get() && usage.indices == usageIndices_) return usageCells_;
  usageCells_ = state_.colorUsageCells();
  usagePixels_ = pixels;
  usageIndices_ = usage.indices;
  // The flag tells that a result is kept even when that result is empty, which usageCells_ alone
  // could not show.
  usageKept_ = true;
  return usageCells_;
}

void MainCanvas::requestAnts() {
  // At most one frame is outstanding. Without this guard, each state change would start another
  // chain of frames and the dashes would run faster.
  if (antsRequested_ || !scheduler_.requestFrame) return;
  antsRequested_ = true;
  scheduler_.requestFrame(lifetime_, [this] {
    // Cleared before requestAnts is called again below, which would otherwise return at once and
    // stop the animation.
    antsRequested_ = false;
    if (!marching()) return;
    // The phase wraps at 8, the length of a 4 dash and a 4 gap, so the jump back to 0 is not seen.
    // A round takes 8 / 0.4 = 20 frames.
    antsPhase_ = std::fmod(antsPhase_ + 0.4, 8.0);
    const CanvasMapping m = mapping();
    // The refusal shakes the selection a few pixels; the badge sits beyond the canvas.
    viewport()->update(QRect(m.originX - 8, m.originY - 8, m.shownWidth() + 16, m.shownHeight() + 16));
    // badgeBox_ is where the badge was last painted; one pixel more on each side catches its
    // smoothed edge.
    if (badgeText_) viewport()->update(badgeBox_.adjusted(-1, -1, 1, 1));
    requestAnts();
  });
}

// ---- painting --------------------------------------------------------------------------

QImage MainCanvas::composite() {
  const PixelsRef pixels = state_.compositePixels();
  const Document& doc = state_.editor().doc();
  const std::size_t expected = static_cast<std::size_t>(doc.width * doc.height) * 4;
  // Pixels that do not match the document's size give a null image, and drawCells then leaves the
  // area as it is. Reading them with the document's width would run past the buffer.
  if (!pixels || pixels->size() != expected || doc.width <= 0) return {};
  // The converted image is reused while the composite's buffer is the same one, so scrolling or
  // marching dashes cost no conversion.
  if (pixels.get() != shownPixels_.get() || shownImage_.width() != doc.width) {
    // Converted once per composite, so each paint is one scaled blit.
    const QImage wrapped(pixels->data(), doc.width, doc.height, doc.width * 4, QImage::Format_RGBA8888);
    // `wrapped` only borrows the composite's bytes; the conversion makes an image with its own.
    shownImage_ = wrapped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // stateChanged finds the changed cells by comparing with this buffer, so it must stand for the
    // picture last prepared for painting and be set together with the image.
    shownPixels_ = pixels;
  }
  return shownImage_;
}

const QPixmap& MainCanvas::checkerTile() {
  // The limits keep the tile from vanishing or growing huge on an odd setting: 0 becomes 2 and 500
  // becomes 64.
  const int size = std::clamp(settingInt(settings_, "checker.size", 8), 2, 64);
  const QColor c1 = colorOf(settingText(settings_, "checker.color1", "auto"));
  const QColor c2 = colorOf(settingText(settings_, "checker.color2", "auto"));
  // The kept tile is tested by its width and by one pixel from each of two neighbouring squares.
  // An empty pixmap has width 0, so it fails the first test and its pixels are not read.
  if (checker_.width() != 2 * size || checker_.toImage().pixelColor(0, 0) != c1 ||
      checker_.toImage().pixelColor(size, 0) != c2) {
    // Two by two squares repeat without a seam: a size of 8 gives a tile of 16, with the first
    // colour at the top left and bottom right.
    QImage tile(2 * size, 2 * size, QImage::Format_RGB32);
    tile.fill(c2);
    QPainter t(&tile);
    t.fillRect(0, 0, size, size, c1);
    t.fillRect(size, size, size, size, c1);
    t.end();
    checker_ = QPixmap::fromImage(tile);
  }
  return checker_;
}

void MainCanvas::paintChecker(QPainter& painter, const QRect& area) {
  const QPixmap& tile = checkerTile();
  // Fixed to the stage, not to the canvas: the squares stay put while it scrolls.
  painter.setBrushOrigin(0, 0);
  painter.fillRect(area, QBrush(tile));
}

// Paints from back to front: ground, canvas cells, tile copies, previews, grid, selection, then
// editors, badge, resize frame and drop cue. Each painter covers what came before, so moving a
// call changes what lies on top.
void MainCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect exposed = event->rect();
  const CanvasMapping m = mapping();
  const QRect canvas(m.originX, m.originY, m.shownWidth(), m.shownHeight());
  // The opaque checkerboard covers the canvas: only the stage around it gets its colour.
  // The see-through stage takes the window's own colour and drops its grid.
  const bool clear = settings_ && settings_("stage.transparent") == Json(true);
  // The ground leaves out the canvas rectangle, which the checkerboard fills, so no pixel is
  // painted twice. The transparent setting counts only as a true boolean; a missing or other value
  // gives the ordinary ground.
  paintStageGround(painter, QRegion(exposed) - QRegion(canvas),
                   palette().color(clear ? QPalette::Window : QPalette::AlternateBase), clear);
  if (m.width <= 0 || m.height <= 0) return;
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(kInk, 1.5));
  painter.setBrush(Qt::NoBrush);
  // The pen is 1.5 wide and runs 0.75 outside the canvas, so its inner edge just meets the cells
  // and covers none.
  painter.drawRect(QRectF(canvas).adjusted(-0.75, -0.75, 0.75, 0.75));
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QRect area = canvas.intersected(exposed);
  // Cleared for each paint, since paintCanvasCells is skipped when no part of the canvas is
  // exposed and paintGrid would otherwise trust the value of an earlier paint.
  rasterShown_ = false;
  if (!area.isEmpty()) paintCanvasCells(painter, m, area);
  paintTileNeighbours(painter, m, exposed);
  painter.save();
  painter.setClipRect(exposed);
  paintPreview(painter, m);
  paintGrid(painter, m, exposed);
  overlays_->paintGuides(painter, m);
  paintBrushOutline(painter, m);
  paintTextPreview(painter, m);
  paintUsage(painter, m);
  paintSelection(painter, m);
  paintFloating(painter, m);
  paintSelectionDrag(painter, m);
  painter.restore();
  // What has now been shown is noted, so that stateChanged repaints once more when the selection
  // or the floating pixels go away.
  shownSelection_ = state_.selectionState().selection;
  shownFloating_ = state_.selectionState().floating.has_value();
  // The restore above dropped the clip along with the painters' other settings, so the editors
  // need it set again.
  painter.setClipRect(exposed);
  overlays_->paintEditors(painter, m);
  edits_->paintEditors(painter, m);
  paintBadge(painter, m);
  if (const auto frame = resizeFrame ? resizeFrame() : std::nullopt) {
    painter.save();
    // paintResizeFrame works from the canvas corner, hence the shift of the origin within a save
    // and restore.
    painter.translate(m.originX, m.originY);
    paintResizeFrame(painter, m.pixelSize, *frame, m.shownWidth(), m.shownHeight());
    painter.restore();
  }
  if (dropCue_) paintDropCue(painter, viewport()->rect());
}

void MainCanvas::setDropCue(bool on) {
  if (on == dropCue_) return;
  dropCue_ = on;
  viewport()->update();
}

void MainCanvas::paintCanvasCells(QPainter& painter, const CanvasMapping& m, const QRect& area) {
  // Without silhouettes between the checkerboard and the cells, the kept raster serves; it
  // holds the grid too unless a tool preview is drawn between the cells and the grid.
  rasterShown_ = (!onion_ || playing()) && !edits_->showsUnderlay();
  if (rasterShown_) {
    const bool preview = input_.shapeDrag() || input_.polyline() || input_.lasso() || input_.gradient();
    // With a preview running the raster is built without the grid; paintGrid then draws the lines
    // over the preview, which would otherwise hide them.
    updateStageRaster(raster_, m, viewport()->rect(), composite(), checkerTile(),
                      preview ? std::nullopt : gridColor());
    blitStageRaster(painter, raster_, area);
    return;
  }
  painter.save();
  // The clip holds for the silhouettes and underlays too, which are drawn for the whole canvas.
  painter.setClipRect(area);
  paintChecker(painter, area);
  edits_->paintUnder(painter, m);
  const bool front = settingText(settings_, "onion.position", "behind") == "front";
  // The silhouettes go either under or over the cells, depending on the setting, and in both cases
  // above the underlay.
  if (!front) paintOnion(painter, m);
  drawCells(painter, m, area, composite());
  if (front) paintOnion(painter, m);
  edits_->paintAbove(painter, m);
  painter.restore();
}

void MainCanvas::drawCells(QPainter& painter, const CanvasMapping& m, const QRect& area, const QImage& image) {
  if (image.isNull() || area.isEmpty()) return;
  // The cells under the area only, scaled by the zoom as a transform, nearest neighbour.
  const QRect canvas(m.originX, m.originY, m.shownWidth(), m.shownHeight());
  const QRect part = area.intersected(canvas);
  if (part.isEmpty()) return;
  // Stage positions become cells: with the origin at 20 and zoom 8, a left edge at 37 is (37 - 20)
  // / 8 = cell 2. `part` lies within the canvas, so the division has no negative values to round.
  const int sx0 = (part.left() - m.originX) / m.pixelSize;
  const int sy0 = (part.top() - m.originY) / m.pixelSize;
  const int sx1 = std::min(m.width - 1, (part.right() - m.originX) / m.pixelSize);
  const int sy1 = std::min(m.height - 1, (part.bottom() - m.originY) / m.pixelSize);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Whole cells are drawn, so the clip cuts the ones that reach out of the area. It is intersected
  // to respect a clip the caller has set.
  painter.setClipRect(part, Qt::IntersectClip);
  painter.translate(m.stageX(sx0), m.stageY(sy0));
  // After the shift to the first cell, one image pixel covers one cell, and the source rectangle
  // picks just the cells needed.
  painter.scale(m.pixelSize, m.pixelSize);
  painter.drawImage(QPointF(0, 0), image, QRect(sx0, sy0, sx1 - sx0 + 1, sy1 - sy0 + 1));
  painter.restore();
}

void MainCanvas::setOnionSkin(bool on) {
  if (onion_ == on) return;
  onion_ = on;
  viewport()->update();
}

void MainCanvas::paintOnion(QPainter& painter, const CanvasMapping& m) {
  // During playback the neighbours would flicker over each frame, so none are drawn.
  if (!onion_ || playing()) return;
  const RenderSnapshotP& snapshot = state_.snapshot();
  if (!snapshot->compositeOf) return;
  const auto& frames = snapshot->frames;
  int current = -1;
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (frames[i].id == state_.activeFrameId()) current = static_cast<int>(i);
  // Without the active frame in the snapshot there is no place to count neighbours from.
  if (current < 0) return;
  const std::size_t expected = static_cast<std::size_t>(m.width * m.height) * 4;
  std::vector<Silhouette> kept;
  // Earlier frames, then later ones; each list from its farthest entry to its nearest.
  const struct {
    const char* count;
    const char* color;
    int step;
  } sides[] = {{"onion.before", "onion.prevColor", -1}, {"onion.after", "onion.nextColor", 1}};
  for (const auto& side : sides) {
    const QColor tint = colorOf(settingText(settings_, side.color, "#3f589652"));
    const int count = std::clamp(settingInt(settings_, side.count, 1), 0, 4);
    // Counting down draws the farthest frame first and the nearest on top. From frame 5 with two
    // before, n = 1 gives 3 and n = 0 gives 4.
    for (int n = count - 1; n >= 0; --n) {
      const int index = current + side.step * (n + 1);
      // Near either end of the timeline the missing neighbours are left out; the others keep the
      // strength of their distance.
      if (index < 0 || index >= static_cast<int>(frames.size())) continue;
      const PixelsRef pixels = snapshot->compositeOf(frames[static_cast<std::size_t>(index)].id);
      if (!pixels || pixels->size() != expected) continue;
      // Each step away keeps 55 percent of the alpha: the fallback's 82 becomes 45 and then 25.
      const int alpha = std::clamp(static_cast<int>(std::lround(tint.alpha() * std::pow(0.55, n))), 0, 255);
      const QRgb rgba = qRgba(tint.red(), tint.green(), tint.blue(), alpha);
      // A silhouette from the last paint serves again if both its source buffer and its tint are
      // the same. The tint includes the faded alpha, so a frame that moved to another distance is
      // made anew.
      auto found = std::find_if(silhouettes_.begin(), silhouettes_.end(), [&](const Silhouette& s) {
        return s.pixels.get() == pixels.get() && s.tint == rgba;
      });
      Silhouette silhouette;
      if (found != silhouettes_.end()) {
        silhouette = *found;
      } else {
        QImage image(m.width, m.height, QImage::Format_ARGB32_Premultiplied);
        // The image format holds premultiplied colours, so the tint is converted once and then
        // written wherever the source pixel's alpha is not 0. A faint pixel thus shows as strongly
        // as a solid one.
        const QRgb premultiplied = qPremultiply(rgba);
        for (int y = 0; y < m.height; ++y) {
          auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
          for (int x = 0; x < m.width; ++x)
            line[x] = (*pixels)[static_cast<std::size_t>((y * m.width + x) * 4 + 3)] ? premultiplied : 0;
        }
        silhouette = {pixels, rgba, image};
      }
      drawCells(painter, m, QRect(m.originX, m.originY, m.shownWidth(), m.shownHeight()), silhouette.image);
      kept.push_back(std::move(silhouette));
    }
  }
  // Only what this paint used is kept, at most four for each side, so silhouettes of frames far
  // away do not pile up.
  silhouettes_ = std::move(kept);
}

void MainCanvas::paintTileNeighbours(QPainter& painter, const CanvasMapping& m, const QRect& exposed) {
  const auto& tile = state_.tile();
  if (!tile) return;
  const int rings = std::clamp(settingInt(settings_, "tile.rings", 1), 1, 2);
  // An axis that does not tile gets 0 rings, and its loop below then runs once, for the row or
  // column of the canvas itself.
  const int rx = (*tile == "x" || *tile == "both") ? rings : 0;
  const int ry = (*tile == "y" || *tile == "both") ? rings : 0;
  PixelsRef source = state_.tileScopedPixels();
  QImage image;
  // The scoped pixels are used when they have the canvas size; otherwise the copies show the full
  // composite.
  if (source && source->size() == static_cast<std::size_t>(m.width * m.height) * 4) {
    if (source.get() != tilePixels_.get()) {
      const QImage wrapped(source->data(), m.width, m.height, m.width * 4, QImage::Format_RGBA8888);
      tileImage_ = wrapped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      tilePixels_ = source;
    }
    image = tileImage_;
  } else {
    image = composite();
  }
  // The setting is a percentage: 60 draws the copies at an opacity of 0.6, and the lower limit of
  // 10 keeps them visible.
  const double dim = std::clamp(settingInt(settings_, "tile.dim", 100), 10, 100) / 100.0;
  const int w = m.shownWidth(), h = m.shownHeight();
  for (int j = -ry; j <= ry; ++j)
    for (int i = -rx; i <= rx; ++i) {
      if (i == 0 && j == 0) continue;
      // A mapping with a shifted origin is enough to make drawCells place the same image in a
      // neighbouring spot.
      CanvasMapping copy = m;
      copy.originX += i * w;
      copy.originY += j * h;
      const QRect area = QRect(copy.originX, copy.originY, w, h).intersected(exposed);
      if (area.isEmpty()) continue;
      painter.save();
      painter.setClipRect(area);
      // The checkerboard goes down at full opacity and the cells are dimmed over it, so the
      // stage's ground does not shine through.
      paintChecker(painter, area);
      painter.setOpacity(dim);
      drawCells(painter, copy, area, image);
      painter.restore();
    }
  if (!settings_ || settings_("tile.seam") != Json(true)) return;
  const QColor seam = colorOf("#14141a4d");
  const QRect whole(m.originX - rx * w, m.originY - ry * h, (2 * rx + 1) * w, (2 * ry + 1) * h);
  // Seams lie only where two copies meet, not on the outer edge. With one ring, i runs over 0 and
  // 1, the left and right edges of the canvas; with no ring on an axis the loop does not run.
  for (int i = -rx + 1; i <= rx; ++i) painter.fillRect(QRect(m.originX + i * w, whole.top(), 1, whole.height()), seam);
  for (int j = -ry + 1; j <= ry; ++j) painter.fillRect(QRect(whole.left(), m.originY + j * h, whole.width(), 1), seam);
}

// Shows one gesture at a time, the first that is running in the order of the branches. Nothing
// here changes the document; the gesture is drawn on top until it ends.
void MainCanvas::paintPreview(QPainter& painter, const CanvasMapping& m) {
  const QColor color = colorOf(state_.currentColor());
  const QRect canvas(m.originX, m.originY, m.shownWidth(), m.shownHeight());
  if (const auto seg = input_.shapeInProgress()) {
    ToolOperations& ops = state_.toolOperations();
    if (const auto shown = shapePreviewPixels(ops.ctx, seg->from, seg->to, seg->iso))
      drawCells(painter, m, canvas, previewImage(*shown, m.width, m.height));
  } else if (const auto& lasso = input_.lasso()) {
    std::vector<PixelPoint> points = lasso->points;
    // While the next segment is still open, the polygon is closed through the snapped cursor
    // position. This reads points.back(), so a running lasso must hold at least one point.
    if (lasso->clickMode || lasso->straight)
      points.push_back(
          snappedSegment("line", points.back(), lasso->cursor, lasso->constrain, false, input_.iso()).to);
    QPolygonF polygon;
    for (const PixelPoint& p : points)
      polygon << QPointF(m.stageX(p.x) + m.pixelSize / 2.0, m.stageY(p.y) + m.pixelSize / 2.0);
    QColor fill = lasso->fill ? color : kInk;
    fill.setAlphaF(fill.alphaF() * 0.5f);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The odd-even rule leaves areas enclosed twice by a self-crossing outline unfilled.
    painter.drawPolygon(polygon, Qt::OddEvenFill);
    // In click mode the corners are marked with dots, including the one at the cursor that is not
    // placed yet.
    if (lasso->clickMode) {
      painter.setPen(QPen(kInk, 1));
      painter.setBrush(Qt::white);
      for (const QPointF& p : polygon) painter.drawEllipse(p, 3, 3);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
  } else if (const auto solid = input_.isoSolid()) {
    paintIsoPreview(painter, m, *solid, isoPreviewColorsFor(state_), color);
  } else if (const auto ends = input_.gradientInProgress()) {
    if (const auto shown = gradientPreviewPixels(state_.toolOperations().ctx, ends->from, ends->to))
      drawCells(painter, m, canvas, previewImage(*shown, m.width, m.height));
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The line from start to end is drawn even when no gradient pixels could be computed, so the
    // drag stays visible.
    painter.setPen(QPen(kAccent, 1));
    const double half = m.pixelSize / 2.0;
    painter.drawLine(QPointF(m.stageX(ends->from.x) + half, m.stageY(ends->from.y) + half),
                     QPointF(m.stageX(ends->to.x) + half, m.stageY(ends->to.y) + half));
    painter.setRenderHint(QPainter::Antialiasing, false);
  }
}

// No colour means no grid, either because it is switched off or because the zoom is below the
// minimum. The raster and paintGrid both ask here and so agree on whether there is one.
std::optional<QColor> MainCanvas::gridColor() const {
  if (!showGrid_ || pixelSize_ < settingInt(settings_, "grid.minZoom", 1)) return std::nullopt;
  return colorOf(settingText(settings_, "grid.color", "auto"));
}

void MainCanvas::paintGrid(QPainter& painter, const CanvasMapping& m, const QRect& exposed) {
  const std::optional<QColor> color = gridColor();
  if (!color) return;
  // The kept raster holds the grid over the canvas it shows, unless previews lie between.
  if (!raster_.grid || !rasterShown_) return paintGridLines(painter, m, exposed, *color);
  // The lines around it, a clip rectangle at a time: lines clip fast only to rectangles.
  for (const QRect& around : QRegion(exposed) - QRegion(raster_.visible)) {
    // Each rectangle gets its own clip around the part the raster has already drawn; drawing there
    // again would make a translucent grid darker.
    painter.save();
    painter.setClipRect(around, Qt::IntersectClip);
    paintGridLines(painter, m, around, *color);
    painter.restore();
  }
}

void MainCanvas::paintBrushOutline(QPainter& painter, const CanvasMapping& m) {
  const ToolId tool = state_.currentTool();
  const auto& hovered = input_.hovered();
  if (!hovered || !isBrushTool(tool)) return;
  // During these gestures the pixels or frames themselves show what happens, and the outline would
  // cover them.
  if ((tool == ToolId::Pen && input_.stroke()) || input_.shapeDrag() || input_.selectionDrag() ||
      state_.selectionState().floating)
    return;
  const ToolOptions& options = state_.toolOptions();
  const Brush brush = resolveBrushRef(toolBrushOf(options.brushes, tool), options.customBrushes);
  const auto offsets = brushOffsets(brush);
  if (!offsets) return;
  CellSet cells;
  brushReach_ = 0;
  for (const BrushOffset& o : *offsets) {
    // The reach is the largest offset on either axis, counting cells off the document too.
    // updateAfterPointer uses it to know how far around a hovered cell to repaint.
    brushReach_ = std::max({brushReach_, std::abs(o.x), std::abs(o.y)});
    const PixelPoint c{hovered->x + o.x, hovered->y + o.y};
    if (m.inDocument(c)) cells.push_back(c);
  }
  const bool withColor = tool == ToolId::Pen && !state_.currentColor().empty();
  painter.save();
  painter.translate(brushShift(m));
  if (withColor) {
    QColor fill = colorOf(state_.currentColor());
    fill.setAlphaF(fill.alphaF() * 0.5f);
    for (const PixelPoint& c : cells) painter.fillRect(m.stageX(c.x), m.stageY(c.y), m.pixelSize, m.pixelSize, fill);
  }
  // A pen of a single cell shows just its colour. Larger brushes and tools without a colour need
  // the outline to be seen.
  if (!withColor || offsets->size() != 1) {
    const std::vector<QLineF> border = borderOf(cells, m, 0.5);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The white line is wider than the dark one drawn over it, so a light rim stays on both sides
    // and the outline shows on dark and light cells.
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLines(border.data(), static_cast<int>(border.size()));
    painter.setPen(QPen(kInk, 1));
    painter.drawLines(border.data(), static_cast<int>(border.size()));
  }
  painter.restore();
}

// The shift from the hovered cell's centre to the pointer, zero unless cursor.snap is explicitly
// false. At zoom 16 a cell starting at 160 has its centre at 168, so a pointer at 171 moves the
// outline by 3.
QPointF MainCanvas::brushShift(const CanvasMapping& m) const {
  const auto& hovered = input_.hovered();
  if (!hovered || !pointerAt_ || !settings_ || settings_("cursor.snap") != Json(false)) return {};
  const double half = m.pixelSize / 2.0;
  return *pointerAt_ - QPointF(m.stageX(hovered->x) + half, m.stageY(hovered->y) + half);
}

void MainCanvas::paintUsage(QPainter& painter, const CanvasMapping& m) {
  const auto& cells = usageCells();
  if (!cells) return;
  const double now = scheduler_.nowMs ? scheduler_.nowMs() : 0;
  paintUsageHighlight(painter, m, *cells, usageFlashAt(now, reducedMotion_));
}

void MainCanvas::paintSelection(QPainter& painter, const CanvasMapping& m) {
  const Selection& selection = state_.selectionState().selection;
  if (selection.empty()) return;
  const CellSet cells = selectionCells(selection);
  const double now = scheduler_.nowMs ? scheduler_.nowMs() : 0;
  // Without a refusal so far there is no elapsed time to pass. The look that comes back sets both
  // the sideways shift and the red tint.
  const WhiffLook look = whiffLook(whiffAt_ ? std::optional<double>(now - *whiffAt_) : std::nullopt, reducedMotion_);
  const QColor fill = look.tinted ? QColor(214, 88, 78, 56) : QColor(63, 88, 150, 51);
  for (const QRect& r : regionOf(cells, m)) painter.fillRect(QRectF(r).translated(look.shift, 0), fill);
  painter.save();
  painter.translate(look.shift, 0);
  const std::vector<QLineF> border = borderOf(cells, m, 0);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(dashedPen(Qt::white, 1.5, 4, 4, -antsPhase_));
  painter.drawLines(border.data(), static_cast<int>(border.size()));
  // The dark pen runs 4 further than the white one, half of the period of 8, so its dashes fall
  // into the white gaps. Both move with antsPhase_.
  painter.setPen(dashedPen(look.tinted ? kRed : kInk, 1.5, 4, 4, -antsPhase_ + 4));
  painter.drawLines(border.data(), static_cast<int>(border.size()));
  painter.restore();
}

void MainCanvas::paintFloating(QPainter& painter, const CanvasMapping& m) {
  const auto& floating = state_.selectionState().floating;
  if (!floating) return;
  const int p = m.pixelSize;
  const WrapAxes wrap = wrapAxes(state_.tile());
  // The loops stop at the stated size or at the stored rows, whichever ends first, so a short row
  // is not read past its end.
  for (int y = 0; y < floating->height && y < static_cast<int>(floating->pixels.size()); ++y) {
    const auto& row = floating->pixels[static_cast<std::size_t>(y)];
    for (int x = 0; x < floating->width && x < static_cast<int>(row.size()); ++x) {
      const auto& cell = row[static_cast<std::size_t>(x)];
      // An empty cell is a hole through which the canvas stays visible.
      if (!cell) continue;
      // A wrapping axis folds the cell back in; only a bounded one leaves it outside.
      const int ax = floating->x + x, ay = floating->y + y;
      // On a canvas 16 wide that wraps, a cell at 17 is drawn at 1. On a bounded axis it keeps 17
      // and is then drawn faintly.
      const PixelPoint at{wrap.x ? wrapCoord(ax, m.width) : ax, wrap.y ? wrapCoord(ay, m.height) : ay};
      QColor c = colorOf(*cell);
      // Cells off the canvas show faintly beyond the frame.
      if (!m.inDocument(at)) c.setAlphaF(c.alphaF() * 0.35f);
      painter.fillRect(m.stageX(at.x), m.stageY(at.y), p, p, c);
    }
  }
  // The move tool's own frame stands for the box.
  if (overlays_->moveFrame()) return;
  const QRectF box(m.stageX(floating->x) + 0.5, m.stageY(floating->y) + 0.5, floating->width * p - 1,
                   floating->height * p - 1);
  // Two strips 3 pixels thick, moved down and right, form the shadow of the box.
  painter.fillRect(QRectF(box.right() + 0.5, box.top() + 3, 3, box.height() + 0.5), kInk);
  painter.fillRect(QRectF(box.left() + 3, box.bottom() + 0.5, box.width() + 0.5, 3), kInk);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(dashedPen(kFloatAnts, 1.5, 4, 4, -antsPhase_));
  painter.drawRect(box);
  painter.setRenderHint(QPainter::Antialiasing, false);
}

// Taken at every change, not only at a paint: a release that comes before the next
// paint leaves the badge of the last drag step to fade out.
void MainCanvas::syncBadge() {
  const bool armed = warpSessionView(state_.transform()).transformCorners.has_value();
  // A selection drag, floating pixels or a transform have the first say; the resize frame supplies
  // a badge only when they give none and one of its handles is being dragged.
  std::optional<CanvasBadge> badge = canvasBadge(input_.selectionDrag(), state_.selectionState().floating, armed, mapping());
  if (!badge && resizeDrag_ && resizeFrame)
    if (const auto frame = resizeFrame())
      badge = CanvasBadge{{frame->x1 - frame->x0, frame->y1 - frame->y0, std::nullopt, std::nullopt},
                          {frame->x0, frame->y0, frame->x1 - frame->x0, frame->y1 - frame->y0}};
  if (badge) {
    // A badge that returns while the old one fades takes its place at full strength, as the time
    // of loss is cleared.
    badgeText_ = resizeBadgeText(badge->label);
    badgeCells_ = badge->anchor;
    badgeLostAt_.reset();
  } else if (badgeText_ && !badgeLostAt_) {
    // The time is taken once, when the cause disappears. Text and cells stay, so the last measure
    // can fade where it stood.
    badgeLostAt_ = scheduler_.nowMs ? scheduler_.nowMs() : 0;
    requestAnts();
  }
}

void MainCanvas::paintBadge(QPainter& painter, const CanvasMapping& m) {
  syncBadge();
  if (!badgeText_) return;
  const double now = scheduler_.nowMs ? scheduler_.nowMs() : 0;
  const double opacity = badgeLostAt_ ? badgeOpacity(now - *badgeLostAt_) : 1.0;
  if (opacity <= 0) {
    // Clearing the text ends fading(), and with it the animation if nothing else keeps it going.
    badgeText_.reset();
    badgeLostAt_.reset();
    return;
  }
  const CellBounds& c = badgeCells_;
  // cellsRect includes its last cell, hence the 1 taken off: a width of 3 from cell 5 ends at cell
  // 7.
  const QRectF anchor(cellsRect(m, c.x, c.y, c.x + c.w - 1, c.y + c.h - 1));
  badgeBox_ = paintSizeBadge(painter, anchor, *badgeText_, QRectF(viewport()->rect()), opacity).toAlignedRect();
}

void MainCanvas::paintSelectionDrag(QPainter& painter, const CanvasMapping& m) {
  const auto& drag = input_.selectionDrag();
  if (!drag) return;
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(dashedPen(kAccent, 1.5, 4, 4, -antsPhase_));
  painter.setBrush(QColor(63, 88, 150, 38));
  // Lasso points are screen pixels from the canvas corner and not cells, so they are added to the
  // origin without the zoom. The tip is the still loose end at the pointer.
  if (drag->lasso) {
    QPolygonF polygon;
    for (const CanvasPoint& p : drag->points) polygon << QPointF(m.originX + p.x, m.originY + p.y);
    if (drag->tip) polygon << QPointF(m.originX + drag->tip->x, m.originY + drag->tip->y);
    painter.drawPolygon(polygon);
  } else {
    const CellSet cells = input_.selectionDragCells();
    if (!cells.empty()) {
      // The first and last cells are taken as the top left and bottom right corners, so the drag's
      // cells have to come in that order.
      const PixelPoint a = cells.front(), b = cells.back();
      painter.drawRect(QRectF(m.stageX(a.x) + 0.5, m.stageY(a.y) + 0.5, (b.x - a.x + 1) * m.pixelSize - 1,
                              (b.y - a.y + 1) * m.pixelSize - 1));
    }
  }
  painter.setBrush(Qt::NoBrush);
  painter.setRenderHint(QPainter::Antialiasing, false);
}

// ---- the pointer and the keys -----------------------------------------------------------

void MainCanvas::updateAfterPointer(std::optional<PixelPoint> hoveredBefore, bool busyBefore) {
  // Both arguments are values from before the call to input_; the caller must read them first, or
  // no change would be seen here.
  if (hoveredBefore != input_.hovered() && onHoverChanged) onHoverChanged();
  syncBadge();
  const CanvasMapping m = mapping();
  const bool previews = input_.shapeDrag() || input_.polyline() || input_.lasso() || input_.selectionDrag() ||
                        input_.gradient() || input_.isoShape();
  // A preview can reach across the whole canvas, and a gesture that has just ended must be wiped
  // away, so both repaint everything.
  if (previews || busyBefore != input_.busy()) {
    viewport()->update();
    return;
  }
  // Off the snap, the outline follows the pointer inside the cell too.
  const bool follows = settings_ && settings_("cursor.snap") == Json(false) && isBrushTool(state_.currentTool());
  // A move within one cell changes nothing on the stage unless the outline follows the pointer
  // freely.
  if (hoveredBefore == input_.hovered() && !follows) return;
  if (hoveredBefore != input_.hovered()) updateTextPreview(hoveredBefore);
  // The brush outline around the old and the new hovered cell.
  const int reach = brushReach_ + 1;
  for (const auto& c : {hoveredBefore, input_.hovered()})
    if (c) viewport()->update(cellsRect(m, c->x - reach, c->y - reach, c->x + reach, c->y + reach).adjusted(-2, -2, 2, 2));
}

void MainCanvas::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  // Done at each press, before a gesture starts, so that the keys which end it come here first.
  takeKeysFirst();
  // The resize frame goes first, because its handles lie over the canvas and would otherwise start
  // a tool stroke.
  if (resizeFramePointer(event)) return;
  pointerAt_ = event->position();
  if (pointerFilter && pointerFilter(event, mapping())) return;
  const QPointF pos = event->position();
  // The hand tool's drag goes to the navigation overlay; the middle button pans here.
  if (event->button() == Qt::MiddleButton) {
    panFrom_ = pos.toPoint();
    // Recorded so that updateCursor, called at the release, sees a different name and sets the
    // tool's cursor again.
    shownCursor_ = "grabbing";
    viewport()->setCursor(Qt::ClosedHandCursor);
    return;
  }
  const auto button = buttonOf(event->button());
  if (!button) return;
  // The bare stage around the artboard is no shield: an armed transform or move ends
  // there; floating pixels are the tools' to grab or commit.
  const CanvasMapping m = mapping();
  // Two pixels around the artboard still count as part of it, so a press on its outline does not
  // end the transform.
  const QRectF artboard = QRectF(m.originX, m.originY, m.shownWidth(), m.shownHeight()).adjusted(-2, -2, 2, 2);
  const SelectionState& sel = state_.selectionState();
  const bool armed = sel.moveArmed || warpSessionView(state_.transform()).transformCorners.has_value();
  // Only a primary press on the bare stage ends what is armed, and it starts no gesture of its
  // own.
  if (*button == PointerButton::Primary && armed && !sel.floating && !artboard.contains(pos) &&
      !QApplication::activeModalWidget()) {
    endArmed(false);
    updateCursor();
    return;
  }
  // Read before the press reaches input_, for the comparison in updateAfterPointer.
  const auto hovered = input_.hovered();
  const bool busy = input_.busy();
  mods_ = modsOf(event->modifiers());
  input_.press(*button, pos.x(), pos.y(), mods_);
  updateAfterPointer(hovered, busy);
  // A press may have opened, moved or closed the text box in input_; the line edit is brought in
  // line with it here.
  syncTextBox();
  updateCursor();
}

void MainCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (resizeFramePointer(event)) return;
  const QPointF pos = event->position();
  pointerAt_ = pos;
  mods_ = modsOf(event->modifiers());
  if (panFrom_) {
    const QPoint now = pos.toPoint();
    // The stage follows the hand: a move 10 to the right scrolls by -10, which shifts the document
    // right.
    panBy(panFrom_->x() - now.x(), panFrom_->y() - now.y());
    // The start moves along, so the next event adds just its own distance.
    panFrom_ = now;
    return;
  }
  // An event the overlays take does not reach input_, but the cursor is still updated, as it may
  // now be over another handle.
  if (!pointerFilter || !pointerFilter(event, mapping())) {
    const auto hovered = input_.hovered();
    const bool busy = input_.busy();
    input_.move(pos.x(), pos.y(), mods_);
    updateAfterPointer(hovered, busy);
  }
  updateCursor();
}

void MainCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (resizeFramePointer(event)) return;
  // The overlays hear of the release first, since a drag they started has to end with them.
  if (pointerFilter && pointerFilter(event, mapping())) return;
  if (panFrom_) {
    panFrom_.reset();
    updateCursor();
    return;
  }
  const auto button = buttonOf(event->button());
  if (!button) return;
  const auto hovered = input_.hovered();
  const bool busy = input_.busy();
  mods_ = modsOf(event->modifiers());
  const QPointF pos = event->position();
  input_.release(*button, pos.x(), pos.y(), mods_);
  updateAfterPointer(hovered, busy);
  updateCursor();
}

// Returns true when the event belongs to the resize frame and must go no further. The draft is not
// stored here: each event asks resizeFrame for it, and changes go out through onResizeFrameChange.
bool MainCanvas::resizeFramePointer(QMouseEvent* event) {
  const std::optional<ResizeDraft> frame = resizeFrame ? resizeFrame() : std::nullopt;
  if (!frame) {
    // A frame that was closed during a drag takes the drag with it, so a later frame does not
    // continue it.
    resizeDrag_.reset();
    return false;
  }
  const CanvasMapping m = mapping();
  const CanvasPoint c = m.toCanvas(event->position().x(), event->position().y());
  const Point at{c.x, c.y};
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (event->button() != Qt::LeftButton) return false;
      resizeDrag_ = pressResizeHandle(*frame, m.pixelSize, at);
      syncBadge();
      // A press beside the handles starts no drag and goes on to the overlays and tools.
      return resizeDrag_.has_value();
    case QEvent::MouseMove: {
      if (resizeDrag_) {
        const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
        // Both a new draft and a listener are needed; without either the move is still taken, as
        // the drag goes on.
        if (auto next = moveResizeHandle(*resizeDrag_, *frame, at, m.pixelSize, shift); next && onResizeFrameChange)
          onResizeFrameChange(*next);
        syncBadge();
        return true;
      }
      const std::string handle = resizeHandleAt(*frame, m.pixelSize, at);
      // Just hovering sets the cursor and lets the event pass, so the hovered cell is still
      // followed.
      if (!handle.empty()) {
        static const std::map<std::string, Qt::CursorShape> shapes = {{"nwse-resize", Qt::SizeFDiagCursor},
                                                                      {"nesw-resize", Qt::SizeBDiagCursor},
                                                                      {"ns-resize", Qt::SizeVerCursor},
                                                                      {"ew-resize", Qt::SizeHorCursor}};
        // at() throws for an unknown name, so resizeHandleCursor must return one of these four for
        // a handle that was hit.
        viewport()->setCursor(shapes.at(resizeHandleCursor(handle)));
      } else if (overResizeHandle_) {
        updateCursor();
      }
      overResizeHandle_ = !handle.empty();
      return false;
    }
    case QEvent::MouseButtonRelease:
      // Without a drag the release belongs to whoever took the press.
      if (!resizeDrag_) return false;
      resizeDrag_.reset();
      syncBadge();
      viewport()->update();
      return true;
    default:
      return false;
  }
}

// Only the overlays read double clicks (a double click on a symmetry axis resets it).
void MainCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (pointerFilter) pointerFilter(event, mapping());
}

bool MainCanvas::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::NativeGesture) return pinchEvent(static_cast<QNativeGestureEvent*>(event));
  if (event->type() == QEvent::Leave) {
    const auto hovered = input_.hovered();
    const bool busy = input_.busy();
    input_.leave();
    updateAfterPointer(hovered, busy);
    // Forgotten after input_ has left its cell, so updateCursor chooses the cursor for no pointer
    // at all.
    pointerAt_.reset();
    updateCursor();
  }
  if (event->type() == QEvent::ContextMenu) {
    // Asked at each menu request, so that a gesture which used the right button can keep the menu
    // from opening. The event is taken in both cases.
    const bool suppressed = input_.takeMenuSuppression();
    if (!suppressed) openContextMenu(static_cast<QContextMenuEvent*>(event));
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

bool MainCanvas::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress) {
    // The press is merely observed; returning false lets the widget that was hit have it as well.
    pressOutside(watched, static_cast<QMouseEvent*>(event));
    return false;
  }
  if (watched == textEdit_ && type == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Escape closes the box without stamping and goes no further.
    input_.closeTextBox();
    syncTextBox();
    return true;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
    return QAbstractScrollArea::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  auto* widget = qobject_cast<QWidget*>(watched);
  // Keys of other windows and of a hidden canvas are left alone. Auto-repeat is skipped too, so a
  // held key acts once.
  if (!isVisible() || !widget || widget->window() != window() || key->isAutoRepeat()) return false;
  const GestureKey gesture = gestureKeyOf(key->key());
  if (gesture == GestureKey::Other) return false;
  if (gesture == GestureKey::Shift || gesture == GestureKey::Alt) {
    // The real key press follows the override event; handling both would count one press twice.
    if (type == QEvent::ShortcutOverride) return false;
    const bool down = type == QEvent::KeyPress;
    // The modifier is kept even without a mouse event, so a running gesture and the cursor change
    // as soon as the key goes down or up. The event itself passes on, as others may need the
    // modifier.
    if (gesture == GestureKey::Shift) mods_.shift = down;
    else mods_.alt = down;
    if (down) input_.keyPress(gesture, mods_);
    else input_.keyRelease(gesture, mods_);
    viewport()->update();
    updateCursor();
    return false;
  }
  if (type == QEvent::KeyRelease) {
    // The release ends the wait for a key press that did not come, so the next press of the key is
    // not lost.
    swallowKey_ = 0;
    return false;
  }
  // The override event has already acted on this key. Its press is taken without a second effect,
  // or one Escape could cancel two things in a row.
  if (type == QEvent::KeyPress && swallowKey_ == key->key()) {
    swallowKey_ = 0;
    return true;
  }
  // A slice drag is cancelled ahead of other gestures, and the same Escape then does not reach
  // input_.
  const bool taken = (gesture == GestureKey::Escape && overlays_->escapeSliceDrag()) || input_.keyPress(gesture, mods_);
  if (!taken) return false;
  viewport()->update();
  if (type == QEvent::ShortcutOverride) {
    // Accepting the override tells Qt to send the key as a normal press and not to run a shortcut.
    // For Escape, the gesture ends here, swallowKey_ holds the key, and the press that follows is
    // dropped above.
    key->accept();
    swallowKey_ = key->key();
  }
  return true;
}

}  // namespace dad
