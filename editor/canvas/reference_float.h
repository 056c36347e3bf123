#pragma once
// A reference image floating over the stage: zoomed by its edge grips, turned and
// mirrored for viewing, smooth or pixelated, a colour picker over its pixels, and laid
// under the canvas on request. Every change goes to the float list.

#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "editor/canvas/floating_window.h"

namespace dad {

class ReferenceFloat : public FloatingWindow {
  Q_OBJECT

 public:
  ReferenceFloat(FloatList& list, FloatHost& host, QWidget* parent = nullptr);

  void setInput(const FloatWindow& record, bool eyedropActive);
  const FloatWindow& record() const { return record_; }
  std::vector<ContextMenuItem> menuItems();
  // The rotated image size on screen.
  QSize pictureSize() const;

 private:
  void rebuildFooter();
  void paintPicture(QPainter& painter);
  void pickAt(QPointF pos);

  FloatList& list_;
  FloatHost& host_;
  FloatWindow record_;
  bool eyedrop_ = false;
  FloatPicture* picture_ = nullptr;
  QImage image_;
  FloatImageP imageOf_;
  std::optional<FloatZoom> zoom_;
};

// "#rrggbb" of a pixel whose alpha is not 0, else nothing.
std::optional<std::string> opaqueHexAt(const FloatImage& image, int x, int y);

}  // namespace dad
