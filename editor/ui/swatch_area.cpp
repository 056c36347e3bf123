/*
 * Shows colour swatches either as a grid with fixed cells or as a tray that wraps to the width,
 * and turns mouse and key input into calls on handlers. Both kinds number their slots row by row,
 * and rectOfSlot() is the one mapping from slot to pixels that painting, hit testing, tooltips and
 * accessibility share. The setters replace the content, ask for a new layout if the size may
 * differ, repaint and notify assistive technology. A swatch's place in the list and its mark's
 * index are separate numbers: handlers receive the index.
 */
#include "editor/ui/swatch_area.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "editor/ui/swatch_accessible.h"

namespace dad {
namespace {

constexpr int kTraySwatch = 24;

// Text of nine characters is read as "#RRGGBBAA", whereas QColor would take it as "#AARRGGBB", so
// the alpha is split off: "#ff000080" becomes red with alpha 0x80 = 128.
QColor colorOf(const std::string& text) {
  QColor color(QString::fromStdString(text.substr(0, 7)));
  if (text.size() == 9) color.setAlpha(QString::fromStdString(text.substr(7)).toInt(nullptr, 16));
  return color;
}

void paintChecker(QPainter& painter, const QRect& rect) {
  painter.fillRect(rect, QColor(0xcc, 0xcc, 0xcc));
  // Two squares across: a 22 px rect gives 11, with white at x 0 in the first row and at x 11 in
  // the second. The minimum of 2 keeps the loops advancing on tiny rects, and the intersection
  // trims squares that stick out.
  const int half = std::max(2, rect.width() / 2);
  for (int y = 0; y < rect.height(); y += half)
    for (int x = (y / half) % 2 ? half : 0; x < rect.width(); x += 2 * half)
      painter.fillRect(QRect(rect.x() + x, rect.y() + y, half, half).intersected(rect), QColor(0xff, 0xff, 0xff));
}

// Painted from back to front: checker, colour, the corner mark, then the ring, so a translucent
// colour lets the checker through. When a swatch is both current and selected, the current colour
// decides the ring.
void paintSwatch(QPainter& painter, const QRect& rect, const SwatchMark& mark, const QPalette& palette) {
  paintChecker(painter, rect);
  if (mark.color != "transparent") painter.fillRect(rect, colorOf(mark.color));
  if (mark.overridden) painter.fillRect(QRect(rect.topRight() - QPoint(3, 0), QSize(4, 4)), palette.color(QPalette::Highlight));
  if (mark.selected || mark.current) {
    painter.setPen(QPen(mark.current ? palette.color(QPalette::Text) : palette.color(QPalette::Highlight), 2));
    // The 2 px pen is centred on the outline, so the inset of 1 keeps the ring inside the rect.
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
  }
}

}  // namespace

SwatchArea::SwatchArea(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  useSwatchAccessible();
  setFocusPolicy(Qt::ClickFocus);
  // Without tracking, move events arrive only while a button is held, so handlers.move sees drags
  // and not hovering.
  setMouseTracking(false);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void SwatchArea::setGrid(int cols, int rows, std::vector<std::pair<Cell, SwatchMark>> placed) {
  // The panel hands the grid in after every change; an unchanged grid is not repainted.
  if (std::max(1, cols) == cols_ && std::max(1, rows) == rows_ && placed == placed_) return;
  // Worked out before the members are overwritten. The clamped values are compared because those
  // are what is stored: a count of 0 is kept as 1, which also keeps cellSize() from dividing by
  // zero.
  const bool resized = std::max(1, cols) != cols_ || std::max(1, rows) != rows_;
  cols_ = std::max(1, cols);
  rows_ = std::max(1, rows);
  placed_ = std::move(placed);
  if (resized) updateGeometry();
  update();
  swatchesChanged(this);
}

void SwatchArea::setTray(std::vector<SwatchMark> swatches) {
  if (swatches == tray_) return;
  // Only the number of swatches affects the tray's height, so a change of colour needs a repaint
  // but no new layout.
  const bool resized = swatches.size() != tray_.size();
  tray_ = std::move(swatches);
  if (resized) updateGeometry();
  update();
  swatchesChanged(this);
}

void SwatchArea::setHighlight(std::vector<Cell> cells, bool whole) {
  highlight_ = std::move(cells);
  wholeHighlight_ = whole;
  update();
}

// Rounds down, so a grid may leave a strip free on the right: 230 px with 16 columns gives cells
// of 14 px and 6 px unused. Below 6 px per cell the grid runs past the widget's width instead.
int SwatchArea::cellSize() const {
  if (kind_ == Kind::Tray) return kTraySwatch;
  return std::max(6, width() / cols_);
}

int SwatchArea::trayColumns() const { return std::max(1, width() / kTraySwatch); }

// With 16 columns of 14 px, slot 18 is column 2 of row 1 and starts at (28, 14).
QRect SwatchArea::rectOfSlot(int slot) const {
  const int cols = kind_ == Kind::Grid ? cols_ : trayColumns();
  const int size = cellSize();
  return {slot % cols * size, slot / cols * size, size, size};
}

// Has to repeat the arithmetic of cellSize() and trayColumns() for the width asked about, which is
// not yet the widget's own. A tray 224 px wide has 9 columns, so 20 swatches take (20 + 8) / 9 = 3
// rows, or 72 px; an empty tray keeps one row.
int SwatchArea::heightForWidth(int width) const {
  if (kind_ == Kind::Grid) return std::max(6, width / cols_) * rows_;
  const int cols = std::max(1, width / kTraySwatch);
  const int rows = std::max(1, (static_cast<int>(tray_.size()) + cols - 1) / cols);
  return rows * kTraySwatch;
}

QSize SwatchArea::sizeHint() const { return {224, heightForWidth(224)}; }

std::optional<Cell> SwatchArea::cellAt(QPoint pos) const {
  // Negative positions are refused before the division, which rounds towards zero and would put -5
  // into cell 0. They occur when a drag leaves the widget.
  if (kind_ != Kind::Grid || pos.x() < 0 || pos.y() < 0) return std::nullopt;
  const Cell cell{pos.x() / cellSize(), pos.y() / cellSize()};
  if (cell.x >= cols_ || cell.y >= rows_) return std::nullopt;
  return cell;
}

// Returns the mark's index and not its place in the list. Empty grid cells and the space around
// the swatches give nothing, so a caller can tell an empty cell by a set cellAt() with no index.
std::optional<int> SwatchArea::indexAt(QPoint pos) const {
  if (kind_ == Kind::Grid) {
    const auto cell = cellAt(pos);
    if (!cell) return std::nullopt;
    for (const auto& [at, mark] : placed_)
      if (at == *cell) return mark.index;
    return std::nullopt;
  }
  for (std::size_t i = 0; i < tray_.size(); ++i)
    if (rectOfSlot(static_cast<int>(i)).contains(pos)) return tray_[i].index;
  return std::nullopt;
}

int SwatchArea::swatchCount() const {
  return static_cast<int>(kind_ == Kind::Grid ? placed_.size() : tray_.size());
}

// Does not check n, which must be at least 0 and below swatchCount().
const SwatchMark& SwatchArea::swatch(int n) const {
  return kind_ == Kind::Grid ? placed_[std::size_t(n)].second : tray_[std::size_t(n)];
}

QRect SwatchArea::swatchRect(int n) const {
  if (kind_ == Kind::Grid) {
    const Cell cell = placed_[std::size_t(n)].first;
    return rectOfSlot(cell.y * cols_ + cell.x);
  }
  return rectOfSlot(n);
}

bool SwatchArea::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const auto index = indexAt(help->pos());
  // Goes from the index back to the place in the list, as the title and rectangle are looked up by
  // place. Passing the rectangle makes Qt hide the tip when the pointer leaves that swatch.
  for (int n = 0; index && n < swatchCount(); ++n)
    if (swatch(n).index == *index) {
      QToolTip::showText(help->globalPos(), QString::fromStdString(swatch(n).title), this, swatchRect(n));
      return true;
    }
  QToolTip::hideText();
  event->ignore();
  return true;
}

QPoint SwatchArea::centreOfCell(Cell cell) const { return rectOfSlot(cell.y * cols_ + cell.x).center(); }

// An index that is not present gives (-1, -1), a point outside the widget.
QPoint SwatchArea::centreOfIndex(int index) const {
  if (kind_ == Kind::Grid) {
    for (const auto& [at, mark] : placed_)
      if (mark.index == index) return centreOfCell(at);
    return {-1, -1};
  }
  for (std::size_t i = 0; i < tray_.size(); ++i)
    if (tray_[i].index == index) return rectOfSlot(static_cast<int>(i)).center();
  return {-1, -1};
}

void SwatchArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor line = palette().color(QPalette::Mid);
  if (kind_ == Kind::Grid) {
    // The slots are filled and outlined first, the swatches then cover their whole slot, and the
    // dashed highlight comes last so that it stays visible on occupied cells too.
    for (int slot = 0; slot < cols_ * rows_; ++slot) painter.fillRect(rectOfSlot(slot).adjusted(0, 0, -1, -1), palette().color(QPalette::Base));
    painter.setPen(line);
    for (int slot = 0; slot < cols_ * rows_; ++slot) painter.drawRect(rectOfSlot(slot).adjusted(0, 0, -1, -1));
    for (const auto& [cell, mark] : placed_) paintSwatch(painter, rectOfSlot(cell.y * cols_ + cell.x), mark, palette());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DashLine));
    for (const Cell& cell : highlight_) painter.drawRect(rectOfSlot(cell.y * cols_ + cell.x).adjusted(1, 1, -1, -1));
    return;
  }
  for (std::size_t i = 0; i < tray_.size(); ++i) paintSwatch(painter, rectOfSlot(static_cast<int>(i)).adjusted(1, 1, -1, -1), tray_[i], palette());
  if (wholeHighlight_) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DashLine));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
  }
}

void SwatchArea::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  // Called for presses on empty space as well, with no index; the cell is set only in a grid. The
  // handler also gets the event itself.
  if (handlers.press) handlers.press(indexAt(event->position().toPoint()), cellAt(event->position().toPoint()), event);
}

void SwatchArea::mouseMoveEvent(QMouseEvent* event) {
  if (handlers.move) handlers.move(event);
}

void SwatchArea::mouseReleaseEvent(QMouseEvent* event) {
  if (handlers.release) handlers.release(event);
}

// Does not call the base class, which would forward to mousePressEvent, so the second press of a
// double click does not reach handlers.press.
void SwatchArea::mouseDoubleClickEvent(QMouseEvent* event) {
  const auto index = indexAt(event->position().toPoint());
  if (index && handlers.doubleClick) handlers.doubleClick(*index);
}

void SwatchArea::contextMenuEvent(QContextMenuEvent* event) {
  if (handlers.context) handlers.context(indexAt(event->pos()), cellAt(event->pos()), event->globalPos());
}

void SwatchArea::keyPressEvent(QKeyEvent* event) {
  // A handler that returns true has consumed the key; otherwise the base class gets it and can
  // pass it on to the parent.
  if (handlers.key && handlers.key(event)) return;
  QWidget::keyPressEvent(event);
}

}  // namespace dad
