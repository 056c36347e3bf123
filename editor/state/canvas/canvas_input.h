#pragma once
// What the canvas does with the pointer and the keys held during a gesture, per tool:
// which gesture a press starts, how it follows the pointer (over the canvas and, for
// the gestures that keep going there, anywhere in the window), how it ends or is
// cancelled, and which editing-state operation it reports to. The canvas never changes
// the document itself; every change goes out through the callbacks.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/selection_mask.h"
#include "editor/core/raster/raster_point.h"
#include "editor/state/canvas/canvas_mapping.h"
#include "editor/state/selection_state.h"
#include "editor/state/tools/tool_ids.h"
#include "editor/state/tools/tool_options.h"

namespace dad {

enum class PointerButton { Primary, Secondary, Middle };

struct PointerMods {
  bool shift = false;
  bool alt = false;
  bool meta = false;
  bool ctrl = false;
  // Meta and Alt without Shift.
  bool copy() const { return meta && alt && !shift; }
};

enum class GestureKey { Escape, Enter, Backspace, Shift, Alt, Other };

// What the iso-shape tool reads at a press and at the commit.
struct IsoShapeReads {
  std::string kind = "cube";  // cube, cylinder or cone
  double chamfer = 0;
  double tileW = 16;  // the iso guide's settings
  double ratioW = 2;
  double ratioH = 1;
  bool snapToGuide = false;  // the iso guide is shown
  std::string draftKey;      // the tab and the document size; a change drops the shape
};

enum class IsoStage { Base, Height };

// The solid the iso-shape tool draws: the anchor, the size (w, d for a cube, dia for a
// cylinder or cone) and the ratio it was started with.
struct IsoSolidDraw {
  std::string shape = "cube";
  int x = 0;
  int y = 0;
  std::optional<int> w, d, dia;
  int h = 1;
  int ratioW = 2;
  int ratioH = 1;
  std::optional<int> chamfer;
  friend bool operator==(const IsoSolidDraw&, const IsoSolidDraw&) = default;
};

struct FloatingBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool contains(PixelPoint c) const { return c.x >= x && c.y >= y && c.x < x + width && c.y < y + height; }
};

// What the gestures read of the editing state, at the moment they need it.
struct CanvasReads {
  std::function<CanvasMapping()> mapping;
  std::function<ToolId()> tool;
  std::function<std::optional<CellSet>()> selection;  // nothing: no selection
  std::function<SelectionMode()> selectionMode;
  std::function<std::optional<FloatingBox>()> floating;
  std::function<LassoMode()> lassoFillMode;
  std::function<LassoMode()> lassoSelectMode;
  std::function<bool()> wraps;             // the document has a wrap mode
  std::function<std::string()> penRightClick;  // "eraser", "eyedropper" or "menu"
  // Iso snapping of lines: nothing when off, else "auto" or "fixed" with its pattern
  // and tolerance.
  struct IsoSnap {
    std::string mode = "auto";
    std::string pattern = "2";
    double degrees = 12;
  };
  std::function<std::optional<IsoSnap>()> isoSnap;
  std::function<IsoShapeReads()> isoShape;
};

// The operations the gestures report to, named for what they ask.
struct CanvasCallbacks {
  std::function<void(bool lineFromLast)> onStrokeStart;
  std::function<void(int x, int y, bool erase, bool alt)> onPixelDraw;
  std::function<void()> onStrokeEnd;
  std::function<void(int x, int y)> onFill;
  std::function<void(int x, int y)> onEyedrop;
  std::function<void(int x0, int y0, int x1, int y1, const std::optional<std::vector<int>>& iso)> onDrawShape;
  std::function<void(const std::vector<PixelPoint>& points)> onDrawPolygon;
  std::function<void(int x0, int y0, int x1, int y1)> onDrawGradient;
  std::function<void(const std::optional<CellSet>& selection)> onSelectionChange;
  std::function<void()> onClearSelection;
  std::function<void(int x, int y, SelectionMode mode)> onSelectSimilar;
  std::function<void(int x, int y, SelectionMode mode, double tolerance)> onWandPreview;
  std::function<void()> onWandPreviewCommit;
  std::function<void()> onWandPreviewCancel;
  std::function<std::optional<PixelPoint>(int x, int y, bool pick, std::optional<bool> allLayers)> onBeginMove;
  std::function<std::optional<PixelPoint>()> onBeginCopyDrag;
  std::function<bool(int x, int y, bool force)> onArmMoveTarget;
  std::function<void(int x, int y)> onFloatingMove;
  std::function<void()> onCommitFloating;
  std::function<void(int x, int y)> onTextStamp;
  std::function<void(const IsoSolidDraw& solid)> onDrawIsoShape;
  std::function<void()> onIsoRatioUnsupported;
  std::function<void(std::optional<IsoStage> stage)> onIsoStageChange;
  std::function<void(std::optional<PixelPoint> cell)> onHover;
};

// A line, polyline segment or polygon edge after the drag constraint and iso snapping.
struct SnappedSegment {
  PixelPoint from;
  PixelPoint to;
  std::optional<std::vector<int>> iso;
};
// `kind` is the rasteriser's shape (line, rect, ellipse); only lines snap to iso stairs.
SnappedSegment snappedSegment(std::string_view kind, PixelPoint anchor, PixelPoint cursor, bool constrain,
                              bool fromCenter, const std::optional<CanvasReads::IsoSnap>& iso);

// The cells whose centres lie inside the polygon of screen points (even-odd rule);
// fewer than three points give none.
CellSet cellsInPolygon(const std::vector<CanvasPoint>& points, int pixelSize, int width, int height);

// The selection mode the modifiers ask for, if any.
std::optional<SelectionMode> modifierSelectionMode(PointerMods mods);

// ---- the gestures in progress --------------------------------------------------------

struct StrokeGesture {
  bool erase = false;
};
struct ShapeDrag {
  PixelPoint anchor;
  PixelPoint cursor;
  bool constrain = false;
  bool fromCenter = false;
};
struct PolylineGesture {
  PixelPoint anchor;
  PixelPoint cursor;
  bool constrain = false;
};
struct LassoGesture {
  bool fill = true;  // the lasso fill, else the selection lasso in polygon mode
  std::vector<PixelPoint> points;
  PixelPoint cursor;
  bool clickMode = false;
  bool constrain = false;
  bool straight = false;
};
struct SelectionDrag {
  bool lasso = false;
  SelectionMode mode = SelectionMode::New;
  PixelPoint start;
  PixelPoint current;
  bool constrain = false;
  bool fromCenter = false;
  std::vector<CanvasPoint> points;
  bool straight = false;
  std::optional<CanvasPoint> tip;
  bool altAtStart = false;
};
struct WandPress {
  PixelPoint cell;
  SelectionMode mode = SelectionMode::New;
  CanvasPoint start;
  bool dragging = false;
};
struct GradientGesture {
  PixelPoint anchor;
  PixelPoint cursor;
  bool constrain = false;
};
struct PendingMove {
  PixelPoint cell;
  CanvasPoint start;
};
struct PendingSelectionMove {
  PixelPoint cell;
  bool copy = false;
};
struct FloatingDrag {
  int dx = 0;
  int dy = 0;
};
struct IsoShapeGesture {
  std::string key;
  PixelPoint anchor;
  PixelPoint cursor;
  std::optional<int> height;  // none while the base is dragged out
  int releaseY = 0;
  int ratioW = 2;
  int ratioH = 1;
};

// The solid a two-stage drag describes, with the options read now.
IsoSolidDraw isoSolidOf(const IsoShapeGesture& gesture, const IsoShapeReads& reads);

class CanvasInput {
 public:
  CanvasInput(CanvasReads reads, CanvasCallbacks callbacks);

  // Positions in the stage's coordinates; the mapping says where the canvas lies.
  void press(PointerButton button, double x, double y, PointerMods mods);
  void move(double x, double y, PointerMods mods);
  void release(PointerButton button, double x, double y, PointerMods mods);
  // The pointer left the stage.
  void leave();
  // Whether the gesture took the key (Escape, Enter and Backspace only).
  bool keyPress(GestureKey key, PointerMods mods);
  void keyRelease(GestureKey key, PointerMods mods);
  // Drops the gestures of other tools.
  void toolChanged(ToolId tool);
  // The text box was stamped or dismissed from its field.
  void closeTextBox() { textBox_.reset(); }
  // A press elsewhere in the window, outside the canvas widget: it commits or cancels
  // the gestures that follow the pointer there.
  void pressOutside(PointerButton button);
  // Drops an iso shape begun for another tab or document size.
  void syncIsoKey();
  // A right press that cancelled a gesture eats the next context menu: true once.
  bool takeMenuSuppression();
  // Any gesture owns the pointer now.
  bool busy() const;

  // What the views draw.
  const std::optional<StrokeGesture>& stroke() const { return stroke_; }
  const std::optional<ShapeDrag>& shapeDrag() const { return shape_; }
  const std::optional<PolylineGesture>& polyline() const { return polyline_; }
  const std::optional<LassoGesture>& lasso() const { return lasso_; }
  const std::optional<SelectionDrag>& selectionDrag() const { return selDrag_; }
  const std::optional<GradientGesture>& gradient() const { return gradient_; }
  const std::optional<IsoShapeGesture>& isoShape() const { return iso_; }
  std::optional<IsoStage> isoStage() const;
  // The line or shape a release would draw now (the polyline's pending segment).
  std::optional<SnappedSegment> shapeInProgress() const;
  // The gradient's ends a release would draw now; nothing while they meet.
  std::optional<SnappedSegment> gradientInProgress() const;
  // The solid the iso shape in progress would draw now.
  std::optional<IsoSolidDraw> isoSolid() const;
  bool floatingDrag() const { return floatDrag_.has_value(); }
  bool pendingMove() const { return pendingMove_.has_value(); }
  bool altEyedropping() const { return altEyedrop_; }
  const std::optional<PixelPoint>& hovered() const { return hovered_; }
  const std::optional<PixelPoint>& textBox() const { return textBox_; }
  // The selection drag's cells as they would be taken now.
  CellSet selectionDragCells() const;
  // The iso snapping lines follow now, if any.
  std::optional<CanvasReads::IsoSnap> iso() const;

 private:
  void pressCanvas(PointerButton button, CanvasPoint p, PointerMods mods);
  void pressTool(ToolId tool, CanvasPoint p, PointerMods mods);
  void pressPolyline(PixelPoint c, PointerMods mods);
  void pressLasso(ToolId tool, CanvasPoint p, PointerMods mods);
  void pressSelection(CanvasPoint p, PointerMods mods);
  bool pressFloating(const FloatingBox& box, PixelPoint cell, PointerMods mods);
  bool followWindow(CanvasPoint p, PointerMods mods, bool over);
  void moveOverCanvas(CanvasPoint p, PointerMods mods);
  void releaseOverCanvas(PointerButton button, CanvasPoint p);
  void leaveCanvas();
  void endLasso();
  void endSelectionDrag();
  void startFloatingDrag(PixelPoint cell, PixelPoint topLeft);
  void setModifierFlags(PointerMods mods);
  SelectionMode modeFor(PointerMods mods) const;
  bool lassoFreehand() const;
  void pressIsoShape(PixelPoint cell);
  bool cancelWindowGesture();
  void commitIsoShape();
  void dropIso();
  void reportIsoStage();
  IsoShapeReads isoReads() const;

  CanvasReads reads_;
  CanvasCallbacks cb_;
  bool over_ = false;  // the last pointer position lay over the canvas
  std::optional<PixelPoint> hovered_;
  std::optional<StrokeGesture> stroke_;
  std::optional<ShapeDrag> shape_;
  std::optional<PolylineGesture> polyline_;
  std::optional<LassoGesture> lasso_;
  std::optional<SelectionDrag> selDrag_;
  std::optional<WandPress> wand_;
  std::optional<GradientGesture> gradient_;
  std::optional<PendingMove> pendingMove_;
  std::optional<PendingSelectionMove> pendingSelMove_;
  std::optional<FloatingDrag> floatDrag_;
  bool altEyedrop_ = false;
  std::optional<PixelPoint> textBox_;
  bool suppressMenu_ = false;
  std::optional<IsoShapeGesture> iso_;
  std::optional<IsoStage> shownIsoStage_;
  bool swallowIsoPress_ = false;
};

}  // namespace dad
