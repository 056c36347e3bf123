#pragma once
// The canvas's underlays and the editors laid over it while a session runs: the
// enclosing level behind an entered part, the reference image under or over the
// drawing and the frame that adjusts it, the motion-path editor and the mesh editor's
// selection and line gestures. They take the pointer before the tools and the warp
// handles do, and repaint the canvas when what they show changes.

#include <functional>
#include <memory>
#include <optional>

#include <QCursor>
#include <QObject>

#include "editor/canvas/overlay_mesh.h"
#include "editor/canvas/overlay_path.h"
#include "editor/canvas/overlay_underlay.h"
#include "editor/state/canvas/canvas_mapping.h"
#include "editor/state/canvas/canvas_overlays_view.h"
#include "editor/state/change_signal.h"
#include "editor/state/canvas/underlay.h"

class QMouseEvent;
class QPainter;
class QWidget;

namespace dad {


// What the frame knows: the active tab's underlay and whether it is being adjusted,
// and the part underlay while a part is entered.
struct UnderlaySource {
  std::function<std::optional<UnderlayView>()> view;
  std::function<bool()> adjusting;
  std::function<void(const UnderlayRect&)> onRect;
  std::function<void()> onDone;
  std::function<std::optional<PartUnderlay>()> part;
};

class CanvasEditOverlays : public QObject {
 public:
  CanvasEditOverlays(CanvasOverlaysView state, QWidget* viewport);

  void setSource(UnderlaySource source);
  // Behind the drawing: the part underlay, then the reference when it is not above.
  void paintUnder(QPainter& p, const CanvasMapping& m);
  // Over the drawing: the reference when it is above.
  void paintAbove(QPainter& p, const CanvasMapping& m);
  // Whether either underlay shows: then the canvas cannot serve its kept raster.
  bool showsUnderlay() const { return underlayView() || (source_.part && source_.part()); }
  // The editors, over everything else.
  void paintEditors(QPainter& p, const CanvasMapping& m);
  // A press, move, release or double click; true when an editor took it.
  bool pointer(QMouseEvent* event, const CanvasMapping& m);
  // Repaints when what they show changed.
  void sync();

  const MeshOverlay& mesh() const { return mesh_; }
  bool adjusting() const { return source_.adjusting && source_.adjusting() && underlayView(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::optional<UnderlayView> underlayView() const;
  std::optional<PathOverlayInput> pathInput() const;
  std::optional<MeshData> meshData() const;
  void showCursor(std::optional<Qt::CursorShape> shape);

  CanvasOverlaysView state_;
  QWidget* viewport_;
  UnderlaySource source_;
  UnderlayPainter painter_;
  UnderlayRectEditor rectEditor_;
  PathOverlay path_;
  MeshOverlay mesh_;
  ScopedConnection stateConnection_;
  bool suppressMenu_ = false;
  std::optional<QCursor> savedCursor_;

  // What the last pass showed.
  struct Shown {
    std::optional<UnderlayView> underlay;
    bool adjusting = false;
    std::optional<PartUnderlay> part;
    std::optional<PathOverlayInput> path;
    std::optional<MeshData> mesh;
  };
  Shown shown_;
};

}  // namespace dad
