#pragma once
// The stage in the middle of the window and the canvas on it: the active frame's
// composite at a whole zoom over a screen-fixed checkerboard, the tool previews, the
// pixel grid, the selection with its marching ants and the floating pixels, then the
// overlays. It scrolls with a pad around the canvas, zooms around a fixed point, plays
// the animation, and turns the pointer into gestures that the editing state carries out.
// It keeps no document state of its own.

#include <functional>
#include <memory>
#include <optional>

#include <QAbstractScrollArea>
#include <QImage>
#include <QPixmap>

#include "editor/canvas/stage_raster.h"
#include "editor/core/render/composite_types.h"
#include "editor/state/canvas/canvas_input.h"
#include "editor/state/canvas/canvas_context_menu_rules.h"
#include "editor/state/canvas/canvas_mapping.h"
#include "editor/state/change_signal.h"
#include "editor/state/timeline/playback_clock.h"
#include "editor/state/canvas/resize_frame.h"
#include "editor/state/canvas/size_badge.h"
#include "editor/state/scheduler.h"
#include "editor/state/settings_source.h"
#include "editor/state/canvas/stage_zoom.h"
#include "editor/state/tools/text_draft.h"
#include "editor/state/tools/tool_operations.h"

class QContextMenuEvent;
class QLineEdit;
class QMouseEvent;
class QNativeGestureEvent;

namespace dad {

class CanvasEditOverlays;
class CanvasOverlayLayer;
class ContextMenuService;
class EditingState;
struct ToolMemory;
class NavigationOverlay;

class MainCanvas : public QAbstractScrollArea {
  Q_OBJECT
 public:
  MainCanvas(EditingState& state, SettingsSource settings, Scheduler scheduler, QWidget* parent = nullptr);
  ~MainCanvas() override;

  CanvasMapping mapping() const;
  int pixelSize() const { return pixelSize_; }
  // Zooms to `size` (kept within 1..40) keeping the document point under `anchor` (a
  // viewport position) in place; the middle of the view without one.
  void zoomTo(int size, std::optional<QPointF> anchor = std::nullopt);
  // The zoom changes and the scroll position stays as it is.
  void setPixelSize(int size);
  // Zoom in and out by a step: the scroll position stays as it is.
  void zoomIn();
  void zoomOut();
  void zoomActualSize();
  void zoomFit();
  void panBy(int dx, int dy);
  StageScroll scroll() const;
  void setScroll(StageScroll scroll);
  void centreScroll();

  // Playback of the active document, each frame held for its duration.
  void play();
  void stop();
  bool playing() const { return playback_.playing(); }
  void setLoopRange(std::optional<FrameRange> range) { loopRange_ = range; }

  // Onion skin: earlier and later frames as tinted silhouettes while playback is off.
  void setOnionSkin(bool on);
  bool onionSkin() const { return onion_; }

  // An action was refused with an error notice: the selection tints and shakes.
  void whiff();
  // The desktop asks for reduced motion: no flashing usage cells, no shake.
  void setReducedMotion(bool on);
  bool reducedMotion() const { return reducedMotion_; }
  // A file dragged over the window will open on drop.
  void setDropCue(bool on);

  bool showGrid() const { return showGrid_; }
  void setShowGrid(bool on);
  void setIsoSnap(bool on) { isoSnap_ = on; }

  const CanvasInput& input() const { return input_; }
  // The guides and warp handles over the canvas, and the zoom and pan overlay.
  CanvasOverlayLayer& overlays() { return *overlays_; }
  NavigationOverlay& navigation() { return *navigation_; }
  // The underlays and the underlay, path and mesh editors.
  CanvasEditOverlays& edits() { return *edits_; }
  // The right-click menus: the editing state's own entries are filled in; the frame adds
  // the others, the labels and what only it knows (onion skin, underlay, image paste).
  CanvasMenuActions menuActions;
  MenuLabels menuLabels;
  std::function<void(CanvasMenuContext&)> menuContext;
  ContextMenuService* contextMenus() const { return menus_; }
  // A press, move or release the overlays take before the tools (true: taken).
  std::function<bool(QMouseEvent* event, const CanvasMapping& mapping)> pointerFilter;
  // The text tool's draft, which the frame keeps for the options bar and the text box
  // alike, and its layout for the preview; without them the canvas keeps a draft of its
  // own. The box's edits go to onTextDraftChange; a change made elsewhere is announced
  // with textDraftChanged so that the box and the preview follow.
  std::function<TextStamp()> textDraft;
  std::function<const TextPreview*()> textPreview;
  std::function<void(const std::string& text)> onTextDraftChange;
  void textDraftChanged();
  // The stamp failed, for a text the font cannot draw: the op's error.
  std::function<void(std::string_view error)> onStampRefused;
  // A colour picked on the canvas; without it the canvas keeps its own memory of the
  // last colour tool to return to.
  std::function<void(const std::optional<std::string>& color)> onPickColor;
  // Tells the frame that the zoom changed.
  std::function<void(int pixelSize)> onZoomChanged;
  // Tells the frame that the pointer moved onto another cell, or off the canvas.
  std::function<void()> onHoverChanged;
  // The canvas-resize frame while a resize drag is open, relative to the canvas; its
  // handles take the pointer before the overlays and the tools.
  std::function<std::optional<ResizeDraft>()> resizeFrame;
  std::function<void(const ResizeDraft&)> onResizeFrameChange;
  // The iso-shape tool: the guide's ratio gives no solid; the stage of its drag changed.
  std::function<void()> onIsoRatioUnsupported;
  std::function<void(std::optional<IsoStage> stage)> onIsoStageChange;
  // A drag on a handle of the move tool's frame turns it into a free transform; true
  // when one started. Without it the canvas starts it with its own tool memory.
  std::function<bool()> onMoveFrameActivate;
  // A press elsewhere in the window applies an armed free transform.
  std::function<void()> onCommitTransform;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool pinchEvent(QNativeGestureEvent* event);
  bool viewportEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void stateChanged();
  void updateRanges();
  QImage composite();
  const QPixmap& checkerTile();
  void paintChecker(QPainter& painter, const QRect& area);
  void paintCanvasCells(QPainter& painter, const CanvasMapping& m, const QRect& area);
  void paintTileNeighbours(QPainter& painter, const CanvasMapping& m, const QRect& exposed);
  void paintOnion(QPainter& painter, const CanvasMapping& m);
  void drawCells(QPainter& painter, const CanvasMapping& m, const QRect& area, const QImage& image);
  void paintPreview(QPainter& painter, const CanvasMapping& m);
  std::optional<QColor> gridColor() const;
  void paintGrid(QPainter& painter, const CanvasMapping& m, const QRect& exposed);
  void paintBrushOutline(QPainter& painter, const CanvasMapping& m);
  // Where the brush outline sits against the hovered cell: off the snap, with the pointer.
  QPointF brushShift(const CanvasMapping& m) const;
  void paintUsage(QPainter& painter, const CanvasMapping& m);
  void paintSelection(QPainter& painter, const CanvasMapping& m);
  void paintFloating(QPainter& painter, const CanvasMapping& m);
  void paintSelectionDrag(QPainter& painter, const CanvasMapping& m);
  void paintBadge(QPainter& painter, const CanvasMapping& m);
  void syncBadge();
  const std::optional<CellSet>& usageCells();
  bool fading() const;
  void requestAnts();
  bool marching();
  void updateCursor();
  std::string cursorName() const;
  void updateAfterPointer(std::optional<PixelPoint> hoveredBefore, bool busyBefore);
  QRect cellsRect(const CanvasMapping& m, int x0, int y0, int x1, int y1) const;
  void toolMaybeChanged();
  void installOverlays();
  void takeKeysFirst();
  void openContextMenu(QContextMenuEvent* event);
  // The text box and the text preview (text_box.cpp).
  void syncTextBox();
  void placeTextBox();
  void stampTextBox(int x, int y);
  void editTextDraft(const std::string& text);
  TextStamp currentTextDraft() const;
  const TextPreview* currentTextPreview() const;
  std::optional<PixelPoint> textPreviewCell() const;
  QRect textPreviewRect(const CanvasMapping& m, PixelPoint at) const;
  void updateTextPreview(std::optional<PixelPoint> before);
  void textColorMaybeChanged();
  void paintTextPreview(QPainter& painter, const CanvasMapping& m);
  void commitOnOutsidePress(QWidget* target);
  // Commits an armed transform or disarms the move tool; floating pixels too when asked.
  void endArmed(bool floating);
  bool resizeFramePointer(QMouseEvent* event);
  void pressOutside(QObject* watched, QMouseEvent* event);

  EditingState& state_;
  SettingsSource settings_;
  Scheduler scheduler_;
  CanvasInput input_;
  PlaybackClock playback_;
  ScopedConnection stateConnection_;
  ScopedConnection canvasConnection_;

  int pixelSize_ = 16;
  StageMargin margin_;
  QSize lastView_;
  QPoint lastOrigin_;  // the view's corner in the window, and the window's size, at the last resize
  QSize lastWindow_;
  int swallowKey_ = 0;
  int brushReach_ = 0;  // how far the brush outline reaches from the hovered cell
  bool laidOut_ = false;
  WheelZoom wheelZoom_;
  WheelScroll wheelScroll_;
  PinchZoom pinch_;
  std::optional<QPoint> panFrom_;
  bool showGrid_ = true;
  bool isoSnap_ = false;
  std::optional<FrameRange> loopRange_;

  // What the last pass drew from, compared by identity to learn what changed.
  PixelsRef shownPixels_;
  QImage shownImage_;
  int shownWidth_ = 0;
  int shownHeight_ = 0;
  std::vector<std::string> shownSelection_;
  bool shownFloating_ = false;
  std::optional<std::string> shownTile_;
  QPixmap checker_;
  StageRaster raster_;
  bool rasterShown_ = false;  // this paint blitted the raster
  bool onion_ = false;
  PixelsRef tilePixels_;
  QImage tileImage_;
  // Silhouettes kept while their composite and tint stay the same.
  struct Silhouette {
    PixelsRef pixels;
    QRgb tint = 0;
    QImage image;
  };
  std::vector<Silhouette> silhouettes_;
  double antsPhase_ = 0;
  std::optional<double> whiffAt_;  // when the last refusal came
  bool reducedMotion_ = false;
  bool dropCue_ = false;
  // The usage cells, kept while the composite and the chosen indices stay.
  PixelsRef usagePixels_;
  std::vector<int> usageIndices_;
  bool usageKept_ = false;
  std::optional<CellSet> usageCells_;
  // The last badge shown, and when it lost its label, for its fade.
  std::optional<BadgeText> badgeText_;
  CellBounds badgeCells_;
  QRect badgeBox_;
  std::optional<double> badgeLostAt_;
  bool antsRequested_ = false;
  Lifetime lifetime_;  // the display frame may come after the canvas went
  int lastTool_ = -1;
  std::unique_ptr<ToolMemory> toolMemory_;
  PointerMods mods_;
  std::unique_ptr<CanvasOverlayLayer> overlays_;
  NavigationOverlay* navigation_ = nullptr;
  CanvasEditOverlays* edits_ = nullptr;
  ContextMenuService* menus_ = nullptr;  // made at the first right click
  QLineEdit* textEdit_ = nullptr;
  std::optional<PixelPoint> shownTextBox_;
  TextStamp ownTextDraft_ = initialTextDraft();
  std::optional<TextPreview> ownTextPreview_;
  std::string shownTextColor_;  // the colour the preview was last painted in
  std::optional<ResizeHandleDrag> resizeDrag_;
  bool overResizeHandle_ = false;
  std::optional<QPointF> pointerAt_;  // the last pointer position over the viewport
  std::string shownCursor_;  // a press climbing to the parents counts once
};

}  // namespace dad
