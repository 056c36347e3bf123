#pragma once
// The reference image under (or over) the drawing, the enclosing level behind an
// entered part, and the frame that adjusts the reference on the canvas: a shield over
// the canvas with a dashed frame and four corner handles.

#include <functional>
#include <optional>

#include <QImage>

#include "editor/state/canvas/canvas_mapping.h"
#include "editor/state/parts/part_navigation.h"
#include "editor/state/canvas/underlay.h"

class QMouseEvent;
class QPainter;

namespace dad {

// Keeps the converted picture while its source and grey state stay the same.
class UnderlayPainter {
 public:
  // In stage coordinates.
  void paint(QPainter& p, const CanvasMapping& m, const UnderlayView& view);
  void paintPart(QPainter& p, const CanvasMapping& m, const PartUnderlay& part);

 private:
  const QImage& imageOf(const FloatImageP& source, bool grey);

  FloatImageP source_;
  bool grey_ = false;
  QImage image_;
  RenderedImage partSource_;
  QImage partImage_;
};

class UnderlayRectEditor {
 public:
  std::function<void(const UnderlayRect&)> onRect;
  std::function<void()> onDone;

  // A press, move, release or double click in stage coordinates; true when taken.
  bool pointer(QMouseEvent* event, const CanvasMapping& m, const UnderlayRect& rect);
  // In stage coordinates.
  void paint(QPainter& p, const CanvasMapping& m, const UnderlayRect& rect) const;
  Qt::CursorShape cursorAt(double x, double y, const CanvasMapping& m, const UnderlayRect& rect) const;
  bool dragging() const { return drag_.has_value(); }
  void cancel() { drag_.reset(); }

 private:
  struct Drag {
    UnderlayHandle handle = UnderlayHandle::Frame;
    UnderlayRect start;
    double x = 0, y = 0;
  };
  std::optional<Drag> drag_;
};

}  // namespace dad
