#pragma once
// A terrain's own floating window: a tool row (pen, eraser, rectangle, bucket and the
// joining choice), the assembled tiles over a checkerboard with cell borders and cut
// edges, and a footer with the grid, the base and the Bake and PNG buttons. A stroke
// shows live and becomes one paint request on release; the frame runs it as an op.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "editor/canvas/floating_window.h"
#include "editor/core/model/editor.h"

class QLabel;

namespace dad {
class Segment;
}

namespace dad {

struct TerrainViewInput {
  FloatWindow record;
  std::shared_ptr<Editor> editor;  // the tab's document
  std::string frameId;             // the frame shown
};

class TerrainViewWindow : public FloatingWindow {
  Q_OBJECT

 public:
  TerrainViewWindow(FloatList& list, FloatHost& host, QWidget* parent = nullptr);

  // False when the record's terrain is gone (the window then shows nothing new).
  bool setInput(TerrainViewInput input);
  const FloatWindow& record() const { return in_.record; }
  std::vector<ContextMenuItem> menuItems();
  TerrainTool tool() const { return tool_; }
  TerrainPaintMode paintMode() const { return mode_; }
  // The picture's size on screen.
  QSize pictureSize() const;
  QWidget* picture() const;

 private:
  void buildTools();
  void showTools();
  void updateImage();
  void paintPicture(QPainter& painter);
  void press(QMouseEvent* event);
  void moveTo(QMouseEvent* event);
  void release(QMouseEvent* event);
  std::optional<TerrainCellPos> cellAt(QPointF pos) const;
  // The cell under a point, inside the grid or not.
  TerrainCellPos rawCellAt(QPointF pos) const;

  FloatList& list_;
  FloatHost& host_;
  TerrainViewInput in_;
  Terrain terrain_;
  FloatPicture* picture_ = nullptr;
  QWidget* toolRow_ = nullptr;
  Segment* tools_[4] = {};
  QWidget* modeRow_ = nullptr;
  Segment* modes_[2] = {};
  QLabel* warning_ = nullptr;
  QLabel* info_ = nullptr;
  QLabel* base_ = nullptr;
  TerrainTool tool_ = TerrainTool::Pen;
  TerrainPaintMode mode_ = TerrainPaintMode::Connect;

  // What the picture was made from.
  struct ImageKey {
    std::int64_t revision = -1;
    const Editor* editor = nullptr;
    std::string frameId;
    Terrain terrain;
    bool operator==(const ImageKey&) const = default;
  };
  std::optional<ImageKey> imageKey_;
  QImage image_;
  std::optional<TerrainStroke> stroke_;
  std::optional<Pixels> previewCells_;
  std::optional<TerrainCellPos> rectStart_;
  TerrainCellPos rectEnd_;
  std::optional<TerrainCellPos> hover_;
  std::optional<FloatZoom> zoom_;
};

}  // namespace dad
