#pragma once
// The stage until the canvas takes its place: the composite of the shown document,
// drawn unsmoothed at the largest whole zoom that fits, centred.

#include <functional>

#include <QSize>
#include <QWidget>

#include "editor/core/render/composite_types.h"

namespace dad::ui {

// The largest whole zoom (at least 1) that fits the canvas into the area.
int fittingZoom(QSize canvas, QSize area);

class StageView : public QWidget {
  Q_OBJECT
 public:
  StageView(std::function<PixelsRef()> pixels, std::function<QSize()> canvasSize, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<PixelsRef()> pixels_;
  std::function<QSize()> canvasSize_;
};

}  // namespace dad::ui
