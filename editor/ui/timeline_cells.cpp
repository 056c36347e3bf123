/*
 * Draws the timeline grid and turns mouse input on it into edits. refresh() takes a render
 * snapshot, derives rows, columns, tag bands and cel spans from it and repaints what changed;
 * painting and hit testing read those members, and rows_ points into snap_, so they are replaced
 * together. A press stores a gesture struct, pointerMoved() updates it, and the release turns it
 * into calls on the owner or the frame and layer actions. Columns are display positions, not
 * frames: a folded tag covers several frames and an order gap none. Frame previews are made in a
 * later pass of the event loop.
 */
#include "editor/ui/timeline_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollBar>
#include <QTimer>
#include <QTimerEvent>

#include "editor/core/colour/color.h"
#include "editor/core/values/js_value.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/timeline/timeline_layout.h"
#include "editor/core/model/layer_order.h"
#include "editor/state/canvas/edit_drafts.h"
#include "editor/state/timeline/frame_actions.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/warp/tween_session.h"
#include "editor/state/warp/wave_session.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/timeline_layer_menu.h"
#include "editor/ui/timeline_view.h"

namespace dad {

namespace {

// The fallback serves an empty text and also a colour whose alpha is 0, since a fully transparent
// band would not be seen.
QColor colorOf(const std::string& text, QColor fallback) {
  if (text.empty()) return fallback;
  const Color c = parseColor(text);
  const Rgba rgba = unpackRgba(c);
  if (rgba.a == 0) return fallback;
  return QColor(rgba.r, rgba.g, rgba.b, rgba.a);
}

// A row drawn where its slide has got to; the painter is itself again afterwards.
struct SlidRow {
  QPainter& painter;
  SlidRow(QPainter& p, int dy) : painter(p) {
    painter.save();
    painter.translate(0, dy);
  }
  ~SlidRow() { painter.restore(); }
  // A copy would restore the painter a second time, so copying is ruled out.
  SlidRow(const SlidRow&) = delete;
  SlidRow& operator=(const SlidRow&) = delete;
};

// One colour for each kind of span, shared by its band, its grips and the small mark of a lone
// link.
QColor bandColor(SpanKind kind) {
  switch (kind) {
    case SpanKind::Link: return QColor(74, 144, 226);
    case SpanKind::Tween: return QColor(155, 100, 220);
    case SpanKind::Part: return QColor(230, 150, 60);
  }
  // Reached only by a value outside the three named kinds.
  return QColor(128, 128, 128);
}

// The pair Alt+Shift has to be tested before the single keys, or it would be taken for a plain
// subtract.
SelectionMode opaqueMode(Qt::KeyboardModifiers mods) {
  const bool alt = mods & Qt::AltModifier;
  const bool shift = mods & Qt::ShiftModifier;
  if (alt && shift) return SelectionMode::Intersect;
  if (alt) return SelectionMode::Subtract;
  if (shift) return SelectionMode::Add;
  return SelectionMode::New;
}

// The platform's command key: Cmd on macOS, Ctrl elsewhere (Qt maps both to Control).
bool commandKey(Qt::KeyboardModifiers mods) { return mods & Qt::ControlModifier; }

// The ids of the frames start to end, both included, cut to the frames that exist: -1 to 2 on a
// two-frame document gives frames 0 and 1. A start past the last frame gives an empty list.
std::vector<std::string> frameIdsOf(const RenderSnapshot& snap, int start, int end) {
  std::vector<std::string> ids;
  for (int f = std::max(start, 0); f <= end && f < static_cast<int>(snap.frames.size()); ++f)
    ids.push_back(snap.frames[static_cast<std::size_t>(f)].id);
  return ids;
}

// Callers say when an item is enabled, while the item stores when it is disabled.
ContextMenuItem entry(std::string label, std::function<void()> run, bool enabled = true) {
  ContextMenuItem item = ContextMenuItem::entry(std::move(label), std::move(run));
  item.disabled = !enabled;
  return item;
}

}  // namespace

TimelineGrid::TimelineGrid(TimelineView& owner, QWidget* parent) : QAbstractScrollArea(parent), owner_(owner) {
  setObjectName("timelineGrid");
  setAccessibleName(QString::fromStdString(owner_.text("timeline.headHint")));
  setFrameShape(QFrame::NoFrame);
  // Tips and the resize cursor need move events while no button is down. The mouse events of a
  // scroll area come from its viewport, so the viewport needs the flag as well.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  // One step of a scroll bar moves by a whole column or a whole row.
  horizontalScrollBar()->setSingleStep(kFrameColumnWidth);
  verticalScrollBar()->setSingleStep(kLayerRowHeight);
}

// ---- data -----------------------------------------------------------------------------------

// The rows stand in the order of the frame whose order is being edited, else of the
// active frame; frames that stack their layers otherwise keep their own rows.
void TimelineGrid::buildRows() {
  // Both containers hold pointers into snap_->layers, so they are emptied and filled again each
  // time refresh() has taken a new snapshot.
  rows_.clear();
  viewById_.clear();
  for (const LayerView& layer : snap_->layers) viewById_.emplace(layer.id, &layer);
  const Document& live = owner_.deps().editing.doc();
  const FrameOrderDraft* draft = owner_.frameOrderDraft();
  // While an order is being edited, the rows come from a copy of the document with the draft
  // applied. The live document is not touched, and it also serves when the preview yields nothing.
  std::optional<Document> previewed = draft ? applyOrderPreview(live, frameOrderPreview(*draft)) : std::nullopt;
  const Document& doc = previewed ? *previewed : live;
  const std::string reference = draft ? draft->frameId : owner_.deps().editing.activeFrameId();
  RowPlan plan = rowPlan(doc, reference, draft != nullptr);
  orderLayers_ = layersForFrame(doc, reference);
  // The sibling order that finishRowDrag() needs to turn a drop into an index of the draft.
  orderTarget_.reset();
  // Set only while a draft is open. The rest of the grid reads a value here as "a frame's order is
  // being edited".
  if (draft) orderTarget_ = frameIndexIn(doc.frames, draft->frameId);
  rowIds_.clear();
  for (const GridRow& row : plan.rows) {
    auto it = viewById_.find(row.id);
    // A planned row whose layer the snapshot lacks is left out of both lists, so rows_[i] and
    // rowIds_[i] keep naming the same layer.
    if (it == viewById_.end()) continue;
    rows_.push_back({it->second, row.depth});
    rowIds_.push_back(row.id);
  }
  // Without a value every frame uses the same rows, and cellLayer() reads rows_ directly.
  frameRows_ = std::move(plan.frameRows);
}

// Rebuilds what depends on the snapshot in the order of dependence: rows first, then columns with
// the gaps the row plan asks for, tag bands laid over the columns, spans, the active cell, and
// last the choice of what to repaint.
void TimelineGrid::refresh() {
  // The old snapshot stays alive to the end of the function, since changedCells() compares its
  // pictures with the new ones.
  const RenderSnapshotP before = std::move(snap_);
  snap_ = owner_.deps().editing.snapshot();
  const TimelineState& state = owner_.state();
  buildRows();
  slideSwappedRows();
  columns_ = timelineColumns(static_cast<int>(snap_->frames.size()), snap_->tags, state.collapsedTags);
  // Gap columns go in only when frames have rows of their own. From here on a column index is not
  // a frame index; columnOfFrame() and column.first convert between them.
  if (frameRows_) columns_ = withOrderGaps(columns_, snap_->frames, *frameRows_, orderTarget_);
  const QFontMetrics metrics(font());
  bands_ = tagBands(snap_->tags, columns_, [&](const std::string& label) {
    // Each label is measured once and its width kept under the text, so later refreshes only look
    // it up.
    auto [it, fresh] = labelWidths_.try_emplace(label, 0);
    if (fresh) it->second = metrics.horizontalAdvance(QString::fromStdString(label));
    return it->second;
  });
  // The inputs on which the spans are rebuilt: links, tweens, frame ids and one key per layer. A
  // layer "a" placed on frames 2 to 5 has the key "a:2-5", a layer without a placement just "a".
  SpanSource source{snap_->celLinks, {}, snap_->tweens, {}};
  for (const FrameView& f : snap_->frames) source.frameIds.push_back(f.id);
  for (const LayerView& layer : snap_->layers) {
    const auto& placed = layer.placement;
    source.rowKeys.push_back(layer.id + (placed ? ":" + std::to_string(placed->from) + "-" + std::to_string(placed->to) : ""));
  }
  // A change that only affects the look, such as a layer's opacity, leaves the source equal, and
  // the spans are kept.
  if (!(source == spanSource_) || spans_.size() != snap_->layers.size()) {
    spans_.clear();
    const CelLinks& links = celLinksOf(*snap_);
    for (const LayerView& layer : snap_->layers)
      spans_.emplace(layer.id, layerSpans(layer, snap_->frames, links, snap_->tweens));
    spanSource_ = std::move(source);
  }
  // Frame 0 stands in when no frame has the active id.
  const std::string& activeId = owner_.deps().editing.activeFrameId();
  activeFrame_ = 0;
  for (std::size_t i = 0; i < snap_->frames.size(); ++i)
    if (snap_->frames[i].id == activeId) activeFrame_ = static_cast<int>(i);
  activeLayer_ = owner_.deps().editing.activeLayerId();
  // Pictures of cels that are gone go with them.
  std::erase_if(celImages_, [](const auto& entry) { return entry.second.source.use_count() <= 1; });
  // Needs the new rows, columns and bands: the bands set the header's height, which is taken off
  // the room for rows.
  updateScrollBars();
  requestPreviews();
  // Three outcomes: the whole viewport when the look changed, only the cells with another picture
  // when it did not, and nothing when the pictures are the same too.
  std::string look = lookKey();
  // A running gesture is drawn from its own struct, which is not part of the key, so it asks for
  // the full repaint.
  if (!before || look != lookKey_ || gestureActive()) {
    viewport()->update();
  } else if (const QRegion cells = changedCells(*before); !cells.isEmpty()) {
    viewport()->update(cells);
  }
  lookKey_ = std::move(look);
}

namespace {

// The length in front keeps neighbouring texts apart: "ab", "c" becomes 2:ab1:c and "a", "bc"
// becomes 1:a2:bc, where plain joining would give abc for both.
void putText(std::string& key, std::string_view text) {
  key += std::to_string(text.size());
  key += ':';
  key += text;
}

// std::to_string writes six decimals, 0.5 as 0.500000, so a smaller difference does not count as a
// change.
void putNumber(std::string& key, double value) {
  key += std::to_string(value);
  key += ';';
}

void putLayer(std::string& key, const LayerView& layer) {
  putText(key, layer.id);
  putText(key, layer.name);
  putNumber(key, layer.opacity);
  putText(key, layer.kind.value_or("-"));
  key += layer.visible ? 'v' : '.';
  key += layer.collapsed ? 'c' : '.';
  key += layer.locked ? 'l' : '.';
  key += layer.clipped ? 'k' : '.';
  key += layer.alphaLocked ? 'a' : '.';
  // No outline is written as -1, which keeps it apart from an outline of width 0.
  putNumber(key, layer.outline ? layer.outline->width : -1);
  if (const auto& placed = layer.placement) {
    putText(key, placed->clipId);
    putText(key, placed->clipName);
    for (int n : {placed->from, placed->to, placed->phase, placed->repeat.value_or(-1), placed->durationMismatch})
      putNumber(key, n);
  }
  // Closes the layer, so that the optional placement fields before it cannot run into the next
  // row.
  key += '|';
}

}  // namespace

// The painted inputs as one text, so that comparing two refreshes is one comparison.
// Shared objects (links, parts, canvas size) count by identity, as the snapshot hands
// out the same object while its value stays the same.
std::string TimelineGrid::lookKey() const {
  std::string key;
  key.reserve(4096);
  const TimelineState& state = owner_.state();
  // Sizes and switches that move or tint large parts of the grid: the name column, the header, the
  // active frame, the frame being ordered and the preview row.
  for (double n : {static_cast<double>(nameWidth_), static_cast<double>(headerHeight()),
                   static_cast<double>(activeFrame_), static_cast<double>(orderTarget_.value_or(-1)),
                   owner_.deps().previewsOn() ? 1.0 : 0.0})
    putNumber(key, n);
  putText(key, activeLayer_);
  putText(key, owner_.text("timeline.layersCorner"));  // painted: a new language repaints it
  for (const std::string& id : owner_.deps().editing.selectedLayerIds()) putText(key, id);
  // The lists and optional parts have no fixed length, so a mark separates them; otherwise a
  // selected layer's id could pass for the solo layer's.
  key += '#';
  putText(key, owner_.deps().editing.soloLayerId().value_or(""));
  if (state.loop) {
    putText(key, state.loop->fromId);
    putText(key, state.loop->toId);
  }
  key += '#';
  if (state.celRange) {
    for (const std::string& id : state.celRange->layerIds) putText(key, id);
    putNumber(key, state.celRange->start);
    putNumber(key, state.celRange->end);
  }
  key += '#';
  for (const void* shared : {static_cast<const void*>(snap_->celLinks.get()), static_cast<const void*>(snap_->clips.get()),
                             static_cast<const void*>(snap_->canvasSize.get())})
    putNumber(key, static_cast<double>(reinterpret_cast<std::uintptr_t>(shared)));
  for (const TimelineRow& row : rows_) {
    putNumber(key, row.depth);
    putLayer(key, *row.layer);
  }
  // A frame adds its own row order when it has one, because its cells can then show other layers
  // than the row names do.
  for (const FrameView& frame : snap_->frames) {
    putText(key, frame.id);
    putNumber(key, frame.durationMs);
    key += frame.hasLayerOrder ? 'o' : '.';
    if (frameRows_)
      if (auto it = frameRows_->find(frame.id); it != frameRows_->end())
        for (const std::string& id : it->second) putText(key, id);
    key += '|';
  }
  for (const TimelineColumn& column : columns_)
    for (int n : {column.first, column.last, column.tag.value_or(-1), column.orderGap ? 1 : 0}) putNumber(key, n);
  for (const TagView& tag : snap_->tags) {
    for (const std::string* text : {&tag.id, &tag.name, &tag.direction, &tag.color}) putText(key, *text);
    putNumber(key, tag.from);
    putNumber(key, tag.to);
  }
  // Band positions are included as laid out, so a band that moves to another lane repaints even if
  // its tag stayed the same.
  for (const TagBand& band : bands_)
    for (double n : {static_cast<double>(band.tag), band.left, band.width, static_cast<double>(band.lane)})
      putNumber(key, n);
  for (const TweenView& tween : snap_->tweens) {
    putText(key, tween.id);
    putText(key, tween.layerId);
    for (const std::string& id : tween.frameIds) putText(key, id);
  }
  // The cel pictures are not in the key; refresh() compares them separately with changedCells().
  return key;
}

// True from the press on, even before the pointer has gone far enough for the drag to become
// active.
bool TimelineGrid::gestureActive() const {
  return frameDrag_ || loopGesture_ || rangeGesture_ || celDrag_ || tagDrag_ || rowDrag_ || bandDrag_ ||
         opacityDrag_ || columnResize_;
}

// The cells in view whose picture is another image than in `before`, with the rest
// of the grid as it was.
QRegion TimelineGrid::changedCells(const RenderSnapshot& before) const {
  // Goes through the visible cells and picks each one's picture source by the same rules as
  // paintCells(). If one of the two changes, the other must follow, or a cell would keep an
  // outdated picture.
  QRegion region;
  const int header = headerHeight();
  // Both spans are half open: first is included, last is not.
  const IndexSpan cols = visibleSpan(horizontalScrollBar()->value(), viewport()->width() - nameWidth_, 0,
                                     kFrameColumnWidth, static_cast<int>(columns_.size()));
  const IndexSpan rowSpan = visibleSpan(verticalScrollBar()->value(), viewport()->height() - header, 0,
                                        kLayerRowHeight, static_cast<int>(rows_.size()));
  const CelLinks& links = celLinksOf(*snap_);
  const int firstVisible = firstVisibleFrame();
  // Pictures are compared by address. A missing picture counts as null, so one that appears or
  // vanishes is a change as well.
  auto imageIn = [](const RenderSnapshot& snap, const std::string& key) -> const RenderImage* {
    const RenderImageP* found = snap.cels.find(key);
    return found ? found->get() : nullptr;
  };
  for (int r = rowSpan.first; r < rowSpan.last; ++r) {
    for (int c = cols.first; c < cols.last; ++c) {
      const TimelineColumn& column = columns_[static_cast<std::size_t>(c)];
      // Gaps and folded tags draw no cel picture.
      if (column.orderGap || column.collapsed()) continue;
      const LayerView* layer = cellLayer(r, column.first);
      if (!layer || layer->kind == "group") continue;
      const std::string key = layer->id + ":" + snap_->frames[static_cast<std::size_t>(column.first)].id;
      const CellLook look = cellLook(spansOf(layer->id), column.first, firstVisible, links.contains(key));
      // A part's band shows the part's own thumbnail rather than a cel, and the identity of the
      // list of parts is already in lookKey().
      if (!look.thumb || (look.span && look.span->kind == SpanKind::Part)) continue;
      // A cell inside a tween shows the picture of the span's first frame. With a span from 3 to
      // 8, a picture drawn at frame 5 is compared under the key of frame 3.
      const std::string source =
          look.tweenInner && look.span
              ? layer->id + ":" + snap_->frames[static_cast<std::size_t>(look.span->start)].id
              : key;
      if (imageIn(before, source) != imageIn(*snap_, source)) region += cellRect(r, c);
    }
  }
  return region;
}

// The extra 3 px are added only when there are lanes: two lanes take twice kTagLaneHeight plus 3,
// no lanes take 0.
int TimelineGrid::laneHeight() const {
  const int lanes = laneCount(bands_);
  return lanes ? lanes * kTagLaneHeight + 3 : 0;
}

// From the top: tag lanes, frame numbers, then the preview row if it is switched on. The rows
// start below this, so a change of lanes or of the preview switch shifts them.
int TimelineGrid::headerHeight() const {
  return laneHeight() + kFrameHeaderHeight + (owner_.deps().previewsOn() ? kPreviewRowHeight : 0);
}

// The range ends where the last column or row touches the edge of the view: 2000 px of columns in
// a 600 px view scroll up to 1400. Content that fits gives a range of 0.
void TimelineGrid::updateScrollBars() {
  const int contentW = static_cast<int>(columns_.size()) * kFrameColumnWidth;
  const int contentH = static_cast<int>(rows_.size()) * kLayerRowHeight;
  const int viewW = std::max(0, viewport()->width() - nameWidth_);
  const int viewH = std::max(0, viewport()->height() - headerHeight());
  horizontalScrollBar()->setRange(0, std::max(0, contentW - viewW));
  // Kept at 1 or more, for a view narrower than the name column.
  horizontalScrollBar()->setPageStep(std::max(viewW, 1));
  verticalScrollBar()->setRange(0, std::max(0, contentH - viewH));
  verticalScrollBar()->setPageStep(std::max(viewH, 1));
}

// The scroll ranges depend on the size of the viewport, which the base class has just handled.
void TimelineGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

// Repaints the whole viewport instead of shifting its pixels, because the names stay put in one
// direction and the header in the other. Columns that come into view may also need their previews.
void TimelineGrid::scrollContentsBy(int, int) {
  requestPreviews();
  viewport()->update();
}

void TimelineGrid::revealActiveFrame() {
  const int column = columnOfFrame(columns_, activeFrame_);
  // An active frame that no column shows leaves the view where it is.
  if (column < 0) return;
  const double viewW = viewport()->width();
  // The scroll offset here excludes the name column, which stays put.
  const auto target = scrollToReveal(column, horizontalScrollBar()->value(), viewW, nameWidth_, kFrameColumnWidth);
  // No value means the view does not move; setValue() keeps the rest within the range.
  if (target) horizontalScrollBar()->setValue(static_cast<int>(*target));
}

// ---- geometry -------------------------------------------------------------------------------

QRect TimelineGrid::cellRect(int row, int column) const {
  // Viewport coordinates, by arithmetic alone, with no check of the indices. With a 150 px name
  // column, 40 px columns and a scroll of 60, column 3 starts at 150 + 120 - 60 = 210.
  return {nameWidth_ + column * kFrameColumnWidth - horizontalScrollBar()->value(),
          headerHeight() + row * kLayerRowHeight - verticalScrollBar()->value(), kFrameColumnWidth,
          kLayerRowHeight};
}

// Follows the horizontal scroll only; the header stays at the top.
QRect TimelineGrid::headerRect(int column) const {
  return {nameWidth_ + column * kFrameColumnWidth - horizontalScrollBar()->value(), laneHeight(), kFrameColumnWidth,
          kFrameHeaderHeight};
}

// Follows the vertical scroll only; the names stay at the left.
QRect TimelineGrid::nameRect(int row) const {
  return {0, headerHeight() + row * kLayerRowHeight - verticalScrollBar()->value(), nameWidth_, kLayerRowHeight};
}

QRect TimelineGrid::tagRect(int tag) const {
  // A tag without a band yields an empty rectangle, which contains no point. The band is 2 px
  // lower than its lane, which leaves a gap between stacked tags.
  for (const TagBand& band : bands_)
    if (band.tag == tag)
      return {nameWidth_ + static_cast<int>(band.left) - horizontalScrollBar()->value(),
              band.lane * kTagLaneHeight + 1, static_cast<int>(band.width), kTagLaneHeight - 2};
  return {};
}

// Gives -1 before the first column and after the last. The fixed name column is not taken into
// account: in a scrolled grid an x over the names yields the column hidden beneath them. Callers
// therefore check the zone or raise x to nameWidth_ first.
int TimelineGrid::columnAtX(int x) const {
  const int rel = x - nameWidth_ + horizontalScrollBar()->value();
  if (rel < 0) return -1;
  const int column = rel / kFrameColumnWidth;
  return column < static_cast<int>(columns_.size()) ? column : -1;
}

// Like columnAtX(), for rows: -1 above the first row and below the last. A y within the header of
// a scrolled grid can still name a row, which is why hitAt() handles the header first.
int TimelineGrid::rowAtY(int y) const {
  const int rel = y - headerHeight() + verticalScrollBar()->value();
  if (rel < 0) return -1;
  const int row = rel / kLayerRowHeight;
  return row < static_cast<int>(rows_.size()) ? row : -1;
}

// Splits the viewport into zones. The header is settled before the rows, since rows scrolled
// upwards lie beneath it. An order gap reports its column but no frame, so handlers that test
// hit.frame >= 0 pass it over.
TimelineGrid::Hit TimelineGrid::hitAt(QPoint pos) const {
  Hit hit;
  hit.column = columnAtX(pos.x());
  if (hit.column >= 0 && !columns_[static_cast<std::size_t>(hit.column)].orderGap)
    hit.frame = columns_[static_cast<std::size_t>(hit.column)].first;
  if (pos.y() < headerHeight()) {
    if (pos.x() < nameWidth_) {
      hit.zone = Zone::Corner;
    } else if (pos.y() < laneHeight()) {
      hit.zone = Zone::Lane;
      // If rectangles should overlap, the later band wins.
      for (const TagBand& band : bands_)
        if (tagRect(band.tag).contains(pos)) hit.tag = band.tag;
    } else {
      hit.zone = pos.y() < laneHeight() + kFrameHeaderHeight ? Zone::Header : Zone::Preview;
    }
    return hit;
  }
  hit.row = rowAtY(pos.y());
  // Below the last row the hit carries no zone, so a press there starts nothing.
  if (hit.row < 0) return hit;
  hit.zone = pos.x() < nameWidth_ ? Zone::Name : Zone::Cell;
  return hit;
}

// Reads the reference order of rows_, the one the names show. For the layer a cell shows in a
// certain frame, use cellLayerId().
std::string TimelineGrid::layerIdOfRow(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  return rows_[static_cast<std::size_t>(row)].layer->id;
}

// The same row can hold different layers in different frames when frames stack their layers in
// their own way. Without such orders, or with a frame out of range, the row's own layer is
// returned; a frame with fewer rows yields null.
const LayerView* TimelineGrid::cellLayer(int row, int frame) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  if (!frameRows_ || frame < 0 || frame >= static_cast<int>(snap_->frames.size()))
    return rows_[static_cast<std::size_t>(row)].layer;
  const auto& ids = rowsOfFrame(*frameRows_, snap_->frames[static_cast<std::size_t>(frame)].id, rowIds_);
  if (row >= static_cast<int>(ids.size())) return nullptr;
  auto it = viewById_.find(ids[static_cast<std::size_t>(row)]);
  return it == viewById_.end() ? nullptr : it->second;
}

std::string TimelineGrid::cellLayerId(int row, int frame) const {
  const LayerView* layer = cellLayer(row, frame);
  return layer ? layer->id : std::string();
}

const std::vector<CelSpan>& TimelineGrid::spansOf(const std::string& layerId) const {
  // A shared empty list gives the returned reference something lasting to refer to when the layer
  // has no entry.
  static const std::vector<CelSpan> none;
  auto it = spans_.find(layerId);
  return it == spans_.end() ? none : it->second;
}

// Maps any x to a frame, for drags that leave the grid: over the names it is the first visible
// column's frame, beyond the last column the last frame. It needs at least one column, as the last
// index is the upper bound of the clamp.
int TimelineGrid::frameAtX(int x) const {
  const int column = std::clamp(columnAtX(std::max(x, nameWidth_)), 0, static_cast<int>(columns_.size()) - 1);
  const bool past = columnAtX(x) < 0 && x > nameWidth_;
  return past ? static_cast<int>(snap_->frames.size()) - 1 : columns_[static_cast<std::size_t>(column)].first;
}

// Walks from the layer up through its parents, so a layer in a locked group counts as locked. An
// id the snapshot does not know ends the walk as not locked.
bool TimelineGrid::layerLocked(const std::string& layerId) const {
  std::unordered_map<std::string, const LayerView*> byId;
  for (const LayerView& layer : snap_->layers) byId.emplace(layer.id, &layer);
  for (std::optional<std::string> id = layerId; id;) {
    auto it = byId.find(*id);
    if (it == byId.end()) return false;
    if (it->second->locked) return true;
    id = it->second->parentId;
  }
  return false;
}

// Turns a gesture into layers and frames. The far row is looked up in the frame where the gesture
// began, so both ends are read in one row order. The frames are sorted, so a drag from 7 back to 3
// gives 3 to 7.
GridCelRange TimelineGrid::rangeOf(const RangeGesture& g) const {
  const std::string far = cellLayerId(g.bRow, g.a);
  const std::string& frameId = snap_->frames[static_cast<std::size_t>(g.a)].id;
  const std::vector<std::string> rowOrder = frameRows_ ? rowsOfFrame(*frameRows_, frameId, rowIds_) : rowIds_;
  const Document& doc = owner_.deps().editing.doc();
  auto layers = layersInRange(doc.layers, rowOrder, nullptr, frameId, g.layerId, far);
  return {std::move(layers), std::min(g.a, g.b), std::max(g.a, g.b)};
}

// ---- pictures -------------------------------------------------------------------------------

// A cel's picture as its 28 px thumbnail, sampled straight from the palette indices
// (nearest neighbour) and kept while the snapshot hands out the same image.
const QImage* TimelineGrid::celImage(const RenderImageP& image) {
  if (!snap_->canvasSize) return nullptr;
  return celImage(image, snap_->canvasSize->width, snap_->canvasSize->height);
}

// Pictures of other sizes (a part's, which is part-sized) go the same way.
const QImage* TimelineGrid::celImage(const RenderImageP& image, int w, int h) {
  // Checked before the cache is touched, so that unusable input leaves no empty entry behind.
  if (!image || !image->pixels || !image->palette || w <= 0 || h <= 0) return nullptr;
  // The key is the image's address. The entry also holds the image itself, so the address cannot
  // be given to another image while the entry lives; refresh() drops an entry once nobody else
  // holds its image.
  auto [it, fresh] = celImages_.try_emplace(image.get());
  if (!fresh) return &it->second.image;
  const Pixels& px = *image->pixels;
  std::vector<QRgb> colors;
  for (const std::string& hex : *image->palette) {
    const Rgba c = unpackRgba(parseColor(hex == "transparent" ? "" : hex));
    colors.push_back(qRgba(c.r, c.g, c.b, c.a));
  }
  // Fits the picture into 28 x 28 and keeps its shape: 64 x 32 becomes 28 x 14. A very flat 280 x
  // 4 would come out 0 px high, so each side is raised to at least 1.
  const QSize fit = QSize(w, h).scaled(28, 28, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  QImage out(fit, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  for (int y = 0; y < fit.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    const auto sy = static_cast<std::size_t>(y * h / fit.height());
    for (int x = 0; x < fit.width(); ++x) {
      const auto sx = static_cast<std::size_t>(x * w / fit.width());
      const std::size_t at = sy * static_cast<std::size_t>(w) + sx;
      // A pixel array shorter than the canvas reads as index 0 beyond its end, and index 0 stays
      // transparent, as does an index the palette does not have.
      const std::uint8_t index = at < px.size() ? px[at] : 0;
      if (index && index < colors.size()) line[x] = qPremultiply(colors[index]);
    }
  }
  // Filled in last; until then the entry made above has neither source nor picture.
  it->second = {image, std::move(out)};
  return &it->second.image;
}

// Takes a frame index, not a column. Null means that no preview has been requested for this frame
// yet.
const QImage* TimelineGrid::previewImage(int frame) {
  const std::string& id = snap_->frames[static_cast<std::size_t>(frame)].id;
  auto it = previews_.find(id);
  return it == previews_.end() ? nullptr : &it->second.image;
}

// Only these rows of a frame need compositing for its preview.
std::vector<int> previewSampleRows(int w, int h) {
  // Finds the rows by trial: each row of a test image carries its own number as a colour, the
  // image goes through the real scaling, and the numbers that come out are the rows it sampled.
  // Row 300 is written as red 44 and green 1 and read back as 44 + 256.
  QImage numbered(w, h, QImage::Format_RGBA8888);
  for (int y = 0; y < h; ++y) {
    uchar* line = numbered.scanLine(y);
    for (int x = 0; x < w; ++x) {
      line[x * 4] = static_cast<uchar>(y & 0xff);
      line[x * 4 + 1] = static_cast<uchar>((y >> 8) & 0xff);
      // Blue and alpha are the same in each pixel and are checked after scaling, to tell an
      // untouched pixel from a mixed one.
      line[x * 4 + 2] = 0x4d;
      line[x * 4 + 3] = 0xff;
    }
  }
  const QImage scaled = previewScaled(numbered, w, h).convertToFormat(QImage::Format_ARGB32);
  // One flag per row, as a wide picture meets the same row many times.
  std::vector<char> used(static_cast<std::size_t>(h), 0);
  for (int y = 0; y < scaled.height(); ++y)
    for (int x = 0; x < scaled.width(); ++x) {
      const QRgb c = scaled.pixel(x, y);
      const int row = qRed(c) | (qGreen(c) << 8);
      if (qBlue(c) != 0x4d || qAlpha(c) != 0xff || row >= h) return {};  // mixed rows: composite whole
      used[static_cast<std::size_t>(row)] = 1;
    }
  // Collected from the flags, so the rows come out ascending and without repeats. An empty result
  // tells requestPreviews() to composite the whole frame.
  std::vector<int> rows;
  for (int y = 0; y < h; ++y)
    if (used[static_cast<std::size_t>(y)]) rows.push_back(y);
  return rows;
}

// Small pictures are first enlarged by a whole factor: 16 x 16 doubles to 32 x 32. Large ones are
// reduced to the 34 px box: 100 x 50 becomes 34 x 17. previewSampleRows() depends on this very
// scaling, so the previews have to be made by it too. Both sides must be above 0, as the longer
// one is a divisor.
QImage previewScaled(const QImage& full, int w, int h) {
  const int scale = std::max(1, 34 / std::max(w, h));
  const QSize size = QSize(w * scale, h * scale).boundedTo(QSize(34, 34));
  return full.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
}

// Remembers the rows of the last size asked for, since finding them means building and scaling a
// full image.
const std::vector<int>& TimelineGrid::previewRows(int w, int h) {
  if (previewRowsFor_ != QSize(w, h)) {
    previewRowsFor_ = QSize(w, h);
    previewRows_ = previewSampleRows(w, h);
  }
  return previewRows_;
}

// Frame composites are made after the paint that shows their place, one batch per pass.
void TimelineGrid::requestPreviews() {
  // While a pass is waiting, further requests join it, so scrolling and refreshing in one go cost
  // a single pass.
  if (previewsPending_ || !owner_.deps().previewsOn()) return;
  previewsPending_ = true;
  // A delay of 0 runs the pass from the event loop, after the current handler. With this as its
  // context, the call is dropped if the grid is destroyed first.
  QTimer::singleShot(0, this, [this] {
    previewsPending_ = false;
    // Tested when the pass runs, because the snapshot may have been replaced since the request.
    if (!snap_ || !snap_->compositeOf || !snap_->canvasSize) return;
    const IndexSpan cols = visibleSpan(horizontalScrollBar()->value(), viewport()->width() - nameWidth_, 0,
                                       kFrameColumnWidth, static_cast<int>(columns_.size()));
    QRegion changed;
    const int top = laneHeight() + kFrameHeaderHeight;
    for (int c = cols.first; c < cols.last; ++c) {
      if (columns_[static_cast<std::size_t>(c)].orderGap) continue;
      const std::string& id = snap_->frames[static_cast<std::size_t>(columns_[static_cast<std::size_t>(c)].first)].id;
      const int w = snap_->canvasSize->width;
      const int h = snap_->canvasSize->height;
      // An empty list, from a size of 0 or from a scaling that mixes rows, leads to the full
      // composite in the next line.
      const std::vector<int> rows = w > 0 && h > 0 ? previewRows(w, h) : std::vector<int>{};
      PixelsRef pixels = rows.empty() || !snap_->compositeRowsOf ? snap_->compositeOf(id) : snap_->compositeRowsOf(id, rows);
      CachedPreview& cached = previews_[id];
      // The same pixel object as last time means the same picture, so neither scaling nor
      // repainting is needed.
      if (!pixels || cached.source == pixels) continue;
      // The image below reads four bytes for each pixel, 16384 for a 64 x 64 canvas; a shorter
      // buffer would be read past its end.
      if (pixels->size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) continue;
      cached.source = pixels;
      // Only wraps the bytes. The conversion to another format in the next step gives the cached
      // picture memory of its own.
      const QImage full(pixels->data(), w, h, w * 4, QImage::Format_RGBA8888);
      cached.image = previewScaled(full, w, h).convertToFormat(QImage::Format_ARGB32_Premultiplied);
      // Just this column's place in the preview row is repainted.
      changed += QRect(headerRect(c).left(), top, kFrameColumnWidth, kPreviewRowHeight);
    }
    if (!changed.isEmpty()) viewport()->update(changed);
  });
}

// ---- painting -------------------------------------------------------------------------------

void TimelineGrid::paintEvent(QPaintEvent*) {
  // Paints from the members refresh() has prepared. Cells, names and header each get their own
  // clip, so that a half-scrolled cell or a sliding row cannot show in a neighbouring area; the
  // corner is drawn over everything last.
  QPainter p(viewport());
  if (!snap_) return;
  const QPalette& pal = palette();
  p.fillRect(viewport()->rect(), pal.color(QPalette::Base));
  const int header = headerHeight();
  // Kept as members, not just as locals, and half open like every span from visibleSpan().
  paintedColumns_ = visibleSpan(horizontalScrollBar()->value(), viewport()->width() - nameWidth_, 0,
                                kFrameColumnWidth, static_cast<int>(columns_.size()));
  paintedRows_ = visibleSpan(verticalScrollBar()->value(), viewport()->height() - header, 0, kLayerRowHeight,
                             static_cast<int>(rows_.size()));
  p.save();
  p.setClipRect(QRect(nameWidth_, header, viewport()->width() - nameWidth_, viewport()->height() - header));
  paintCells(p, paintedRows_, paintedColumns_);
  // Drawn inside the cells' clip, so outlines and drop lines stop at the names and at the header.
  paintDrags(p);
  p.restore();
  p.save();
  p.setClipRect(QRect(0, header, nameWidth_, viewport()->height() - header));
  paintNames(p, paintedRows_);
  p.restore();
  p.save();
  p.setClipRect(QRect(nameWidth_, 0, viewport()->width() - nameWidth_, header));
  p.fillRect(QRect(nameWidth_, 0, viewport()->width(), header), pal.color(QPalette::Window));
  paintLane(p, paintedColumns_);
  paintHeaders(p, paintedColumns_);
  if (owner_.deps().previewsOn()) paintPreviews(p, paintedColumns_);
  // Moving frames and moving a whole tag show the same insertion line. Its other half, over the
  // cells, is drawn for frame drags in paintDrags().
  std::optional<int> dropGap;
  if (frameDrag_ && frameDrag_->active) dropGap = frameDrag_->gap;
  if (tagDrag_ && tagDrag_->active && tagDrag_->edge == TagDrag::Edge::Move) dropGap = tagDrag_->gap;
  if (dropGap) {
    const int x = nameWidth_ + static_cast<int>(gapX(columns_, *dropGap)) - horizontalScrollBar()->value();
    p.fillRect(QRect(x - 1, 0, 2, header), pal.color(QPalette::Highlight));
  }
  // Dragging one end of a tag outlines the range it would get, from the header of the first frame
  // to that of the last.
  if (tagDrag_ && tagDrag_->active && tagDrag_->edge != TagDrag::Edge::Move) {
    const int c0 = columnOfFrame(columns_, tagDrag_->from);
    const int c1 = columnOfFrame(columns_, tagDrag_->to);
    const QRect span = headerRect(c0).united(headerRect(c1));
    p.setPen(QPen(pal.color(QPalette::Highlight), 2));
    p.drawRect(QRect(span.left(), 0, span.width(), laneHeight()).adjusted(1, 1, -2, -2));
  }
  p.restore();
  // The corner.
  p.fillRect(QRect(0, 0, nameWidth_, header), pal.color(QPalette::Window));
  p.setPen(pal.color(QPalette::PlaceholderText));
  p.drawText(QRect(8, laneHeight(), nameWidth_ - 8, kFrameHeaderHeight), Qt::AlignVCenter | Qt::AlignLeft,
             QString::fromStdString(owner_.text("timeline.layersCorner")));
  p.setPen(pal.color(QPalette::Mid));
  p.drawLine(nameWidth_ - 1, 0, nameWidth_ - 1, viewport()->height());
  p.drawLine(0, header - 1, viewport()->width(), header - 1);
}

void TimelineGrid::paintLane(QPainter& p, IndexSpan) {
  // The visible columns are not used: a band may start far to the left of them, so each band is
  // tested by its own rectangle.
  if (bands_.empty()) return;
  const auto loop = loopIndices(owner_.state().loop, snap_->frames);
  QFont small = font();
  small.setPixelSize(10);
  p.setFont(small);
  for (const TagBand& band : bands_) {
    const TagView& tag = snap_->tags[static_cast<std::size_t>(band.tag)];
    const QRect r = tagRect(band.tag);
    if (r.right() < nameWidth_ || r.left() > viewport()->width()) continue;
    const QColor color = colorOf(tag.color, palette().color(QPalette::Highlight));
    // A tag is shown as active when the loop covers exactly its frames; a loop over part of the
    // tag does not count.
    const bool active = loop && loop->start == tag.from && loop->end == tag.to;
    QColor fill = color;
    fill.setAlpha(active ? 200 : 90);
    p.fillRect(r, fill);
    p.setPen(active ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text));
    const QString label = QString::fromStdString(tagLaneLabel(tag));
    p.drawText(r.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(small).elidedText(label, Qt::ElideRight, std::max(r.width() - 4, 160)));
  }
  // Puts the font back for the text that is painted after the lane with the same painter.
  p.setFont(font());
}

void TimelineGrid::paintHeaders(QPainter& p, IndexSpan cols) {
  const QPalette& pal = palette();
  const auto loop = loopIndices(owner_.state().loop, snap_->frames);
  QFont small = font();
  small.setPixelSize(9);
  for (int c = cols.first; c < cols.last; ++c) {
    const TimelineColumn& column = columns_[static_cast<std::size_t>(c)];
    const QRect r = headerRect(c);
    if (column.orderGap) {
      // The gap before the frame whose order is being edited is darker than the others.
      p.fillRect(r, pal.color(QPalette::Window).darker(orderTarget_ == column.first ? 120 : 106));
      continue;
    }
    // A folded tag is active if the active frame is anywhere inside it, but belongs to the loop
    // only if the loop covers it as a whole.
    const bool active = activeFrame_ >= column.first && activeFrame_ <= column.last;
    const bool inLoop = loop && column.first >= loop->start && column.last <= loop->end;
    if (inLoop) p.fillRect(r, pal.color(QPalette::Highlight).lighter(170));
    // Painted after the loop's tint, so the active frame stands out within a loop.
    if (active) p.fillRect(r, pal.color(QPalette::Highlight));
    p.setPen(active ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    // A folded tag has one column for all of its frames: a strip in the tag's colour and an
    // ellipsis take the place of number and duration.
    if (column.collapsed()) {
      const TagView& tag = snap_->tags[static_cast<std::size_t>(*column.tag)];
      p.fillRect(QRect(r.left(), r.top(), r.width(), 2), colorOf(tag.color, pal.color(QPalette::Highlight)));
      p.drawText(r, Qt::AlignCenter, QStringLiteral("…"));
      continue;
    }
    const FrameView& frame = snap_->frames[static_cast<std::size_t>(column.first)];
    p.setFont(font());
    // Frames count from 0 in the code and from 1 on the screen.
    p.drawText(r.adjusted(0, 2, 0, -14), Qt::AlignCenter, QString::fromStdString(twoDigits(column.first + 1)));
    p.setFont(small);
    p.drawText(r.adjusted(0, 18, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
               QString::number(static_cast<int>(frame.durationMs)));
    p.setFont(font());
    // The corner mark of a frame with a layer order of its own. pointerMoved() explains it when
    // the pointer is in the 10 px corner of the header.
    if (frame.hasLayerOrder) {
      QPainterPath mark;
      mark.moveTo(r.left() + 2, r.top() + 2);
      mark.lineTo(r.left() + 8, r.top() + 2);
      mark.lineTo(r.left() + 2, r.top() + 8);
      p.fillPath(mark, pal.color(QPalette::Highlight));
    }
    p.setPen(pal.color(QPalette::Midlight));
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
  }
}

void TimelineGrid::paintPreviews(QPainter& p, IndexSpan cols) {
  const int top = laneHeight() + kFrameHeaderHeight;
  for (int c = cols.first; c < cols.last; ++c) {
    const TimelineColumn& column = columns_[static_cast<std::size_t>(c)];
    const QRect r(headerRect(c).left(), top, kFrameColumnWidth, kPreviewRowHeight);
    if (column.orderGap) continue;
    if (column.collapsed()) {
      p.drawText(r, Qt::AlignCenter, QStringLiteral("…"));
      continue;
    }
    const QImage* image = previewImage(column.first);
    // The place stays blank until the pass started by requestPreviews() has made the picture and
    // asked for a repaint.
    if (!image || image->isNull()) continue;
    p.drawImage(r.center() - QPoint(image->width() / 2, image->height() / 2), *image);
  }
}

// Paints each visible cell from back to front: background, tints, grid lines, band, picture, veil
// for hidden layers, frame of the active cell. The labels of part bands follow once all cells are
// done.
void TimelineGrid::paintCells(QPainter& p, IndexSpan rowSpan, IndexSpan cols) {
  const QPalette& pal = palette();
  const TimelineState& state = owner_.state();
  const CelLinks& links = celLinksOf(*snap_);
  const int firstVisibleFrame = this->firstVisibleFrame();
  // Rebuilt with every paint. pointerMoved() reads bandMarks_ for its timing warning and so knows
  // the bands as they were last drawn.
  bandMarks_.clear();
  bandCells_.clear();
  std::vector<std::string> bandNames;
  std::optional<GridCelRange> shownRange = state.celRange;
  // While a range is being dragged out, it is shown in place of the stored one.
  if (rangeGesture_) shownRange = rangeOf(*rangeGesture_);
  const QColor accent = pal.color(QPalette::Highlight);
  // Gaps are drawn per column and before the rows, as their curves run across all rows.
  for (int c = cols.first; c < cols.last; ++c) {
    if (columns_[static_cast<std::size_t>(c)].orderGap) paintOrderGap(p, c, rowSpan);
  }
  for (int r = rowSpan.first; r < rowSpan.last; ++r) {
    // Shifts the painter for this row and puts it back when the pass of the loop ends.
    const SlidRow slid(p, rowSlide(r));
    for (int c = cols.first; c < cols.last; ++c) {
      const TimelineColumn& column = columns_[static_cast<std::size_t>(c)];
      if (column.orderGap) continue;
      // Asked per column, as a frame with its own order may show another layer in this row.
      const LayerView* shown = cellLayer(r, column.first);
      if (!shown) continue;
      const LayerView& layer = *shown;
      const bool activeRow = layer.id == activeLayer_;
      const bool inRange =
          shownRange && std::ranges::find(shownRange->layerIds, layer.id) != shownRange->layerIds.end();
      const QRect rect = cellRect(r, c);
      const bool activeColumn = activeFrame_ >= column.first && activeFrame_ <= column.last;
      QColor base = (activeRow || activeColumn) ? pal.color(QPalette::AlternateBase) : pal.color(QPalette::Base);
      p.fillRect(rect, base);
      if (orderTarget_ && column.first == *orderTarget_) {
        QColor tint = accent;
        tint.setAlpha(36);
        p.fillRect(rect, tint);
      }
      // A folded tag is tinted only when the range covers all of its frames.
      if (inRange && column.first >= shownRange->start && column.last <= shownRange->end) {
        QColor tint = accent;
        tint.setAlpha(60);
        p.fillRect(rect, tint);
      }
      p.setPen(pal.color(QPalette::Midlight));
      p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
      p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
      // Folded tags and groups keep background, tints and grid lines, but have no cel to show.
      if (column.collapsed() || layer.kind == "group") continue;
      const FrameView& frame = snap_->frames[static_cast<std::size_t>(column.first)];
      const std::string key = layer.id + ":" + frame.id;
      // Decides what the cell carries. The first visible frame is passed in because a band that
      // begins further left shows its picture in the first cell in view.
      const CellLook look = cellLook(spansOf(layer.id), column.first, firstVisibleFrame, links.contains(key));
      if (look.span) {
        const CelSpan& span = *look.span;
        QRect band(rect.left(), rect.bottom() - 6, rect.width(), 4);
        // Insets of 3 px at the two ends keep neighbouring bands apart; in between the band runs
        // on from cell to cell.
        if (column.first == span.start) band.setLeft(band.left() + 3);
        if (column.last == span.end) band.setRight(band.right() - 3);
        const BandFrame part = span.kind == SpanKind::Part && layer.placement
                                   ? partBandFrame(*layer.placement, column.first)
                                   : BandFrame{};
        paintBandCell(p, band, bandColor(span.kind), part);
        if (part.held || part.seam) bandCells_.push_back({layer.id, column.first, part});
        // A notch in the middle of the band marks the frames inside a tween.
        if (look.tweenInner) p.fillRect(QRect(rect.center().x() - 1, band.top(), 3, 4), pal.color(QPalette::Base));
        // A part band's ends carry grips that move one end.
        if (span.kind == SpanKind::Part) {
          // Drawn 3 px wide, while pressBand() accepts about 6 px at the cell's edge, so the grip
          // is easier to hit than it looks.
          if (column.first == span.start) p.fillRect(QRect(rect.left() + 1, rect.top() + 8, 3, 18), bandColor(span.kind));
          if (column.last == span.end) p.fillRect(QRect(rect.right() - 3, rect.top() + 8, 3, 18), bandColor(span.kind));
        }
      }
      if (look.loneLink) p.fillRect(QRect(rect.right() - 6, rect.top() + 3, 4, 4), bandColor(SpanKind::Link));
      if (!look.thumb) continue;
      const QImage* image = nullptr;
      // The part's thumbnail has the part's size, not the canvas size, so that size goes along to
      // celImage().
      if (look.span && look.span->kind == SpanKind::Part && layer.placement && snap_->clips) {
        for (const PartView& part : *snap_->clips)
          if (part.id == layer.placement->clipId) image = celImage(part.thumb, part.width, part.height);
      } else {
        std::string source = key;
        // Frames inside a tween borrow the picture of the span's first frame; changedCells() has
        // the same rule.
        if (look.tweenInner && look.span) source = layer.id + ":" + snap_->frames[static_cast<std::size_t>(look.span->start)].id;
        if (const RenderImageP* found = snap_->cels.find(source)) image = celImage(*found);
      }
      // pressBand() tests the same 28 px square when a band is grabbed by its picture, so the two
      // must agree.
      const QRect box(rect.left() + 6, rect.top() + 3, 28, 28);
      if (look.span && look.span->kind == SpanKind::Part && layer.placement) {
        BandMark mark{layer.id, rect, std::nullopt, layer.placement->durationMismatch};
        // The right edge of the band's last column, which may lie beyond the view. The label gets
        // the room from the picture to there, if partBandLabelShown() finds the width sufficient.
        const int end = cellRect(r, columnOfFrame(columns_, look.span->end)).right();
        if (partBandLabelShown(end - rect.left() + 1))
          mark.label = QRect(rect.left() + kBandPictureWidth + 2, rect.top() + 3, end - rect.left() - kBandPictureWidth - 5, 28);
        bandMarks_.push_back(mark);
        // Runs in step with bandMarks_: the same index names the same band in the loop that draws
        // the labels.
        bandNames.push_back(layer.placement->clipName);
      }
      if (image) {
        p.fillRect(box, pal.color(QPalette::Window));
        p.drawImage(box.center() - QPoint(image->width() / 2 - 1, image->height() / 2 - 1), *image);
      } else if (look.span && look.span->kind == SpanKind::Part) {
        p.setPen(QPen(bandColor(SpanKind::Part), 1));
        p.drawRect(box.adjusted(2, 2, -3, -3));
      } else if (!look.span) {
        // With neither picture nor band, the cell shows a small dot.
        p.setPen(pal.color(QPalette::Mid));
        p.drawEllipse(box.center(), 2, 2);
      }
      // Laid over the picture, so the cels of a hidden layer look faded but can still be made out.
      if (!layer.visible) {
        QColor veil = pal.color(QPalette::Base);
        veil.setAlpha(140);
        p.fillRect(rect, veil);
      }
      // Comes last, so the veil does not dim it.
      if (activeRow && activeColumn) {
        p.setPen(QPen(accent, 2));
        p.drawRect(rect.adjusted(1, 1, -2, -2));
      }
    }
  }
  // Labels reach over the band's later cells, so they go on top of them.
  for (std::size_t i = 0; i < bandMarks_.size(); ++i) paintBandMark(p, bandMarks_[i], bandNames[i]);
}

// A held part frame shows the band faded with a dashed line through it; a seam is a
// tick across the band where a pass of the part begins.
void TimelineGrid::paintBandCell(QPainter& p, QRect band, QColor tone, BandFrame part) {
  // With the default BandFrame, as links and tweens get it, this is a plain filled strip.
  if (!part.held) {
    p.fillRect(band, tone);
  } else {
    QColor faded = tone;
    faded.setAlpha(80);
    p.fillRect(band, faded);
    p.save();
    p.setPen(QPen(tone, 1, Qt::DashLine));
    p.drawLine(band.left(), band.center().y(), band.right(), band.center().y());
    p.restore();
  }
  // Reaches 3 px above and below the band, so a seam also shows on a solid band.
  if (part.seam) p.fillRect(QRect(band.left(), band.top() - 3, 2, band.height() + 6), tone.darker(140));
}

int TimelineGrid::firstVisibleFrame() const {
  // The frame of the column at the left edge, even if only part of it is visible: a scroll of 95
  // with 40 px columns gives column 2. Without columns it is 0.
  if (columns_.empty()) return 0;
  const int column = std::clamp(horizontalScrollBar()->value() / kFrameColumnWidth, 0, static_cast<int>(columns_.size()) - 1);
  return columns_[static_cast<std::size_t>(column)].first;
}

// The part's icon and name beside the band's picture, and a warning over the picture
// while the stage's timing differs from the part's.
void TimelineGrid::paintBandMark(QPainter& p, const BandMark& mark, const std::string& name) {
  const QColor tone = bandColor(SpanKind::Part);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (mark.label) {
    const QRect label = *mark.label;
    // Narrows the clip that is already set, so the label cannot run past the end of its band.
    p.setClipRect(label, Qt::IntersectClip);
    const QPointF c(label.left() + 5, label.center().y() - 2);
    QPolygonF diamond({QPointF(c.x(), c.y() - 4), QPointF(c.x() + 4, c.y()), QPointF(c.x(), c.y() + 4),
                       QPointF(c.x() - 4, c.y())});
    p.setPen(QPen(tone, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(diamond);
    p.setPen(palette().color(QPalette::Text));
    // The text starts to the right of the diamond and is shortened with an ellipsis to the width
    // that is left.
    const QRect text(label.left() + 12, label.top(), label.width() - 12, label.height() - 6);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(QString::fromStdString(name), Qt::ElideRight, text.width()));
    p.setClipping(false);
  }
  // A difference of 0 draws no warning.
  if (mark.mismatch > 0) {
    const QPointF at(mark.cell.left() + 6, mark.cell.top() + 3);
    QPolygonF warning({QPointF(at.x() + 5, at.y()), QPointF(at.x() + 10, at.y() + 9), QPointF(at.x(), at.y() + 9)});
    p.setPen(QPen(QColor(120, 70, 0), 1));
    p.setBrush(QColor(255, 197, 61));
    p.drawPolygon(warning);
  }
  p.restore();
}

// One curve per layer from its row before the gap to its row after it: thin and faint
// where the layer keeps its row, bold where it moves (in the accent before the frame
// whose order is being edited).
void TimelineGrid::paintOrderGap(QPainter& p, int c, IndexSpan rowSpan) {
  const QPalette& pal = palette();
  const TimelineColumn& column = columns_[static_cast<std::size_t>(c)];
  const QRect top = cellRect(rowSpan.first, c);
  const int height = static_cast<int>(rows_.size()) * kLayerRowHeight;
  p.fillRect(QRect(top.left(), headerHeight(), kFrameColumnWidth, viewport()->height()),
             pal.color(QPalette::Window));
  // The first column has no frame before it to compare with, so its gap stays plain.
  if (!frameRows_ || c == 0 || column.first <= 0) return;
  // The left neighbour may be a folded tag, so its last frame is the one that comes directly
  // before this gap.
  const auto& before = rowsOfFrame(*frameRows_, snap_->frames[static_cast<std::size_t>(columns_[static_cast<std::size_t>(c - 1)].last)].id, rowIds_);
  const auto& after = rowsOfFrame(*frameRows_, snap_->frames[static_cast<std::size_t>(column.first)].id, rowIds_);
  const bool target = orderTarget_ && *orderTarget_ == column.first;
  const double x0 = top.left();
  // The middle of row 0 in viewport coordinates; a curve from row 1 to row 3 runs from one row
  // height below it to three.
  const double y0 = headerHeight() - verticalScrollBar()->value() + kLayerRowHeight / 2.0;
  p.save();
  p.setClipRect(QRect(top.left(), headerHeight(), kFrameColumnWidth, std::min(height, viewport()->height())),
                Qt::IntersectClip);
  p.setRenderHint(QPainter::Antialiasing);
  for (const OrderCurve& curve : orderCurves(before, after)) {
    const double y1 = y0 + curve.from * kLayerRowHeight;
    const double y2 = y0 + curve.to * kLayerRowHeight;
    QPainterPath path(QPointF(x0, y1));
    // Both control points lie level with their end of the curve, so it leaves and arrives
    // horizontally and meets the rows on either side.
    path.cubicTo(QPointF(x0 + 18, y1), QPointF(x0 + 22, y2), QPointF(x0 + kFrameColumnWidth, y2));
    // A layer that keeps its index gives a straight, faint line.
    const bool moved = curve.from != curve.to;
    QColor faint = pal.color(QPalette::Mid);
    faint.setAlpha(110);
    p.setPen(QPen(moved ? (target ? pal.color(QPalette::Highlight) : pal.color(QPalette::Text)) : faint, moved ? 2 : 1));
    p.drawPath(path);
  }
  p.restore();
}

// Shows where the running drag would land; the document is not changed until the release.
void TimelineGrid::paintDrags(QPainter& p) {
  if (rowDrag_ && rowDrag_->active && rowDrag_->overRow >= 0) {
    const QRect row = nameRect(rowDrag_->overRow);
    const int y = rowDrag_->zone == DropZone::Below ? row.bottom() : row.top();
    const QColor mark = palette().color(QPalette::Highlight);
    // Dropping into a group frames the whole row, while dropping above or below draws a line along
    // that edge.
    if (rowDrag_->zone == DropZone::Into) {
      p.setPen(QPen(mark, 2));
      p.drawRect(QRect(nameWidth_, row.top(), viewport()->width() - nameWidth_, row.height()).adjusted(1, 1, -2, -2));
    } else {
      p.fillRect(QRect(nameWidth_, y - 1, viewport()->width() - nameWidth_, 2), mark);
    }
  }
  if (bandDrag_) {
    // The layer is searched by id, as the rows may have been rebuilt since the press. If it is
    // gone, -1 leaves out the outline.
    const int row = [&] {
      for (std::size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].layer->id == bandDrag_->layerId) return static_cast<int>(r);
      return -1;
    }();
    const int c0 = columnOfFrame(columns_, bandDrag_->from);
    const int c1 = columnOfFrame(columns_, bandDrag_->to);
    if (row >= 0 && c0 >= 0 && c1 >= 0) {
      p.setPen(QPen(bandColor(SpanKind::Part), 2));
      p.setBrush(Qt::NoBrush);
      p.drawRect(cellRect(row, c0).united(cellRect(row, c1)).adjusted(1, 1, -2, -2));
    }
  }
  if (frameDrag_ && frameDrag_->active && frameDrag_->gap) {
    const int x = nameWidth_ + static_cast<int>(gapX(columns_, *frameDrag_->gap)) - horizontalScrollBar()->value();
    p.fillRect(QRect(x - 1, headerHeight(), 2, viewport()->height()), palette().color(QPalette::Highlight));
  }
  if (celDrag_ && celDrag_->active && celDrag_->overRow >= 0) {
    // One less than the number of frames: a range from 3 to 5 has length 2, so dropped at 8 it is
    // outlined from 8 to 10. The end is held at the last existing frame.
    const int length = celDrag_->range.end - celDrag_->range.start;
    const int c0 = columnOfFrame(columns_, celDrag_->overStart);
    const int c1 = columnOfFrame(columns_, std::min(celDrag_->overStart + length, static_cast<int>(snap_->frames.size()) - 1));
    if (c0 < 0 || c1 < 0) return;
    const QRect area = cellRect(celDrag_->overRow, c0).united(cellRect(celDrag_->overRow, c1));
    // Red stands for a drop that is not allowed, a dashed line for a copy.
    p.setPen(QPen(celDrag_->blocked ? QColor(220, 60, 60) : palette().color(QPalette::Highlight), 2,
                  celDrag_->copy ? Qt::DashLine : Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area.adjusted(1, 1, -2, -2));
  }
}

// ---- gestures -------------------------------------------------------------------------------

void TimelineGrid::mousePressEvent(QMouseEvent* event) {
  // Starts the gesture that fits the zone. Other buttons are ignored here; the context menu has
  // its own event.
  if (event->button() != Qt::LeftButton) return;
  const Hit hit = hitAt(event->position().toPoint());
  switch (hit.zone) {
    case Zone::Header: pressHeader(event, hit); break;
    case Zone::Preview:
      // The preview row starts no drag, so the frame is selected at the press.
      if (hit.frame >= 0) owner_.selectFrame(hit.frame);
      break;
    case Zone::Cell: pressCell(event, hit); break;
    case Zone::Name: pressName(event, hit); break;
    case Zone::Lane: pressLane(event->position().toPoint(), hit); break;
    case Zone::Corner:
      // Pointer and width at the press are kept, so that the new width is worked out from the
      // start and not from step to step.
      if (onColumnResizer(event->position().toPoint()))
        columnResize_ = ColumnResize{static_cast<int>(event->position().x()), nameWidth_};
      break;
    default: break;
  }
}

// A press on a folded tag unfolds it, and Shift spans the loop from the active frame. Otherwise a
// press in the loop prepares to drag the loop's frames, one on the active frame that frame alone,
// and any other begins a new loop.
void TimelineGrid::pressHeader(QMouseEvent* event, const Hit& hit) {
  if (hit.column < 0 || hit.frame < 0) return;
  const TimelineColumn& column = columns_[static_cast<std::size_t>(hit.column)];
  if (column.collapsed()) {
    owner_.mutableState().collapsedTags.erase(snap_->tags[static_cast<std::size_t>(*column.tag)].id);
    // The owner's refresh rebuilds the columns, after which the column reference must not be used,
    // so the function ends here.
    owner_.refresh();
    return;
  }
  const int frame = column.first;
  if (event->modifiers() & Qt::ShiftModifier) {
    if (frame != activeFrame_) owner_.setLoop(loopOver(snap_->frames, activeFrame_, frame));
    return;
  }
  const auto loop = loopIndices(owner_.state().loop, snap_->frames);
  const QPoint pos = event->position().toPoint();
  if (loop && frame >= loop->start && frame <= loop->end) {
    // The whole loop moves and the pressed frame is remembered: pressing 3 in a loop from 2 to 5
    // drags 2 to 5.
    frameDrag_ = FrameDrag{loop->start, loop->end, frame, gridPointOf(pos), false, false, std::nullopt};
  } else if (frame == activeFrame_) {
    frameDrag_ = FrameDrag{frame, frame, frame, gridPointOf(pos), false, false, std::nullopt};
  } else {
    // Both ends start on the pressed frame. If they are still equal at the release, it was a click
    // and selects the frame.
    loopGesture_ = LoopGesture{frame, frame};
  }
}

void TimelineGrid::pressCell(QMouseEvent* event, const Hit& hit) {
  // The tests below run in a fixed order, and the first that applies ends the press: order
  // editing, a part's band, the command key, Shift, the drag of a chosen range, and finally a new
  // range.
  if (hit.column < 0 || hit.row < 0 || hit.frame < 0) return;
  const int frame = hit.frame;
  const LayerView* shown = cellLayer(hit.row, frame);
  if (!shown) return;
  // Copied, because the gesture outlives the snapshot it was read from.
  const std::string layerId = shown->id;
  const std::string& frameId = snap_->frames[static_cast<std::size_t>(frame)].id;
  const TimelineStateView& editing = owner_.deps().editing;
  const Qt::KeyboardModifiers mods = event->modifiers();
  const QPoint at = event->position().toPoint();
  // While a frame's order is edited, the frames it governs drag their rows; nothing else.
  if (orderTarget_) {
    // Outside the governed frames a press does nothing at all. Inside them the drag is marked as
    // reorder only, which finishRowDrag() sends to the draft.
    const FrameRange governed = governedFrames(snap_->frames, *orderTarget_);
    if (frame >= governed.start && frame <= governed.end)
      rowDrag_ = RowDrag{layerId, gridPointOf(at), false, true, -1, DropZone::Above, false};
    return;
  }
  // With a modifier held, a band behaves like any other cell.
  if (mods == Qt::NoModifier && pressBand(at, hit.row, hit.column, *shown)) return;
  if (commandKey(mods)) {
    editing.editSelection([&](SelectionEdits& s) { selectCelOpaque(s, layerId, frameId, opaqueMode(mods)); });
    return;
  }
  // Shift needs a starting row: if the active layer has none, for instance because it is not among
  // the rows, the press goes on as if Shift were not held.
  const bool activeInRows = std::ranges::any_of(rows_, [&](const TimelineRow& r) { return r.layer->id == activeLayer_; });
  if ((mods & Qt::ShiftModifier) && activeInRows) {
    // The start row is left at 0, as rangeOf() finds the near end by layer id.
    RangeGesture g{activeLayer_, 0, activeFrame_, hit.row, frame};
    owner_.setCelRange(rangeOf(g));
    return;
  }
  // Only a range within a single layer can be dragged. A press inside a range over several layers
  // starts a new range.
  const auto& range = owner_.state().celRange;
  if (range && range->layerIds.size() == 1 && range->layerIds[0] == layerId && frame >= range->start &&
      frame <= range->end) {
    celDrag_ = CelDrag{*range, frame, gridPointOf(at), false, false, -1, -1, false};
    return;
  }
  // Begins as a single cell; released without a move, it chooses just that cel.
  rangeGesture_ = RangeGesture{layerId, hit.row, frame, hit.row, frame};
  viewport()->update();
}

// The band's grips at its first and last frame move one end; its picture in the first
// cell in view moves it whole.
bool TimelineGrid::pressBand(QPoint pos, int row, int column, const LayerView& layer) {
  // Without the hook that sets a range there is nothing a band drag could do, so the press is left
  // to pressCell().
  if (!layer.placement || layer.placement->from < 0 || !owner_.partHooks().setRange) return false;
  const int frame = columns_[static_cast<std::size_t>(column)].first;
  const auto& spans = spansOf(layer.id);
  const auto span = std::ranges::find_if(spans, [&](const CelSpan& s) {
    return s.kind == SpanKind::Part && frame >= s.start && frame <= s.end;
  });
  if (span == spans.end()) return false;
  const QRect rect = cellRect(row, column);
  std::optional<BandEdge> edge;
  // In a band of one frame both grips lie in the same cell: the left 6 px move the start, the
  // right ones the end.
  if (frame == span->start && pos.x() < rect.left() + 6) edge = BandEdge::From;
  else if (frame == span->end && pos.x() > rect.right() - 6) edge = BandEdge::To;
  if (!edge) {
    const int firstVisible = columns_[static_cast<std::size_t>(std::clamp(horizontalScrollBar()->value() / kFrameColumnWidth, 0, static_cast<int>(columns_.size()) - 1))].first;
    // The same question as in paintCells(), to learn whether the picture is drawn in this cell.
    // Only thumb is read, so the link flag does not matter.
    const CellLook look = cellLook(spans, frame, firstVisible, false);
    if (look.thumb && QRect(rect.left() + 6, rect.top() + 3, 28, 28).contains(pos)) edge = BandEdge::Move;
  }
  if (!edge) return false;
  // The range is stored twice: once as it was, and once as the values that follow the pointer and
  // that paintDrags() outlines.
  bandDrag_ = BandDrag{layer.id, *edge, span->start, span->end, frame, span->start, span->end};
  return true;
}

void TimelineGrid::moveBandDrag(QPoint pos) {
  BandDrag& drag = *bandDrag_;
  // A whole move that leaves its column drops the cel range and any other gesture.
  if (followBandDrag(drag, frameAtX(pos.x()), static_cast<int>(snap_->frames.size()))) {
    if (owner_.state().celRange) owner_.setCelRange(std::nullopt);
    rangeGesture_.reset();
    celDrag_.reset();
  }
  // Set on each move, so the cursor shows the kind of drag before the band has left its place.
  viewport()->setCursor(drag.edge == BandEdge::Move ? Qt::ClosedHandCursor : Qt::SizeHorCursor);
  viewport()->update();
}

void TimelineGrid::finishBandDrag() {
  // Copied and cleared before the hook is called, so code that runs during the edit finds no
  // gesture in progress.
  const BandDrag drag = *bandDrag_;
  bandDrag_.reset();
  const std::optional<FrameRange> moved = endBandDrag(drag);
  // No value means that there is nothing to change.
  if (!moved) return;
  const auto& frames = snap_->frames;
  // The hook gets frame ids rather than indices.
  if (const auto& set = owner_.partHooks().setRange)
    set(drag.layerId, frames[static_cast<std::size_t>(moved->start)].id, frames[static_cast<std::size_t>(moved->end)].id);
}

void TimelineGrid::moveRowDrag(QPoint pos, bool copy) {
  RowDrag& drag = *rowDrag_;
  // Height within the rows: 0 is the top of the first row, however far the grid is scrolled.
  const int rowsY = pos.y() - headerHeight() + verticalScrollBar()->value();
  // Tells followRowDrag() which rows are groups.
  const auto group = [this](int row) { return rows_[static_cast<std::size_t>(row)].layer->kind == "group"; };
  if (!followRowDrag(drag, gridPointOf(pos), rowsY, static_cast<int>(rows_.size()), group, copy)) return;
  viewport()->setCursor(drag.copy ? Qt::DragCopyCursor : Qt::DragMoveCursor);
  viewport()->update();
}

// In the frame-order editor a drop only reorders the layer among its siblings, in the
// draft; otherwise it lands by its zone, as in the layer panel.
void TimelineGrid::finishRowDrag() {
  // Cleared first, so what follows runs without a gesture.
  const RowDrag drag = *rowDrag_;
  rowDrag_.reset();
  if (!drag.active || drag.overRow < 0) return;
  const std::string target = layerIdOfRow(drag.overRow);
  // A drop on the layer itself leaves everything as it is.
  if (target.empty() || target == drag.layerId) return;
  if (drag.reorderOnly) {
    const auto to = reorderIndex(orderLayers_, drag.layerId, target);
    const auto& hooks = owner_.frameOrderHooks();
    if (to && hooks.drag) hooks.drag(drag.layerId, *to);
    return;
  }
  const TimelineStateView& editing = owner_.deps().editing;
  // Works out where the layers go; the selection is passed along with the dragged layer. No value
  // means that the drop is not possible there.
  const auto drop = resolveLayerDrop(snap_->layers, editing.selectedLayerIds(), drag.layerId, target, drag.zone,
                                     false, drag.copy);
  if (!drop) return;
  // A copy can fail and reports its error; either way the move below is skipped.
  if (drag.copy) {
    const auto copied = copyLayerTo(editing.layerActions(), drop->anchor, drop->index, drop->parentId, drop->ids);
    if (!copied) owner_.deps().showOpError(copied.error());
    return;
  }
  moveLayerTo(editing.layerActions(), drop->anchor, drop->index, drop->parentId, drop->ids);
}

bool TimelineGrid::onColumnResizer(QPoint pos) const {
  // A strip of 5 px at the right edge of the name column, in the header only. With a width of 150
  // it covers x from 145 to 149.
  return pos.y() < headerHeight() && pos.x() >= nameWidth_ - 5 && pos.x() < nameWidth_;
}

// The ends of a band can be grabbed up to 3 px to either side. Folded tags have no ends to drag,
// and none are offered while the name field is open. On a very narrow band the start wins.
std::optional<TagDrag::Edge> TimelineGrid::tagEdgeAt(QPoint pos, int tag) const {
  const TagView& t = snap_->tags[static_cast<std::size_t>(tag)];
  if (owner_.state().collapsedTags.contains(t.id) || (tagField_ && tagField_->isVisible())) return std::nullopt;
  const QRect r = tagRect(tag);
  if (std::abs(pos.x() - r.left()) <= 3) return TagDrag::Edge::From;
  if (std::abs(pos.x() - r.right()) <= 3) return TagDrag::Edge::To;
  return std::nullopt;
}

void TimelineGrid::pressLane(QPoint pos, const Hit& hit) {
  if (hit.tag < 0) return;
  const TagView& tag = snap_->tags[static_cast<std::size_t>(hit.tag)];
  const auto edge = tagEdgeAt(pos, hit.tag);
  // Away from the ends the press takes the whole tag. Its range is copied into the drag, so the
  // tag itself stays unchanged until the release.
  tagDrag_ = TagDrag{hit.tag, edge.value_or(TagDrag::Edge::Move), gridPointOf(pos), false, std::nullopt, tag.from, tag.to};
}

void TimelineGrid::moveTagDrag(QPoint pos) {
  TagDrag& drag = *tagDrag_;
  const TagView& tag = snap_->tags[static_cast<std::size_t>(drag.tag)];
  // Distance from the start of the first column, including what is scrolled out of view.
  const double x = pos.x() - nameWidth_ + horizontalScrollBar()->value();
  if (!followTagDrag(drag, gridPointOf(pos), x, tag, columns_, static_cast<int>(snap_->frames.size()), snap_->tags))
    return;
  viewport()->setCursor(drag.edge == TagDrag::Edge::Move ? Qt::DragMoveCursor : Qt::SizeHorCursor);
  viewport()->update();
}

void TimelineGrid::finishTagDrag() {
  const TagDrag drag = *tagDrag_;
  tagDrag_.reset();
  // A copy and not a reference, as the calls below may lead to a refresh that replaces the
  // snapshot.
  const TagView tag = snap_->tags[static_cast<std::size_t>(drag.tag)];
  // Also settles what a press without a drag means, which is why it is told whether the tag is
  // folded.
  const TagDragEnd end = endTagDrag(drag, tag, owner_.state().collapsedTags.contains(tag.id));
  switch (end.kind) {
    case TagDragEnd::Kind::None: return;
    case TagDragEnd::Kind::Expand:
      // Folding belongs to the view's state, so the owner has to refresh for it to show.
      owner_.mutableState().collapsedTags.erase(tag.id);
      owner_.refresh();
      return;
    case TagDragEnd::Kind::Loop: return owner_.setLoop(loopOver(snap_->frames, end.from, end.to));
    case TagDragEnd::Kind::Drop: return owner_.dropFrames(end.from, end.to, end.gap, false);
    case TagDragEnd::Kind::Range: {
      // Changes the document, and a refusal is shown as an error.
      const auto set = setTagRange(owner_.deps().editing.frameActions(), tag.id,
                                   snap_->frames[static_cast<std::size_t>(end.from)].id,
                                   snap_->frames[static_cast<std::size_t>(end.to)].id);
      if (!set) owner_.deps().showOpError(set.error());
      return;
    }
  }
}

void TimelineGrid::mouseMoveEvent(QMouseEvent* event) {
  // Kept apart from the event, so that timerEvent() can repeat the last move with the stored
  // position.
  pointerMoved(event->position().toPoint(), event->modifiers());
  owner_.reportHint();
}

// Near the grid's edges a range gesture or a frame drag scrolls it, each display frame
// while the pointer stays there, once the pointer has moved 4 px from its first move.
void TimelineGrid::autoScroll() {
  // A range grows in both directions and scrolls both ways; frames only move sideways, so a frame
  // drag scrolls horizontally.
  const bool ranging = rangeGesture_.has_value();
  const bool framing = frameDrag_ && frameDrag_->active;
  if (!ranging && !framing) {
    scrollAnchor_.reset();
    return;
  }
  if (!scrollAnchor_) scrollAnchor_ = lastPos_;
  // The distance is the sum of both directions: 3 px across and 2 px down make 5. Once the timer
  // runs, the test no longer applies, so a pointer that comes back near its start does not
  // interrupt it.
  if ((lastPos_ - *scrollAnchor_).manhattanLength() <= kDragStartDistance && !autoScrollTimer_.isActive()) return;
  const double dx = edgeScrollSpeed(lastPos_.x(), nameWidth_, viewport()->width(), kFrameColumnWidth);
  const double dy = ranging ? edgeScrollSpeed(lastPos_.y(), headerHeight(), viewport()->height(), kLayerRowHeight) : 0;
  if (dx == 0 && dy == 0) {
    autoScrollTimer_.stop();
    return;
  }
  // 16 ms is about 60 steps a second. A running timer is left alone, since starting it again on
  // each move would keep putting off the next step.
  if (!autoScrollTimer_.isActive()) autoScrollTimer_.start(16, this);
}

void TimelineGrid::timerEvent(QTimerEvent* event) {
  // Timers that are not this one belong to the base class.
  if (event->timerId() != autoScrollTimer_.timerId()) return QAbstractScrollArea::timerEvent(event);
  const bool ranging = rangeGesture_.has_value();
  const bool framing = frameDrag_ && frameDrag_->active;
  const double dx = edgeScrollSpeed(lastPos_.x(), nameWidth_, viewport()->width(), kFrameColumnWidth);
  const double dy = ranging ? edgeScrollSpeed(lastPos_.y(), headerHeight(), viewport()->height(), kLayerRowHeight) : 0;
  // Checked on each step, as the gesture may have ended or the pointer may have left the edge.
  if ((!ranging && !framing) || (dx == 0 && dy == 0)) {
    autoScrollTimer_.stop();
    return;
  }
  // setValue() holds the position within its range, so scrolling stops by itself at either end.
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + static_cast<int>(std::lround(dx)));
  verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(std::lround(dy)));
  // The pointer rests while the grid moves beneath it. Repeating the last move lets the gesture
  // take in the cells that have arrived there.
  pointerMoved(lastPos_, lastMods_);
  owner_.reportHint();
}

// The first gesture found takes the move and returns, so cursor and tips further down are handled
// only when nothing is being dragged.
void TimelineGrid::pointerMoved(QPoint pos, Qt::KeyboardModifiers mods) {
  // Position and modifiers are stored first, because autoScroll() and the timer work from them.
  lastPos_ = pos;
  lastMods_ = mods;
  autoScroll();
  const Hit hit = hitAt(pos);
  if (frameDrag_) {
    // True when the drag is to be shown; Alt turns the move into a copy.
    if (followFrameDrag(*frameDrag_, gridPointOf(pos), pos.x() - nameWidth_ + horizontalScrollBar()->value(),
                        mods & Qt::AltModifier, columns_, static_cast<int>(snap_->frames.size()), snap_->tags)) {
      viewport()->setCursor(frameDrag_->copy ? Qt::DragCopyCursor : Qt::DragMoveCursor);
      viewport()->update();
    }
    return;
  }
  if (loopGesture_) {
    // The loop follows at once, but only over headers that stand for a frame; anywhere else it
    // keeps its last end.
    if (hit.zone == Zone::Header && hit.frame >= 0 && hit.frame != loopGesture_->b) {
      loopGesture_->b = hit.frame;
      owner_.setLoop(loopOver(snap_->frames, loopGesture_->a, loopGesture_->b));
    }
    return;
  }
  if (rangeGesture_) {
    // Left of the grid the first visible column counts, right of the last column the last one, so
    // the range keeps following a pointer that has left the cells.
    const int column = std::clamp(columnAtX(std::max(pos.x(), nameWidth_)), 0, static_cast<int>(columns_.size()) - 1);
    const int far = columnAtX(pos.x()) < 0 && pos.x() > nameWidth_ ? static_cast<int>(columns_.size()) - 1 : column;
    const int rel = pos.y() - headerHeight() + verticalScrollBar()->value();
    // Above the rows the value is negative and is held at row 0; below them it is held at the last
    // row.
    const int row = std::clamp(rel / kLayerRowHeight, 0, static_cast<int>(rows_.size()) - 1);
    const int frame = columns_[static_cast<std::size_t>(far)].first;
    // Moves within the same cell need no repaint.
    if (frame != rangeGesture_->b || row != rangeGesture_->bRow) {
      rangeGesture_->b = frame;
      rangeGesture_->bRow = row;
      viewport()->update();
    }
    return;
  }
  if (rowDrag_) {
    moveRowDrag(pos, mods & Qt::AltModifier);
    return;
  }
  if (opacityDrag_) {
    moveOpacityDrag(pos);
    return;
  }
  if (bandDrag_) {
    moveBandDrag(pos);
    return;
  }
  if (celDrag_) {
    moveCelDrag(pos, mods & Qt::AltModifier);
    return;
  }
  if (tagDrag_) {
    moveTagDrag(pos);
    return;
  }
  if (columnResize_) {
    // Worked out from the press: width 150 grabbed at 148 and dragged to 178 gives 180. A pointer
    // beyond the limits does not shift the grip, as nothing is added up from move to move.
    nameWidth_ = std::clamp(columnResize_->startWidth + pos.x() - columnResize_->startX, kMinNameColumnWidth,
                            kMaxNameColumnWidth);
    // A wider name column leaves less room for the cells, which changes the scroll range.
    updateScrollBars();
    viewport()->update();
    return;
  }
  viewport()->setCursor(onColumnResizer(pos) ? Qt::SplitHCursor : Qt::ArrowCursor);
  // Titles of what lies under the pointer.
  QString tip;
  // Null outside the columns, so the conditions below can test the column and its kind together.
  const TimelineColumn* column =
      hit.column >= 0 && hit.column < int(columns_.size()) ? &columns_[static_cast<std::size_t>(hit.column)] : nullptr;
  if (hit.zone == Zone::Header && column && !column->orderGap) {
    const QRect head = headerRect(hit.column);
    if (column->collapsed()) {
      const TagView& tag = snap_->tags[static_cast<std::size_t>(*column->tag)];
      // Both ends are included: frames 4 to 7 make 7 - 4 + 1 = 4.
      tip = QString::fromStdString(owner_.text("timeline.collapsedHeadHint",
                                               {tag.name, frameRangeText(column->first, column->last),
                                                std::to_string(column->last - column->first + 1)}));
    } else if (snap_->frames[static_cast<std::size_t>(column->first)].hasLayerOrder &&
               QRect(head.left(), head.top(), 10, 10).contains(pos)) {
      tip = QString::fromStdString(owner_.text("timeline.frameOrderMark"));
    } else {
      tip = QString::fromStdString(owner_.text("timeline.headHint"));
    }
  }
  if (hit.zone == Zone::Preview && column && !column->orderGap)
    tip = QString::fromStdString(owner_.text("timeline.previewCellHint"));
  if (hit.zone == Zone::Name && hit.row >= 0) tip = nameTip(hit.row, pos.x());
  if (hit.zone == Zone::Cell && hit.row >= 0 && hit.frame >= 0) {
    const std::string layerId = cellLayerId(hit.row, hit.frame);
    const std::string key = layerId + ":" + snap_->frames[static_cast<std::size_t>(hit.frame)].id;
    const CelLinks& links = celLinksOf(*snap_);
    // The frame itself is passed as the first visible one, since only the span and the tween flag
    // are used here, not the place of the picture.
    const CellLook look = cellLook(spansOf(layerId), hit.frame, hit.frame, links.contains(key));
    const auto mark = std::ranges::find_if(bandMarks_, [&](const BandMark& m) {
      return m.layerId == layerId && m.cell.contains(pos);
    });
    // One tip per cell, the first that applies: the timing warning, then the tween, then the link.
    if (mark != bandMarks_.end() && mark->mismatch > 0)
      tip = QString::fromStdString(owner_.text("timeline.placementMismatchHint", {std::to_string(mark->mismatch)}));
    else if (look.tweenInner) tip = QString::fromStdString(owner_.text("timeline.tweenLockedHint"));
    else if (look.span && look.span->kind == SpanKind::Tween && hit.frame == look.span->start)
      tip = QString::fromStdString(owner_.text("timeline.tweenStartHint"));
    else if (auto it = links.find(key); it != links.end()) {
      // Counts the cels that share this link within the layer. The keys are "layer:frame", so the
      // prefix with the colon keeps layer "a" apart from "ab".
      const auto shared = std::ranges::count_if(links, [&](const auto& e) {
        return e.second == it->second && e.first.starts_with(layerId + ":");
      });
      tip = QString::fromStdString(owner_.text("timeline.linkedCelTitle", {std::to_string(shared)}));
    }
  }
  // Comes after the cell's own tip and replaces it, as the column stands for several frames.
  if (hit.zone == Zone::Cell && column && column->collapsed())
    tip = QString::fromStdString(owner_.text("timeline.collapsedCelHint", {std::to_string(column->last - column->first + 1)}));
  if (onColumnResizer(pos)) tip = QString::fromStdString(owner_.text("timeline.colResizeHint"));
  if (hit.zone == Zone::Lane && hit.tag >= 0 && tagEdgeAt(pos, hit.tag)) {
    tip = QString::fromStdString(owner_.text("timeline.tagResizeHint"));
  } else if (hit.zone == Zone::Lane && hit.tag >= 0) {
    const TagView& tag = snap_->tags[static_cast<std::size_t>(hit.tag)];
    // A direction other than reverse and pingpong reads as forward.
    const std::string dir = owner_.text(tag.direction == "reverse" ? "timeline.dirReverse"
                                        : tag.direction == "pingpong" ? "timeline.dirPingpong"
                                                                      : "timeline.dirForward");
    const bool folded = owner_.state().collapsedTags.contains(tag.id);
    tip = QString::fromStdString(owner_.text(folded ? "timeline.tagBandCollapsedHint" : "timeline.tagBandHint",
                                             {tag.name, dir, frameRangeText(tag.from, tag.to)}));
  }
  // Set even when empty, which removes the tip of the place the pointer has left.
  viewport()->setToolTip(tip);
}

void TimelineGrid::moveCelDrag(QPoint pos, bool copy) {
  CelDrag& drag = *celDrag_;
  const int rel = pos.y() - headerHeight() + verticalScrollBar()->value();
  // The target is held inside the grid, so a drag beyond the edge keeps aiming at the nearest row
  // and column.
  const int row = std::clamp(rel / kLayerRowHeight, 0, static_cast<int>(rows_.size()) - 1);
  const int column = std::clamp(columnAtX(std::max(pos.x(), nameWidth_)), 0, static_cast<int>(columns_.size()) - 1);
  if (!followCelDrag(drag, gridPointOf(pos), row, columns_[static_cast<std::size_t>(column)].first, copy)) return;
  const LayerView* targetLayer = cellLayer(row, drag.overStart);
  // A frame with an order of its own may have fewer rows. The row's layer in the shown order then
  // decides whether a drop is allowed.
  if (!targetLayer) targetLayer = rows_[static_cast<std::size_t>(row)].layer;
  const std::string target = targetLayer->id;
  // Locks count through the parent groups, and a group has no cels to take a drop. Source and
  // target are both checked.
  drag.blocked = celDropBlocked(layerLocked(drag.range.layerIds[0]), layerLocked(target), copy) ||
                 targetLayer->kind == "group";
  viewport()->setCursor(drag.blocked ? Qt::ForbiddenCursor : (copy ? Qt::DragCopyCursor : Qt::DragMoveCursor));
  viewport()->update();
}

// Without a value unless a drag is active and over a row; a mere press gives no hint.
std::optional<CelDragHint> TimelineGrid::celDragHint() const {
  if (!celDrag_ || !celDrag_->active || celDrag_->overRow < 0) return std::nullopt;
  const std::string target = cellLayerId(celDrag_->overRow, celDrag_->overStart);
  return celDropHint(*snap_, celDrag_->range, target, celDrag_->overStart, celDrag_->copy, celDrag_->blocked);
}

std::optional<FrameDragHint> TimelineGrid::frameDragHint() const {
  if (!frameDrag_ || !frameDrag_->active || !frameDrag_->gap) return std::nullopt;
  // Both ends count: dragging frames 2 to 4 reports 3.
  return FrameDragHint{*frameDrag_->gap, frameDrag_->to - frameDrag_->from + 1, frameDrag_->copy, frameDrag_->from,
                       static_cast<int>(snap_->frames.size())};
}

void TimelineGrid::finishCelDrag() {
  const CelDrag drag = *celDrag_;
  celDrag_.reset();
  const std::string& source = drag.range.layerIds[0];
  // The press never became a drag: a click inside the chosen range narrows it to the pressed cel
  // and makes that one active.
  if (!drag.active) {
    setActiveLayer(owner_.deps().editing.layerActions(), source);
    owner_.selectFrame(drag.press);
    owner_.setCelRange(GridCelRange{{source}, drag.press, drag.press});
    return;
  }
  const std::string target = cellLayerId(drag.overRow, drag.overStart);
  // In the target frame the row may hold no layer, and then there is nothing to drop on.
  if (target.empty()) return;
  // Told whether this is a copy, whether the layer is the same and whether the start is the same,
  // it decides if there is anything to do.
  if (!celDropRuns(drag.copy, target == source, drag.overStart == drag.range.start)) return;
  const auto result = dropCels(owner_.deps().editing.frameActions(),
                               CelSource{source, frameIdsOf(*snap_, drag.range.start, drag.range.end)},
                               CelTarget{target, drag.overStart}, drag.copy);
  if (!result) {
    owner_.deps().showOpError(result.error());
    return;
  }
  // The range moves along to where the cels now lie. The frame count comes from a new snapshot,
  // since the one held here dates from before the drop.
  owner_.setCelRange(rangeAfterDrop(drag.range, target, drag.overStart,
                                    static_cast<int>(owner_.deps().editing.snapshot()->frames.size())));
}

// Ends the running gesture. Each one is copied and cleared before its result is applied, so what
// the owner does in response finds the grid at rest.
void TimelineGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  viewport()->unsetCursor();
  // Stopped first, so no further step scrolls a gesture that is over.
  autoScrollTimer_.stop();
  scrollAnchor_.reset();
  if (opacityDrag_) {
    finishOpacityDrag(event->position().toPoint());
    return;
  }
  if (frameDrag_) {
    const FrameDrag drag = *frameDrag_;
    frameDrag_.reset();
    const FrameDragEnd end = endFrameDrag(drag);
    // The two results are independent: a drag may drop, a plain click may select.
    if (end.dropAt) owner_.dropFrames(drag.from, drag.to, *end.dropAt, drag.copy);
    if (end.select) owner_.selectFrame(*end.select);
    viewport()->update();
    owner_.reportHint();
    return;
  }
  if (loopGesture_) {
    const LoopGesture g = *loopGesture_;
    loopGesture_.reset();
    // Back on the frame where it began, the gesture is a click and selects that frame.
    if (g.a == g.b) {
      owner_.selectFrame(g.a);
    } else {
      owner_.setLoop(loopOver(snap_->frames, g.a, g.b));
    }
    return;
  }
  if (rangeGesture_) {
    const RangeGesture g = *rangeGesture_;
    rangeGesture_.reset();
    // Neither row nor frame changed, so this was a click on one cel: its layer and frame become
    // active and the range covers just this cel.
    if (g.a == g.b && g.aRow == g.bRow) {
      // A chosen cel's layer is the layer selection, as a click on its name makes it.
      if (!orderTarget_) owner_.deps().editing.setSelectedLayerIds({g.layerId});
      setActiveLayer(owner_.deps().editing.layerActions(), g.layerId);
      owner_.selectFrame(g.a);
      owner_.setCelRange(GridCelRange{{g.layerId}, g.a, g.a});
    } else {
      owner_.setCelRange(rangeOf(g));
    }
    viewport()->update();
    return;
  }
  // The remaining gestures share the repaint and the hint at the end.
  if (celDrag_) finishCelDrag();
  if (tagDrag_) finishTagDrag();
  if (rowDrag_) finishRowDrag();
  if (bandDrag_) finishBandDrag();
  // The width was applied during the move, so only the record of the press is dropped.
  columnResize_.reset();
  viewport()->update();
  owner_.reportHint();
}

void TimelineGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const Hit hit = hitAt(event->position().toPoint());
  // Left of the name the double click falls through to the last branch, so quick clicks there
  // count one by one.
  if (hit.zone == Zone::Name && !orderTarget_ &&
      event->position().x() >= nameLeft(rows_[static_cast<std::size_t>(hit.row)])) {
    doubleClickName(event, hit);
  } else if (hit.zone == Zone::Header && hit.frame >= 0 && !columns_[static_cast<std::size_t>(hit.column)].collapsed()) {
    // Qt sends press, release, double click and one more release. The gestures are cleared so that
    // this last release does not select a frame or set a loop while the field opens.
    frameDrag_.reset();
    loopGesture_.reset();
    editDuration(hit.frame);
  } else if (hit.zone == Zone::Lane && hit.tag >= 0) {
    tagDrag_.reset();
    renameTag(hit.tag);
  } else if (onColumnResizer(event->position().toPoint())) {
    // A double click on the grip brings back the default width.
    nameWidth_ = kNameColumnWidth;
    updateScrollBars();
    viewport()->update();
  } else {
    // Elsewhere the event replaces the second press. Without this call every other click of a fast
    // series would be lost.
    mousePressEvent(event);
  }
}

// A placement row enters its part; the name itself renames; the rest of the row opens
// the layer's properties.
void TimelineGrid::doubleClickName(QMouseEvent* event, const Hit& hit) {
  rowDrag_.reset();
  const TimelineRow& row = rows_[static_cast<std::size_t>(hit.row)];
  // Copied, since the calls below may rebuild the rows.
  const std::string id = row.layer->id;
  const auto& parts = owner_.partHooks().layer;
  if (row.layer->placement && parts && parts->enter) {
    parts->enter(id);
    return;
  }
  const int textWidth = fontMetrics().horizontalAdvance(QString::fromStdString(row.layer->name));
  // The width of the name as written decides, so the space behind a short name opens the
  // properties.
  if (event->position().x() < nameLeft(row) + textWidth) {
    startRenameLayer(id);
    return;
  }
  owner_.openLayerProperties(id);
}

// Opens the name field over the layer's row, and does nothing when the layer has no row. The field
// is made at the first use, then hidden and shown again.
void TimelineGrid::startRenameLayer(const std::string& layerId) {
  int row = -1;
  for (std::size_t r = 0; r < rows_.size(); ++r)
    if (rows_[r].layer->id == layerId) row = static_cast<int>(r);
  if (row < 0) return;
  if (!layerField_) {
    layerField_ = new QLineEdit(viewport());
    layerField_->setAccessibleName(QString::fromStdString(owner_.text("timeline.layerNameAria")));
    layerField_->installEventFilter(this);
    // editingFinished comes on Enter and on loss of focus, and hiding the field takes the focus
    // away. The id is therefore emptied before hide(), and a second call returns at the first
    // test.
    connect(layerField_, &QLineEdit::editingFinished, this, [this] {
      if (layerFieldId_.empty() || !layerField_->isVisible()) return;
      const std::string id = std::exchange(layerFieldId_, std::string());
      layerField_->hide();
      const std::string name = jsTrim(layerField_->text().toStdString());
      const auto it = viewById_.find(id);
      // An empty or unchanged name, or a layer that has gone in the meantime, leaves the document
      // untouched.
      if (name.empty() || it == viewById_.end() || name == it->second->name) return;
      renameLayer(owner_.deps().editing.layerActions(), id, name);
    });
  }
  const TimelineRow& shown = rows_[static_cast<std::size_t>(row)];
  const QRect r = nameRect(row);
  // Set before the field is shown, as the handler takes a missing id to mean that nothing is being
  // edited.
  layerFieldId_ = layerId;
  layerField_->setGeometry(QRect(nameLeft(shown) - 2, r.top() + 7, r.right() - 4 - nameLeft(shown), r.height() - 14));
  layerField_->setText(QString::fromStdString(shown.layer->name));
  layerField_->show();
  layerField_->setFocus();
  layerField_->selectAll();
}

// Escape in a field leaves it without a change.
bool TimelineGrid::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    if (watched == layerField_ && layerField_->isVisible()) {
      // Cleared before hide(), or the loss of focus would save the text after all.
      layerFieldId_.clear();
      layerField_->hide();
      return true;
    }
    if (watched == durationField_ && durationField_->isVisible()) {
      // A negative frame has the same effect for the duration as the emptied id for the name.
      durationFrame_ = -1;
      durationField_->hide();
      return true;
    }
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

void TimelineGrid::editDuration(int frame) {
  // Selected first, so the rectangle and the value below are read from the grid as it stands
  // afterwards.
  owner_.selectFrame(frame);
  if (!durationField_) {
    durationField_ = new QLineEdit(viewport());
    durationField_->setAccessibleName(QString::fromStdString(owner_.text("timeline.durationAria")));
    auto commit = [this] {
      // The same guard against a second editingFinished as in the name field, with -1 for "nothing
      // is being edited".
      if (durationFrame_ < 0 || !durationField_->isVisible()) return;
      const int frameIndex = durationFrame_;
      durationFrame_ = -1;
      durationField_->hide();
      const auto ms = durationEntry(durationField_->text().toStdString());
      const auto& frames = owner_.deps().editing.snapshot()->frames;
      // Text that is not a duration is dropped without a change. The index is checked against a
      // new snapshot, as frames may have been removed while the field was open.
      if (ms && frameIndex < static_cast<int>(frames.size()))
        setFrameDuration(owner_.deps().editing.frameActions(), frames[static_cast<std::size_t>(frameIndex)].id, *ms);
    };
    connect(durationField_, &QLineEdit::editingFinished, this, commit);
    durationField_->installEventFilter(this);
  }
  durationFrame_ = frame;
  const QRect r = headerRect(columnOfFrame(columns_, frame));
  // Covers the frame's header, less 1 px at the sides and 8 px above and below.
  durationField_->setGeometry(r.adjusted(1, 8, -1, -8));
  durationField_->setText(QString::number(static_cast<int>(snap_->frames[static_cast<std::size_t>(frame)].durationMs)));
  durationField_->show();
  durationField_->setFocus();
  durationField_->selectAll();
}

void TimelineGrid::renameTag(int tag) {
  if (!tagField_) {
    tagField_ = new QLineEdit(viewport());
    tagField_->setAccessibleName(QString::fromStdString(owner_.text("timeline.tagNameAria")));
    connect(tagField_, &QLineEdit::editingFinished, this, [this] {
      if (tagFieldTag_ < 0 || !tagField_->isVisible()) return;
      const int index = tagFieldTag_;
      // Taken back before hide(), so that the loss of focus does not rename a second time.
      tagFieldTag_ = -1;
      tagField_->hide();
      const auto& tags = owner_.deps().editing.snapshot()->tags;
      // The tags are read anew, and an index past their end is given up.
      if (index >= static_cast<int>(tags.size())) return;
      const std::string name = jsTrim(tagField_->text().toStdString());
      const TagView& t = tags[static_cast<std::size_t>(index)];
      if (name.empty() || name == t.name) return;
      // The qualified name is needed: inside the class, renameTag alone means this member
      // function.
      const auto renamed = dad::renameTag(owner_.deps().editing.frameActions(), t.id, name);
      if (!renamed) owner_.deps().showNotice(renamed.error(), NoticeKind::Error);
    });
  }
  tagFieldTag_ = tag;
  // 60 px wider than the band, so the name of a tag over a single frame can still be typed.
  tagField_->setGeometry(tagRect(tag).adjusted(0, -1, 60, 1));
  tagField_->setText(QString::fromStdString(snap_->tags[static_cast<std::size_t>(tag)].name));
  tagField_->show();
  tagField_->setFocus();
  tagField_->selectAll();
}

void TimelineGrid::startRenameTag(const std::string& tagId) {
  // Finds the tag's present index by its id; an unknown id opens nothing.
  for (std::size_t t = 0; t < snap_->tags.size(); ++t)
    if (snap_->tags[t].id == tagId) renameTag(static_cast<int>(t));
}

// ---- menus ----------------------------------------------------------------------------------

void TimelineGrid::contextMenuEvent(QContextMenuEvent* event) {
  // The menu takes over the mouse, so a gesture begun before it must not be completed by a later
  // release.
  frameDrag_.reset();
  loopGesture_.reset();
  rangeGesture_.reset();
  celDrag_.reset();
  rowDrag_.reset();
  bandDrag_.reset();
  owner_.reportHint();
  const Hit hit = hitAt(event->pos());
  std::vector<ContextMenuItem> items;
  if ((hit.zone == Zone::Header || hit.zone == Zone::Preview) && hit.frame >= 0) items = frameMenu(hit.frame);
  if (hit.zone == Zone::Cell && hit.frame >= 0) items = celMenu(hit.row, hit.frame);
  if (hit.zone == Zone::Lane && hit.tag >= 0) items = tagMenu(hit.tag);
  if (hit.zone == Zone::Name) items = nameMenu(hit.row);
  if (hit.zone == Zone::Corner) {
    ContextMenuItem item = entry(owner_.text("timeline.previewRow"), [this] {
      owner_.deps().setPreviewsOn(!owner_.deps().previewsOn());
    });
    // Shows the present state, while a click sets the opposite.
    item.checked = owner_.deps().previewsOn();
    items.push_back(item);
  }
  // Places without entries, such as the area below the rows, open no menu.
  if (!items.empty()) owner_.menus().open(event, std::move(items));
}

// Selects the frame before building the entries, so that those acting on the active frame, such as
// "new frame", apply to the one that was clicked.
std::vector<ContextMenuItem> TimelineGrid::frameMenu(int frame) {
  owner_.selectFrame(frame);
  const int count = static_cast<int>(snap_->frames.size());
  const auto loop = loopIndices(owner_.state().loop, snap_->frames);
  const FrameMenuState state = frameMenuState(frame, count, loop, snap_->tags);
  const std::string frameId = snap_->frames[static_cast<std::size_t>(frame)].id;
  std::vector<ContextMenuItem> items;
  std::vector<std::string> imageLayers;
  // Groups have no cels of their own. If only groups are left, the entry is shown but disabled.
  for (const TimelineRow& row : rows_)
    if (row.layer->kind != "group") imageLayers.push_back(row.layer->id);
  items.push_back(entry(owner_.text("timeline.selectFrameCels"),
                        [this, imageLayers, frame] { owner_.setCelRange(GridCelRange{imageLayers, frame, frame}); },
                        !imageLayers.empty()));
  items.push_back(ContextMenuItem::separator());
  items.push_back(entry(owner_.text("timeline.newFrame"), [this] { owner_.addFrameAfterActive(); }));
  items.push_back(entry(owner_.text("timeline.duplicateFrame"), [this, frameId] { owner_.duplicateFrameAt(frameId); }));
  ContextMenuItem left = entry(owner_.text("timeline.moveFrameLeft"), [this, frame] { owner_.nudgeFrame(frame, -1); },
                               state.moveLeft);
  left.kbd = owner_.deps().shortcut("timeline.moveFrameLeft");
  items.push_back(left);
  ContextMenuItem right = entry(owner_.text("timeline.moveFrameRight"), [this, frame] { owner_.nudgeFrame(frame, 1); },
                                state.moveRight);
  right.kbd = owner_.deps().shortcut("timeline.moveFrameRight");
  items.push_back(right);
  ContextMenuItem del = entry(owner_.text("timeline.deleteFrame"), [this, frame] { owner_.deleteFrames({frame}); },
                              state.deleteFrame);
  del.danger = true;
  items.push_back(del);
  // Offered for the loop's frames, which are listed one by one: a loop from 2 to 4 gives 2, 3 and
  // 4.
  if (state.deleteSelected && loop) {
    std::vector<int> all;
    for (int f = loop->start; f <= loop->end; ++f) all.push_back(f);
    ContextMenuItem many = entry(owner_.text("timeline.deleteFrames", {std::to_string(*state.deleteSelected)}),
                                 [this, all] { owner_.deleteFrames(all); }, state.deleteSelectedEnabled);
    many.danger = true;
    items.push_back(many);
  }
  items.push_back(ContextMenuItem::separator());
  const auto& order = owner_.frameOrderHooks();
  // The hook is copied into the entry. Without a hook the entry is disabled, so the empty function
  // is not called.
  items.push_back(entry(owner_.text("timeline.frameOrderStart"), [begin = order.begin, frameId] { begin(frameId); },
                        static_cast<bool>(order.begin)));
  if (snap_->frames[static_cast<std::size_t>(frame)].hasLayerOrder)
    items.push_back(entry(owner_.text("timeline.frameOrderClear"), [this, frameId] {
      // A null order takes away the frame's own order; the entry exists only for frames that have
      // one.
      const OpResult cleared = owner_.deps().editing.runOp(
          {{"op", "setFrameLayerOrder"}, {"frameId", frameId}, {"order", nullptr}});
      if (!cleared.ok) owner_.deps().showOpError(cleared.error);
    }));
  if (!state.removableTags.empty()) {
    items.push_back(ContextMenuItem::separator());
    for (int t : state.removableTags) {
      // The entry runs later, when the snapshot may be another, so it keeps its own copy of the
      // tag.
      const TagView tag = snap_->tags[static_cast<std::size_t>(t)];
      items.push_back(entry(owner_.text("timeline.tagRemoveFrame", {tag.name}), [this, tag, frameId] {
        const auto removed = removeFrameFromTag(owner_.deps().editing.frameActions(), tag.id, frameId);
        if (!removed) owner_.deps().showOpError(removed.error());
      }));
    }
  }
  items.push_back(ContextMenuItem::separator());
  items.push_back(entry(owner_.text("timeline.loopToTag"), [this] { owner_.addTagFromLoop(); }, state.hasLoop));
  items.push_back(entry(owner_.text("timeline.loopClear"), [this] { owner_.setLoop(std::nullopt); }, state.hasLoop));
  return items;
}

// Builds the menu for one cel or for the chosen range. Entries act on target, which is copied into
// them, so a later change of the selection does not alter what they do.
std::vector<ContextMenuItem> TimelineGrid::celMenu(int row, int frame) {
  const std::string layerId = cellLayerId(row, frame);
  // The row holds no layer in this frame, so no menu opens.
  if (layerId.empty()) return {};
  const auto& range = owner_.state().celRange;
  GridCelRange target{{layerId}, frame, frame};
  // A click inside the chosen range keeps it as the target. A click outside drops the range and
  // makes the clicked cel active, the same way a plain click would choose it.
  if (range && frame >= range->start && frame <= range->end &&
      std::ranges::find(range->layerIds, layerId) != range->layerIds.end()) {
    target = *range;
  } else {
    setActiveLayer(owner_.deps().editing.layerActions(), layerId);
    owner_.selectFrame(frame);
    owner_.setCelRange(std::nullopt);
  }
  const TimelineStateView& editing = owner_.deps().editing;
  FrameActions& fa = editing.frameActions();
  // The clipboard may hold something other than cels, and then there is no paste entry. The
  // pointer is used only while the menu is being built.
  const CelClipboard* stored = fa.ctx.clipboard ? std::get_if<CelClipboard>(&*fa.ctx.clipboard) : nullptr;
  const bool clipboardCels = stored != nullptr;
  const CelMenuState state = celMenuState({target, layerId, frame, *snap_, clipboardCels});
  const std::string frameId = snap_->frames[static_cast<std::size_t>(frame)].id;
  const std::vector<std::string> frames = frameIdsOf(*snap_, target.start, target.end);
  std::vector<ContextMenuItem> items;
  ContextMenuItem opaque = entry(owner_.text("timeline.loadCelSelection"), [&editing, layerId, frameId] {
    editing.editSelection([&](SelectionEdits& s) { selectCelOpaque(s, layerId, frameId, SelectionMode::New); });
  });
  // Names the key that does the same with a click; pressCell() handles it.
  opaque.kbd = "Ctrl";
  items.push_back(opaque);
  items.push_back(ContextMenuItem::separator());
  items.push_back(entry(owner_.text("timeline.linkCels"), [this, target] { owner_.linkRange(target, true); }, state.link));
  items.push_back(entry(owner_.text("timeline.unlinkCels"), [this, target] { owner_.linkRange(target, false); },
                        state.unlink));
  items.push_back(ContextMenuItem::separator());
  // The number of cels for the clear entry: 3 frames on 2 layers make 6. Copying counts frames
  // only, since it takes the clicked layer alone.
  const int n = state.frames * state.layers;
  items.push_back(entry(state.frames > 1 ? owner_.text("timeline.copyCels", {std::to_string(state.frames)})
                                         : owner_.text("timeline.copyCel"),
                        [this, layerId, frames] {
                          const int copied = copyCelsToClipboard(owner_.deps().editing.frameActions(), layerId, frames);
                          if (copied > 0)
                            owner_.deps().showNotice(owner_.text("notice.celsCopied", {std::to_string(copied)}),
                                                     NoticeKind::Info);
                        },
                        state.copy));
  if (clipboardCels) {
    items.push_back(entry(owner_.text("timeline.pasteCelsHere", {std::to_string(stored->entries.size())}),
                          [this, layerId, start = target.start] {
                            auto pasted = pasteCelsFromClipboard(owner_.deps().editing.frameActions(), layerId, start);
                            // Two levels of result: no outer value means that there was nothing to
                            // paste and is passed over, while an inner error is shown.
                            if (!pasted) return;
                            if (!*pasted) {
                              owner_.deps().showOpError(pasted->error());
                              return;
                            }
                            owner_.deps().showNotice(owner_.text("notice.celsPasted",
                                                                 {std::to_string((*pasted)->count),
                                                                  std::to_string((*pasted)->framesAdded)}),
                                                     NoticeKind::Info);
                          },
                          state.paste));
  }
  items.push_back(entry(n > 1 ? owner_.text("timeline.clearCels", {std::to_string(n)}) : owner_.text("timeline.clearCel"),
                        [this, target] { owner_.clearRange(target); }, state.clearOrFlip));
  items.push_back(entry(owner_.text("menu.edit.flipH"), [this, target] { owner_.flipRange(target, false); },
                        state.clearOrFlip));
  items.push_back(entry(owner_.text("menu.edit.flipV"), [this, target] { owner_.flipRange(target, true); },
                        state.clearOrFlip));
  // A part's own entries appear only when the target is a single layer that holds a placement.
  const auto placed = viewById_.find(target.layerIds.size() == 1 ? target.layerIds[0] : std::string());
  if (owner_.partHooks().layer && placed != viewById_.end() && placed->second->placement) {
    const LayerView& layer = *placed->second;
    items.push_back(ContextMenuItem::separator());
    items.push_back(ContextMenuItem::caption(owner_.text("timeline.instanceMenuHeading", {layer.placement->clipName})));
    const WindowText text = [this](std::string_view key, const std::vector<std::string>& args) {
      return owner_.text(key, args);
    };
    for (ContextMenuItem& item : layerMenuItems(owner_, placementMenuEntries(layer, text))) items.push_back(std::move(item));
  }
  // Takes the frames by id, so the entry still means the same ones when it runs. The target covers
  // at least the clicked frame, so front() and back() exist.
  if (const auto& make = owner_.partHooks().makeRange) {
    items.push_back(ContextMenuItem::separator());
    items.push_back(entry(owner_.text("menu.makePart"), [make, layers = target.layerIds, from = frames.front(),
                                                         to = frames.back()] { make(layers, from, to); }));
  }
  items.push_back(ContextMenuItem::separator());
  items.push_back(entry(owner_.text("timeline.duplicateFrame"), [this, frameId] { owner_.duplicateFrameAt(frameId); }));
  ContextMenuItem del = entry(owner_.text("timeline.deleteFrame"), [this, frame] { owner_.deleteFrames({frame}); },
                              state.deleteFrame);
  del.danger = true;
  items.push_back(del);
  if (state.deleteSelected) {
    std::vector<int> all;
    for (int f = target.start; f <= target.end; ++f) all.push_back(f);
    ContextMenuItem many = entry(owner_.text("timeline.deleteFrames", {std::to_string(*state.deleteSelected)}),
                                 [this, all] {
                                   // The range is a pair of frame indices, which would name other
                                   // frames after the deletion, so it is given up first.
                                   owner_.setCelRange(std::nullopt);
                                   owner_.deleteFrames(all);
                                 },
                                 state.deleteSelectedEnabled);
    many.danger = true;
    items.push_back(many);
  }
  const TimelineView::TweenHooks& tweens = owner_.tweenHooks();
  // Poses, path and wave are offered as one group and only when all three hooks are there, so the
  // entries call them without a further test.
  if (state.keyframes && tweens.keyPose && tweens.path && tweens.wave) {
    const std::string from = frames.front();
    const std::string to = frames.back();
    // The first layer of the target stands for all of these entries.
    const std::string layer = target.layerIds[0];
    items.push_back(ContextMenuItem::separator());
    items.push_back(ContextMenuItem::caption(owner_.text("timeline.keyframeLabel")));
    const std::pair<const char*, const char*> kinds[] = {
        {"timeline.keyframeFree", "freeTransform"}, {"timeline.keyframeMesh", "mesh"}, {"timeline.keyframePuppet", "puppet"}};
    for (const auto& [key, kind] : kinds)
      items.push_back(entry(owner_.text(key), [&tweens, layer, from, to, k = std::string(kind)] {
        tweens.keyPose(layer, from, to, k);
      }, state.keyframesEnabled));
    items.push_back(entry(owner_.text("timeline.pathAnimate"), [&tweens, layer, from, to] {
      tweens.path(layer, from, to);
    }, state.keyframesEnabled));
    items.push_back(entry(owner_.text("timeline.waveAnimate"), [&tweens, layer, from, to] {
      tweens.wave(layer, from, to);
    }, state.keyframesEnabled));
  }
  if (state.tween) {
    // Copied, and the entries keep only its id, as the snapshot may be replaced before one of them
    // is chosen.
    const TweenView tween = snap_->tweens[static_cast<std::size_t>(*state.tween)];
    items.push_back(ContextMenuItem::separator());
    items.push_back(ContextMenuItem::caption(owner_.text("timeline.tweenLabel", {std::to_string(tween.frameIds.size())})));
    // A tween of the kind "rotate" shows the entry disabled.
    if (tweens.open)
      items.push_back(entry(owner_.text("timeline.tweenEdit"), [&tweens, id = tween.id] { tweens.open(id); },
                            tween.kind != "rotate"));
    items.push_back(entry(owner_.text("timeline.tweenBake"), [this, id = tween.id] {
      // A failed bake shows its error and skips the notice of success.
      const auto baked = bakeTweenSpan(owner_.deps().editing.tweenSessions(), id);
      if (!baked) {
        owner_.deps().showOpError(baked.error());
        return;
      }
      owner_.deps().showNotice(owner_.text("notice.tweenBaked"), NoticeKind::Info);
    }));
    items.push_back(ContextMenuItem::caption(owner_.text("timeline.easingLabel")));
    const std::pair<const char*, const char*> easings[] = {{"timeline.easingLinear", "linear"},
                                                          {"timeline.easingIn", "easeIn"},
                                                          {"timeline.easingOut", "easeOut"},
                                                          {"timeline.easingInOut", "easeInOut"}};
    for (const auto& [key, easing] : easings) {
      ContextMenuItem item = entry(owner_.text(key), [this, id = tween.id, e = std::string(easing)] {
        const auto set = setTweenEasing(owner_.deps().editing.tweenSessions(), id, e);
        if (!set) owner_.deps().showOpError(set.error());
      });
      // The mark is set when the menu is built, from the easing the tween has then.
      item.checked = tween.easing == easing;
      items.push_back(item);
    }
  }
  return items;
}

std::vector<ContextMenuItem> TimelineGrid::tagMenu(int index) {
  const TagView tag = snap_->tags[static_cast<std::size_t>(index)];
  const bool folded = owner_.state().collapsedTags.contains(tag.id);
  std::vector<ContextMenuItem> items;
  items.push_back(entry(owner_.text("common.rename"), [this, index] { renameTag(index); }));
  // Whether the tag was folded is captured with the entry, so the action matches the text that was
  // shown.
  items.push_back(entry(owner_.text(folded ? "timeline.tagExpand" : "timeline.tagCollapse"), [this, id = tag.id, folded] {
    if (folded) {
      owner_.mutableState().collapsedTags.erase(id);
    } else {
      owner_.mutableState().collapsedTags.insert(id);
    }
    // Folding changes the view's state and not the document, so the columns are rebuilt by asking
    // for a refresh.
    owner_.refresh();
  }));
  items.push_back(ContextMenuItem::caption(owner_.text("timeline.tagDirectionLabel")));
  const std::pair<const char*, const char*> directions[] = {
      {"timeline.dirForward", "forward"}, {"timeline.dirReverse", "reverse"}, {"timeline.dirPingpong", "pingpong"}};
  for (const auto& [key, direction] : directions) {
    ContextMenuItem item = entry(owner_.text(key), [this, id = tag.id, d = std::string(direction)] {
      setTagDirection(owner_.deps().editing.frameActions(), id, d);
    });
    // Compared with the stored text; a direction outside the three leaves all of them unmarked.
    item.checked = tag.direction == direction;
    items.push_back(item);
  }
  items.push_back(ContextMenuItem::separator());
  ContextMenuItem del = entry(owner_.text("timeline.tagDelete"), [this, id = tag.id] {
    deleteTag(owner_.deps().editing.frameActions(), id);
  });
  del.danger = true;
  items.push_back(del);
  return items;
}

std::vector<ContextMenuItem> TimelineGrid::nameMenu(int row) {
  std::vector<ContextMenuItem> items;
  // A click below the last row has no layer and yields an empty list, so no menu opens.
  if (row < 0) return items;
  const LayerView& layer = *rows_[static_cast<std::size_t>(row)].layer;
  const std::string id = layer.id;
  // A group has no cels that could be selected.
  if (layer.kind != "group") {
    const int last = static_cast<int>(snap_->frames.size()) - 1;
    // Covers the row from frame 0 to the last one; the last index is fixed when the menu is built.
    items.push_back(entry(owner_.text("timeline.selectLayerCels"), [this, id, last] {
      owner_.setCelRange(GridCelRange{{id}, 0, last});
    }));
    items.push_back(ContextMenuItem::separator());
  }
  // Renaming uses the grid's own field over the row, while the properties are opened by the owner.
  const LayerRowActions actions{[this](const std::string& layerId) { startRenameLayer(layerId); },
                                [this](const std::string& layerId) { owner_.openLayerProperties(layerId); }};
  for (ContextMenuItem& item : layerMenuItems(owner_, layerMenuOfRow(owner_, id), actions))
    items.push_back(std::move(item));
  return items;
}

}  // namespace dad
