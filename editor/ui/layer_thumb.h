#pragma once
// A cel's thumbnail in a square box: the cel's palette indices within the crop (the
// whole canvas without one), scaled by whole steps when it fits, else shrunk
// nearest-neighbour. It redraws only when its image, canvas, crop or size changes.

#include <QImage>
#include <QWidget>

#include "editor/state/render_snapshot.h"

namespace dad {

// The canvas size for a w x h rectangle in a box of `size`; q is the display's pixel
// ratio, rounded and kept within 1..3.
QSize layerThumbCanvas(int w, int h, int size, int q);

class LayerThumb : public QWidget {
  Q_OBJECT

 public:
  explicit LayerThumb(int size = 34, QWidget* parent = nullptr);
  // False when nothing changed.
  bool setImage(RenderImageP image, CropBoxP crop, CanvasSize canvas);
  const QImage& rendered() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void render();

  int size_;
  RenderImageP image_;
  CropBoxP crop_;
  CanvasSize canvas_;
  QImage shown_;
  bool set_ = false;
};

}  // namespace dad
