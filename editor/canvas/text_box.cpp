// The text tool on the canvas: the one-line box under the clicked cell, and the preview of
// the draft at the box's cell or the hovered one.

#include <algorithm>
#include <vector>

#include <QLineEdit>
#include <QPainter>

#include "editor/canvas/main_canvas.h"
#include "editor/core/colour/color.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"

namespace dad {

// A textDraft hook takes precedence; without one the canvas keeps a draft of its own.
TextStamp MainCanvas::currentTextDraft() const { return textDraft ? textDraft() : ownTextDraft_; }

const TextPreview* MainCanvas::currentTextPreview() const {
  // Once the hook is set its answer is final: null means no preview, and the canvas's own one is
  // not tried.
  if (textPreview) return textPreview();
  return ownTextPreview_ ? &*ownTextPreview_ : nullptr;
}

// With a handler set, the edit is only passed on and the canvas's own draft stays as it is.
// Otherwise the preview is rebuilt before textDraftChanged, which places the box by the preview's
// height.
void MainCanvas::editTextDraft(const std::string& text) {
  if (onTextDraftChange) return onTextDraftChange(text);
  ownTextDraft_.text = text;
  ownTextPreview_ = textPreviewOf(ownTextDraft_);
  textDraftChanged();
}

void MainCanvas::stampTextBox(int x, int y) {
  const OpResult result = stampText(state_.toolOperations(), x, y, currentTextDraft());
  if (!result.ok && onStampRefused) onStampRefused(result.error);
}

void MainCanvas::textDraftChanged() {
  if (shownTextBox_) {
    const QString text = QString::fromStdString(currentTextDraft().text);
    // setText moves the cursor to the end, so it is skipped when the text already matches, as it
    // does while the user types in the box.
    if (textEdit_->text() != text) textEdit_->setText(text);
    placeTextBox();
  }
  // The preview may have grown or shrunk anywhere around its cell.
  viewport()->update();
}

void MainCanvas::syncTextBox() {
  const auto& box = input_.textBox();
  // shownTextBox_ is the box last acted on. Repeated calls with the same box stop here, so they do
  // not take the focus or select the text again.
  if (box == shownTextBox_) return;
  shownTextBox_ = box;
  viewport()->update();
  if (!box) {
    textEdit_->hide();
    // Gives the keyboard back to the canvas once the box is gone.
    setFocus();
    return;
  }
  textEdit_->setText(QString::fromStdString(currentTextDraft().text));
  // Before show(), so the box does not appear at its former place first.
  placeTextBox();
  textEdit_->show();
  textEdit_->setFocus();
  textEdit_->selectAll();
}

void MainCanvas::placeTextBox() {
  if (!shownTextBox_ || !textEdit_) return;
  // Under the preview, or eight cells down without one.
  const TextPreview* preview = currentTextPreview();
  // With pixelSize 4, a box at cell (3, 10) and a preview 7 high go to x = 3 * 4 - 2 = 10 and y =
  // 17 * 4 + 6 = 74 from the origin. In column 0 the -2 is raised to 0.
  const int h = preview ? preview->height : 8;
  const CanvasMapping m = mapping();
  textEdit_->move(m.originX + std::max(0, shownTextBox_->x * m.pixelSize - 2),
                  m.originY + (shownTextBox_->y + h) * m.pixelSize + 6);
  textEdit_->resize(std::max(120, textEdit_->sizeHint().width()), textEdit_->sizeHint().height());
}

std::optional<PixelPoint> MainCanvas::textPreviewCell() const {
  if (state_.currentTool() != ToolId::Text || state_.currentColor().empty()) return std::nullopt;
  if (input_.selectionDrag() || state_.selectionState().floating) return std::nullopt;
  // An open box pins the preview to its cell; the hovered cell counts only without one.
  if (const auto& box = input_.textBox()) return *box;
  return input_.hovered();
}

QRect MainCanvas::textPreviewRect(const CanvasMapping& m, PixelPoint at) const {
  const TextPreview* preview = currentTextPreview();
  // maxX below minX marks a preview without cells. Both bounds are included, hence the + 1 below:
  // -1 to 3 is 5 cells.
  if (!preview || preview->maxX < preview->minX) return {};
  const QRect cells(m.stageX(at.x + preview->minX), m.stageY(at.y + preview->minY),
                    (preview->maxX - preview->minX + 1) * m.pixelSize, (preview->maxY - preview->minY + 1) * m.pixelSize);
  return cells.intersected(QRect(m.originX, m.originY, m.shownWidth(), m.shownHeight()));
}

// Only the preview's own cells at the old and the new hovered cell are painted again.
void MainCanvas::updateTextPreview(std::optional<PixelPoint> before) {
  if (state_.currentTool() != ToolId::Text || input_.textBox()) return;
  const CanvasMapping m = mapping();
  for (const auto& cell : {before, input_.hovered()})
    if (cell) viewport()->update(textPreviewRect(m, *cell));
}

void MainCanvas::textColorMaybeChanged() {
  // paintTextPreview records the colour it painted with, so this asks for a repaint until one has
  // used the new colour.
  if (shownTextColor_ == state_.currentColor()) return;
  if (const auto at = textPreviewCell()) viewport()->update(textPreviewRect(mapping(), *at));
}

void MainCanvas::paintTextPreview(QPainter& painter, const CanvasMapping& m) {
  const auto at = textPreviewCell();
  const TextPreview* preview = currentTextPreview();
  if (!at || !preview) return;
  shownTextColor_ = state_.currentColor();
  const Rgba c = unpackRgba(parseColor(state_.currentColor()));
  // 60% of the colour's own alpha, rounded: 255 becomes 153.
  const QColor fill(c.r, c.g, c.b, static_cast<int>(c.a * 0.6 + 0.5));
  // Overlapping glyphs share cells: each cell is tinted once.
  std::vector<PixelPoint> cells;
  cells.reserve(preview->points.size());
  for (const PixelPoint& p : preview->points) {
    const PixelPoint cell{at->x + p.x, at->y + p.y};
    if (m.inDocument(cell)) cells.push_back(cell);
  }
  // unique removes only neighbouring duplicates, so equal cells have to be brought together first.
  // A cell filled twice would come out darker.
  std::sort(cells.begin(), cells.end(), [](PixelPoint a, PixelPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  for (const PixelPoint& cell : cells) painter.fillRect(m.stageX(cell.x), m.stageY(cell.y), m.pixelSize, m.pixelSize, fill);
}

}  // namespace dad
