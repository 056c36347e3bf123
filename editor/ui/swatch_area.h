#pragma once
// A painted area of palette swatches: the placed grid (one cell per position) or the
// unsorted tray (a wrapping row). It draws what it is given and reports presses,
// moves, releases, double-clicks and context requests with the index or cell under the
// pointer; the palette panel decides what they mean.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "editor/core/colour/palette_types.h"

namespace dad {

struct SwatchMark {
  int index = 0;
  std::string color;
  bool current = false;
  bool selected = false;
  bool overridden = false;
  std::string title;  // the tool tip and accessible name
  friend bool operator==(const SwatchMark&, const SwatchMark&) = default;
};

class SwatchArea : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { Grid, Tray };

  struct Handlers {
    std::function<void(std::optional<int> index, std::optional<Cell> cell, QMouseEvent*)> press;
    std::function<void(QMouseEvent*)> move;
    std::function<void(QMouseEvent*)> release;
    std::function<void(int index)> doubleClick;
    std::function<void(std::optional<int> index, std::optional<Cell> cell, QPoint global)> context;
    std::function<bool(QKeyEvent*)> key;
  };

  SwatchArea(Kind kind, QWidget* parent = nullptr);
  Handlers handlers;

  // Grid: `cells` by position (cols x rows); tray: the swatches in order.
  void setGrid(int cols, int rows, std::vector<std::pair<Cell, SwatchMark>> placed);
  void setTray(std::vector<SwatchMark> swatches);
  void setHighlight(std::vector<Cell> cells, bool whole);

  std::optional<int> indexAt(QPoint pos) const;
  std::optional<Cell> cellAt(QPoint pos) const;
  // The centre of a swatch or cell, for tests and the keyboard.
  QPoint centreOfIndex(int index) const;
  QPoint centreOfCell(Cell cell) const;
  int cellSize() const;
  // The swatches shown, grid or tray order, for tool tips and assistive technology.
  int swatchCount() const;
  const SwatchMark& swatch(int n) const;
  QRect swatchRect(int n) const;

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int trayColumns() const;
  QRect rectOfSlot(int slot) const;  // tray order or grid cell number

  Kind kind_;
  int cols_ = 16;
  int rows_ = 4;
  std::vector<std::pair<Cell, SwatchMark>> placed_;
  std::vector<SwatchMark> tray_;
  std::vector<Cell> highlight_;
  bool wholeHighlight_ = false;
};

}  // namespace dad
