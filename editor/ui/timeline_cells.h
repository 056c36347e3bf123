#pragma once
// The timeline's painted grid: the tag lane, the frame headers, the frame previews,
// the layer-name column and one cell per layer row and frame column, with their
// gestures (frame drags, loop and cel ranges, cel drags, tag clicks) and context menus.
// Only the rows and columns in view, and a few more, are painted.

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QVariantAnimation>

#include "editor/state/context_menu_item.h"
#include "editor/state/render_snapshot.h"
#include "editor/state/layers/layer_panel_rules.h"
#include "editor/state/timeline/timeline_cells_rules.h"
#include "editor/state/timeline/timeline_drag.h"
#include "editor/state/timeline/timeline_name_rules.h"
#include "editor/state/timeline/timeline_view_rules.h"
#include "editor/state/timeline/timeline_rows.h"

class QLineEdit;

namespace dad {

class TimelineView;

inline GridPoint gridPointOf(QPoint p) { return {p.x(), p.y()}; }

// One row of the grid: a layer, top first, inside no collapsed group.
struct TimelineRow {
  const LayerView* layer = nullptr;
  int depth = 0;
};

// A frame's preview: its w x h composite scaled into the preview row.
QImage previewScaled(const QImage& full, int w, int h);
// The rows of a w x h composite that previewScaled keeps, rising (found by scaling an
// image that shows its own row numbers, so they are Qt's own); empty when its scale mixes rows.
std::vector<int> previewSampleRows(int w, int h);

class TimelineGrid : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TimelineGrid(TimelineView& owner, QWidget* parent = nullptr);

  // Takes the snapshot and the timeline state in; repaints.
  void refresh();
  // Opens the tag's name for editing in place.
  void startRenameTag(const std::string& tagId);
  // Opens the layer's name in its name-column row for editing in place.
  void startRenameLayer(const std::string& layerId);
  // Scrolls so that the active frame's column is in view.
  void revealActiveFrame();

  // Geometry in the viewport's coordinates, for tests and the painter alike.
  int headerHeight() const;
  int laneHeight() const;
  int nameWidth() const { return nameWidth_; }
  QRect cellRect(int row, int column) const;
  QRect headerRect(int column) const;
  QRect nameRect(int row) const;
  QRect tagRect(int tag) const;
  // The name-column row's controls, from the row's left edge.
  std::vector<NameSpotBox> nameSpots(const TimelineRow& row) const;
  const std::vector<TimelineRow>& rows() const { return rows_; }
  const std::vector<TimelineColumn>& columns() const { return columns_; }
  // The rows and columns the last paint covered.
  IndexSpan paintedRows() const { return paintedRows_; }
  IndexSpan paintedColumns() const { return paintedColumns_; }
  QLineEdit* durationField() const { return durationField_; }
  QLineEdit* tagField() const { return tagField_; }
  QLineEdit* layerField() const { return layerField_; }
  // Each frame's rows where they differ from the grid's own rows; none without orders.
  const std::optional<FrameRows>& frameRows() const { return frameRows_; }
  // The layer a cell shows: the one standing in that row in that frame's rows.
  std::string cellLayerId(int row, int frame) const;
  // What the last paint put in each part band's first visible cell.
  struct BandMark {
    std::string layerId;
    QRect cell;
    std::optional<QRect> label;  // the part's icon and name
    int mismatch = 0;            // stage frames whose timing differs from the part; a warning when above 0
  };
  const std::vector<BandMark>& bandMarks() const { return bandMarks_; }
  // The part-band cells the last paint drew as held or with a seam.
  struct BandCell {
    std::string layerId;
    int frame = 0;
    BandFrame look;
  };
  const std::vector<BandCell>& bandCells() const { return bandCells_; }
  // The cel or frame drag under way, once it moved far enough to count, for the hint.
  std::optional<CelDragHint> celDragHint() const;
  std::optional<FrameDragHint> frameDragHint() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void timerEvent(QTimerEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Zone { None, Corner, Lane, Header, Preview, Name, Cell };
  struct Hit {
    Zone zone = Zone::None;
    int row = -1;
    int column = -1;
    int frame = -1;  // the column's first frame
    int tag = -1;    // a tag band under the pointer
  };
  struct ColumnResize {
    int startX = 0;
    int startWidth = 0;
  };
  struct LoopGesture {
    int a = 0;
    int b = 0;
  };
  struct RangeGesture {
    std::string layerId;
    int aRow = 0;
    int a = 0;
    int bRow = 0;
    int b = 0;
  };

  Hit hitAt(QPoint pos) const;
  void pointerMoved(QPoint pos, Qt::KeyboardModifiers mods);
  void autoScroll();
  int frameAreaLeft() const { return nameWidth_; }
  int columnAtX(int x) const;
  int rowAtY(int y) const;
  void updateScrollBars();
  void buildRows();
  const QImage* celImage(const RenderImageP& image);
  const QImage* celImage(const RenderImageP& image, int width, int height);
  const QImage* previewImage(int frame);
  void requestPreviews();
  std::string lookKey() const;
  QRegion changedCells(const RenderSnapshot& before) const;
  bool gestureActive() const;

  void paintLane(QPainter& p, IndexSpan cols);
  void paintHeaders(QPainter& p, IndexSpan cols);
  void paintPreviews(QPainter& p, IndexSpan cols);
  void paintNames(QPainter& p, IndexSpan rows);
  void paintCells(QPainter& p, IndexSpan rows, IndexSpan cols);
  void paintDrags(QPainter& p);

  void pressHeader(QMouseEvent* event, const Hit& hit);
  void pressCell(QMouseEvent* event, const Hit& hit);
  void pressName(QMouseEvent* event, const Hit& hit);
  void pressLane(QPoint pos, const Hit& hit);
  void moveTagDrag(QPoint pos);
  void finishTagDrag();
  std::optional<TagDrag::Edge> tagEdgeAt(QPoint pos, int tag) const;
  bool onColumnResizer(QPoint pos) const;
  void moveCelDrag(QPoint pos, bool copy);
  void finishCelDrag();
  void moveRowDrag(QPoint pos, bool copy);
  void finishRowDrag();
  bool pressBand(QPoint pos, int row, int column, const LayerView& layer);
  void moveBandDrag(QPoint pos);
  void finishBandDrag();
  void paintOrderGap(QPainter& p, int column, IndexSpan rows);
  void paintBandMark(QPainter& p, const BandMark& mark, const std::string& name);
  void paintBandCell(QPainter& p, QRect band, QColor tone, BandFrame part);
  int firstVisibleFrame() const;
  const LayerView* cellLayer(int row, int frame) const;
  const std::vector<CelSpan>& spansOf(const std::string& layerId) const;
  int frameAtX(int x) const;
  // Where a name-column row's name starts, past its indent and its buttons.
  int nameLeft(const TimelineRow& row) const;
  bool lockedByGroup(const LayerView& layer) const;
  // The part whose placements are marked: the active layer's.
  std::optional<std::string> highlightedPart() const;
  QString nameTip(int row, int x) const;
  void moveOpacityDrag(QPoint pos);
  void finishOpacityDrag(QPoint pos);
  void openOpacityPopover(const std::string& layerId, QPoint at);
  // Rows that traded places slide to their new place: how far the row is still off it.
  void slideSwappedRows();
  int rowSlide(int row) const;
  void doubleClickName(QMouseEvent* event, const Hit& hit);
  void editDuration(int frame);
  void renameTag(int tag);
  std::vector<ContextMenuItem> frameMenu(int frame);
  std::vector<ContextMenuItem> celMenu(int row, int frame);
  std::vector<ContextMenuItem> tagMenu(int tag);
  std::vector<ContextMenuItem> nameMenu(int row);
  std::string layerIdOfRow(int row) const;
  bool layerLocked(const std::string& layerId) const;
  GridCelRange rangeOf(const RangeGesture& g) const;

  TimelineView& owner_;
  RenderSnapshotP snap_;
  std::vector<TimelineRow> rows_;
  std::vector<TimelineColumn> columns_;
  std::vector<TagBand> bands_;
  std::unordered_map<std::string, std::vector<CelSpan>> spans_;  // per layer
  std::unordered_map<std::string, const LayerView*> viewById_;
  std::vector<std::string> rowIds_;  // the grid's own rows, top first
  std::optional<FrameRows> frameRows_;
  std::vector<LayerP> orderLayers_;  // the grid's frame's layers, bottom to top
  std::optional<int> orderTarget_;   // the frame whose order is being edited
  // What the spans were made from: the same links, frames, tweens and rows make the same.
  struct SpanSource {
    CelLinksP links;
    std::vector<std::string> frameIds;
    std::vector<TweenView> tweens;
    std::vector<std::string> rowKeys;
    bool operator==(const SpanSource& o) const {
      return links == o.links && frameIds == o.frameIds && rowKeys == o.rowKeys &&
             std::equal(tweens.begin(), tweens.end(), o.tweens.begin(), o.tweens.end(),
                        [](const TweenView& a, const TweenView& b) {
                          return a.id == b.id && a.layerId == b.layerId && a.frameIds == b.frameIds;
                        });
    }
  };
  SpanSource spanSource_;
  int nameWidth_ = kNameColumnWidth;
  int activeFrame_ = 0;
  std::string activeLayer_;
  IndexSpan paintedRows_, paintedColumns_;
  std::vector<BandMark> bandMarks_;
  std::vector<BandCell> bandCells_;

  std::optional<FrameDrag> frameDrag_;
  std::optional<LoopGesture> loopGesture_;
  std::optional<RangeGesture> rangeGesture_;
  std::optional<CelDrag> celDrag_;
  std::optional<TagDrag> tagDrag_;
  std::optional<RowDrag> rowDrag_;
  std::optional<BandDrag> bandDrag_;
  std::optional<OpacityDrag> opacityDrag_;
  std::vector<std::string> swapIds_;                   // the rows' order the last slide saw
  std::unordered_map<std::string, int> slideFrom_;     // px from the new place at the start
  double slideLeft_ = 0;                               // 1 at the start, 0 once in place
  QPointer<QVariantAnimation> slide_;
  QElapsedTimer lastSlide_;
  std::optional<ColumnResize> columnResize_;
  bool pressedOnBand_ = false;
  QBasicTimer autoScrollTimer_;
  QPoint lastPos_;
  Qt::KeyboardModifiers lastMods_;
  std::optional<QPoint> scrollAnchor_;

  QLineEdit* durationField_ = nullptr;
  int durationFrame_ = -1;
  QLineEdit* tagField_ = nullptr;
  int tagFieldTag_ = -1;
  QLineEdit* layerField_ = nullptr;
  std::string layerFieldId_;

  struct CachedImage {
    RenderImageP source;
    QImage image;
  };
  std::unordered_map<const RenderImage*, CachedImage> celImages_;
  struct CachedPreview {
    PixelsRef source;
    QImage image;
  };
  std::unordered_map<std::string, CachedPreview> previews_;
  QSize previewRowsFor_;
  std::vector<int> previewRows_;
  const std::vector<int>& previewRows(int w, int h);
  bool previewsPending_ = false;
  std::unordered_map<std::string, double> labelWidths_;
  // Everything the last refresh painted from but the cel pictures: while it holds, a
  // refresh repaints only the cells whose picture changed.
  std::string lookKey_;
};

}  // namespace dad
