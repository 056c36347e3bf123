/*
 * Draws puppet pins and the warp mesh, finds the edge under a point, and turns mouse events into
 * mesh edits. Geometry stays in canvas pixels and is scaled by the pixel size only for drawing or
 * for comparing with a radius in screen pixels. The mesh itself is never written here: MeshOverlay
 * reports edits through its callbacks and reads whatever MeshData the next call brings. pointer()
 * starts, follows or ends one drag or marquee, and a move with neither running sets the hover that
 * paint() turns into a preview. Hovering and pressing both find their edge through meshEdgeAt().
 */
#include "editor/canvas/overlay_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "editor/canvas/overlay_colors.h"
#include "editor/core/warp/bezier_mesh.h"

namespace dad {
namespace {

QPointF at(Point c, double P) { return {c.x * P, c.y * P}; }

// The wide white stroke must come first: the 1 px colour then covers its middle and leaves a 1 px
// rim on each side, so the line shows on any artwork.
void haloStroke(QPainter& p, const QPainterPath& path, const QColor& color) {
  p.strokePath(path, QPen(kOverlayWhite, 3));
  p.strokePath(path, QPen(color, 1));
}

void dot(QPainter& p, QPointF c, double r, const QColor& fill) {
  p.setPen(QPen(kOverlayInk, 1));
  p.setBrush(fill);
  p.drawEllipse(c, r, r);
}

// Anchors lie row by row, cols + 1 to a row: with 2 columns, anchor (1, 1) is index 1 * 3 + 1 = 4.
// Nothing is bounds-checked, so callers test meshWellFormed() first.
const Point& anchor(const MeshData& m, int i, int j) {
  return m.anchors[static_cast<size_t>(j * (m.cols + 1) + i)];
}

}  // namespace

void paintPuppetPins(QPainter& p, int pixelSize, const std::vector<PuppetPin>& pins) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const double P = pixelSize;
  for (const auto& pin : pins) {
    QPainterPath line;
    line.moveTo(at(pin.src, P));
    line.lineTo(at(pin.dst, P));
    haloStroke(p, line, kOverlayAccent);
    // The source dot goes down before the larger destination dot, so a pin that has not moved
    // shows only the latter.
    dot(p, at(pin.src, P), kPinDotRadius, kOverlayAccent);
    dot(p, at(pin.dst, P), kPinHandleRadius, kOverlayWhite);
  }
  p.restore();
}

// A grid of 2 by 1 cells needs 3 * 2 = 6 anchors. Requiring at least one column and row also
// protects the divisions by cols in edgeEnds() and meshLinePreview().
bool meshWellFormed(const MeshData& m) {
  return m.cols >= 1 && m.rows >= 1 && m.anchors.size() == static_cast<size_t>((m.cols + 1) * (m.rows + 1));
}

// Both edge lists must be present and of full size, since edges are later looked up by index
// without a check. For 2 by 1 cells that means 4 horizontal and 3 vertical edges.
bool meshIsBezier(const MeshData& m) {
  return meshWellFormed(m) && m.hEdges && m.vEdges &&
         m.hEdges->size() == static_cast<size_t>(m.cols * (m.rows + 1)) &&
         m.vEdges->size() == static_cast<size_t>((m.cols + 1) * m.rows);
}

void paintMeshAnchors(QPainter& p, int pixelSize, const MeshData& m, const std::set<int>& selected) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  for (size_t k = 0; k < m.anchors.size(); ++k) {
    dot(p, at(m.anchors[k], pixelSize), kMeshAnchorRadius,
        selected.count(static_cast<int>(k)) ? kOverlayAccent : kOverlayWhite);
  }
  p.restore();
}

// Edges, arms and handles are gathered in one walk over the grid but drawn in layers, so no edge
// crosses over a handle and the anchors end up on top of everything.
void paintMesh(QPainter& p, int pixelSize, const MeshData& m, const std::set<int>& selected) {
  if (!meshWellFormed(m)) return;
  const bool bezier = meshIsBezier(m);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const double P = pixelSize;
  QPainterPath edges;
  QPainterPath arms;
  std::vector<QPointF> handles;
  // A null `e` means a straight edge, which adds no arms or handles. On a curve each arm joins an
  // end anchor to its own control point: a to h1, b to h2.
  auto addEdge = [&](const Point& a, const Point& b, const BezierEdge* e) {
    edges.moveTo(at(a, P));
    if (!e) {
      edges.lineTo(at(b, P));
      return;
    }
    edges.cubicTo(at(e->h1, P), at(e->h2, P), at(b, P));
    arms.moveTo(at(a, P));
    arms.lineTo(at(e->h1, P));
    arms.moveTo(at(b, P));
    arms.lineTo(at(e->h2, P));
    handles.push_back(at(e->h1, P));
    handles.push_back(at(e->h2, P));
  };
  for (int j = 0; j <= m.rows; ++j) {
    for (int i = 0; i < m.cols; ++i) {
      addEdge(anchor(m, i, j), anchor(m, i + 1, j),
              bezier ? &(*m.hEdges)[static_cast<size_t>(j * m.cols + i)] : nullptr);
    }
  }
  for (int j = 0; j < m.rows; ++j) {
    for (int i = 0; i <= m.cols; ++i) {
      addEdge(anchor(m, i, j), anchor(m, i, j + 1),
              bezier ? &(*m.vEdges)[static_cast<size_t>(j * (m.cols + 1) + i)] : nullptr);
    }
  }
  haloStroke(p, edges, kOverlayInk);
  if (bezier) {
    p.strokePath(arms, QPen(kOverlayAccent, 1));
    for (const auto& h : handles) dot(p, h, kMeshHandleRadius, kOverlayAccent);
  }
  p.restore();
  paintMeshAnchors(p, pixelSize, m, selected);
}

// ---- the mesh editor's gestures -----------------------------------------------------

namespace {

constexpr int kCurveSamples = 32;  // 33 points along a curve

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

double segmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // An edge whose ends coincide has no direction; t = 0 then avoids dividing by zero and measures
  // to the point itself.
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return distance(p, {a.x + dx * t, a.y + dy * t});
}

struct EdgeEnds {
  Point a, b;
  const BezierEdge* curve = nullptr;
};

// Undoes the edge numbering. With 3 columns, horizontal edge 7 gives i = 1, j = 2 and runs from
// (1, 2) to (2, 2); vertical edge 7 divides by 4 instead, giving i = 3, j = 1. The curve pointer
// refers into `m`, so the result must not outlive the mesh.
EdgeEnds edgeEnds(const MeshData& m, MeshEdge e) {
  const bool bezier = meshIsBezier(m);
  if (e.horizontal) {
    const int i = e.index % m.cols, j = e.index / m.cols;
    return {anchor(m, i, j), anchor(m, i + 1, j),
            bezier ? &(*m.hEdges)[static_cast<size_t>(e.index)] : nullptr};
  }
  const int i = e.index % (m.cols + 1), j = e.index / (m.cols + 1);
  return {anchor(m, i, j), anchor(m, i, j + 1), bezier ? &(*m.vEdges)[static_cast<size_t>(e.index)] : nullptr};
}

std::vector<Point> curvePoints(Point a, const BezierEdge& e, Point b) {
  std::vector<Point> out;
  for (int k = 0; k <= kCurveSamples; ++k) out.push_back(cubicBezierPoint(a, e.h1, e.h2, b, k / double(kCurveSamples)));
  return out;
}

// Distance (canvas pixels) and fraction of the point along the edge.
std::pair<double, double> edgeDistance(const EdgeEnds& e, Point p) {
  if (!e.curve) {
    const double dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
    const double len2 = dx * dx + dy * dy;
    // A zero-length edge reports its middle, 0.5, as the fraction.
    const double t = len2 > 0 ? std::clamp(((p.x - e.a.x) * dx + (p.y - e.a.y) * dy) / len2, 0.0, 1.0) : 0.5;
    return {segmentDistance(p, e.a, e.b), t};
  }
  const std::vector<Point> pts = curvePoints(e.a, *e.curve, e.b);
  // Two measures are kept: `best` picks the nearest sample and so t, a multiple of 1/32, while
  // `near` measures to the chords between samples. Using sample distance alone would miss points
  // that lie on a long curve but between two samples.
  double best = std::numeric_limits<double>::infinity(), t = 0, near = best;
  for (size_t k = 0; k < pts.size(); ++k) {
    const double d = distance(p, pts[k]);
    if (d < best) {
      best = d;
      t = static_cast<double>(k) / kCurveSamples;
    }
    if (k > 0) near = std::min(near, segmentDistance(p, pts[k - 1], pts[k]));
  }
  return {near, t};
}

int edgeCount(const MeshData& m, bool horizontal) {
  return horizontal ? m.cols * (m.rows + 1) : (m.cols + 1) * m.rows;
}

}  // namespace

std::optional<MeshEdgeHover> meshEdgeAt(const MeshData& m, int pixelSize, Point at) {
  if (!meshWellFormed(m) || pixelSize <= 0) return std::nullopt;
  // Half the zone on each side, converted to canvas pixels: at a pixel size of 4 this is 10 / 2 /
  // 4 = 1.25. The zone thus keeps its screen width at every zoom.
  const double reach = kMeshEdgeZone / 2 / pixelSize;
  std::optional<MeshEdgeHover> best;
  double bestDistance = reach;
  for (const bool horizontal : {true, false}) {
    for (int k = 0; k < edgeCount(m, horizontal); ++k) {
      const MeshEdge edge{horizontal, k};
      const auto [d, t] = edgeDistance(edgeEnds(m, edge), at);
      // The `<=` lets in a point exactly at the reach, and on a tie the later edge wins, so a
      // vertical edge beats a horizontal one at equal distance.
      if (d <= bestDistance) {
        bestDistance = d;
        best = MeshEdgeHover{edge, t};
      }
    }
  }
  return best;
}

std::vector<std::vector<Point>> meshLinePreview(const MeshData& m, const MeshEdgeHover& hover, bool deleting) {
  if (!meshWellFormed(m)) return {};
  const bool bezier = meshIsBezier(m);
  const MeshEdge e = hover.edge;
  std::vector<std::vector<Point>> lines;
  if (deleting) {
    // The grid line the edge lies on, when it is an inner one.
    const bool column = !e.horizontal;
    const int at = column ? e.index % (m.cols + 1) : e.index / m.cols;
    if (at <= 0 || at >= (column ? m.cols : m.rows)) return {};
    const int count = column ? m.rows : m.cols;
    if (bezier) {
      // A curved line comes back as one polyline per edge, a straight one as a single polyline
      // through its anchors.
      for (int k = 0; k < count; ++k) {
        const MeshEdge part = column ? MeshEdge{false, k * (m.cols + 1) + at} : MeshEdge{true, at * m.cols + k};
        const EdgeEnds ends = edgeEnds(m, part);
        lines.push_back(curvePoints(ends.a, *ends.curve, ends.b));
      }
    } else {
      std::vector<Point> line;
      for (int k = 0; k <= count; ++k) line.push_back(column ? anchor(m, at, k) : anchor(m, k, at));
      lines.push_back(std::move(line));
    }
    return lines;
  }
  if (bezier) {
    const BezierMesh mesh{m.cols, m.rows, m.anchors, *m.hEdges, *m.vEdges, std::nullopt, std::nullopt};
    // Splitting a horizontal edge cuts its whole column of cells, so the new line runs down
    // through every row; a vertical edge likewise cuts a row of cells.
    const auto split = e.horizontal ? splitBezierMeshLine(mesh, GridAxis::X, e.index % m.cols, hover.t)
                                    : splitBezierMeshLine(mesh, GridAxis::Y, e.index / (m.cols + 1), hover.t);
    if (!split) return {};
    // Edge k of the new line joins mids k and k + 1, hence the second bound.
    for (size_t k = 0; k < split->edges.size() && k + 1 < split->mids.size(); ++k)
      lines.push_back(curvePoints(split->mids[k], split->edges[k], split->mids[k + 1]));
    return lines;
  }
  std::vector<Point> line;
  if (e.horizontal) {
    const int c = e.index % m.cols;
    // The same fraction is taken on this column's edge in each row, giving rows + 1 points from
    // top to bottom.
    for (int j = 0; j <= m.rows; ++j) line.push_back(lerp(anchor(m, c, j), anchor(m, c + 1, j), hover.t));
  } else {
    const int r = e.index / (m.cols + 1);
    for (int i = 0; i <= m.cols; ++i) line.push_back(lerp(anchor(m, i, r), anchor(m, i, r + 1), hover.t));
  }
  lines.push_back(std::move(line));
  return lines;
}

std::set<int> anchorsInBox(const MeshData& m, Point a, Point b) {
  const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  std::set<int> inside;
  for (size_t k = 0; k < m.anchors.size(); ++k) {
    const Point& p = m.anchors[k];
    if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) inside.insert(static_cast<int>(k));
  }
  return inside;
}

// Selection and hover hold indices that mean something only for one grid size. Moving anchors
// leaves the size alone and so keeps them. The initial -1 sizes make the first mesh count as new.
void MeshOverlay::syncGrid(const MeshData& m) {
  if (m.cols == cols_ && m.rows == rows_) return;
  cols_ = m.cols;
  rows_ = m.rows;
  if (!selection_.empty()) changed_ = true;
  selection_.clear();
  hover_.reset();
}

// Reading clears the flag, so a second caller would miss the change.
bool MeshOverlay::takeChange() { return std::exchange(changed_, false); }

// Drops the gesture without calling back: moves already reported are not undone here, and the
// selection stays.
void MeshOverlay::cancel() {
  if (hover_ || marquee_) changed_ = true;
  drag_.reset();
  marquee_.reset();
  hover_.reset();
}

// Expects a left press on a mesh that pointer() has already checked. The first hit decides what
// the press does.
bool MeshOverlay::press(QMouseEvent* event, const CanvasMapping& m, const MeshData& mesh) {
  const double P = m.pixelSize;
  const CanvasPoint screen = m.toCanvas(event->position().x(), event->position().y());
  const Point at{screen.x / P, screen.y / P};
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  const bool alt = event->modifiers().testFlag(Qt::AltModifier);
  // Top to bottom as drawn: anchors, handles, edge zones, then the empty overlay.
  for (int k = static_cast<int>(mesh.anchors.size()) - 1; k >= 0; --k) {
    if (distance(at, mesh.anchors[static_cast<size_t>(k)]) * P > kMeshAnchorRadius) continue;
    changed_ = true;
    if (shift) {
      // Shift toggles the anchor and starts no drag.
      if (!selection_.erase(k)) selection_.insert(k);
      return true;
    }
    // Pressing an anchor that is already selected keeps the whole selection, so the group can be
    // dragged by any of its members.
    if (!selection_.count(k)) selection_ = {k};
    Drag drag;
    drag.from = at;
    // Start positions are recorded once and every move is computed from them, so rounding in the
    // mesh's owner cannot build up over a drag.
    for (const int index : selection_) drag.anchors.emplace_back(index, mesh.anchors[static_cast<size_t>(index)]);
    if (onGestureStart) onGestureStart();
    drag_ = std::move(drag);
    return true;
  }
  if (meshIsBezier(mesh)) {
    for (const bool horizontal : {true, false}) {
      const auto& edges = horizontal ? *mesh.hEdges : *mesh.vEdges;
      for (int k = 0; k < static_cast<int>(edges.size()); ++k) {
        for (const bool h1 : {true, false}) {
          const Point h = h1 ? edges[static_cast<size_t>(k)].h1 : edges[static_cast<size_t>(k)].h2;
          if (distance(at, h) * P > kMeshHandleRadius) continue;
          if (onGestureStart) onGestureStart();
          drag_ = Drag{MeshEdge{horizontal, k}, h1, {}, at};
          return true;
        }
      }
    }
  }
  // An edge acts at once on the press and starts no drag. The hover is dropped because its edge
  // index belongs to the grid before the edit.
  if (const auto edge = meshEdgeAt(mesh, m.pixelSize, at)) {
    hover_.reset();
    changed_ = true;
    if (alt) {
      if (onDeleteLine) onDeleteLine(edge->edge);
    } else if (onSplitEdge) {
      onSplitEdge(edge->edge, edge->t);
    }
    return true;
  }
  // Tested last, so anchors, handles and edges pulled outside the canvas can still be grabbed;
  // only a marquee has to start over it.
  if (!m.overCanvas(screen)) return false;
  marquee_ = Marquee{at, at, shift};
  changed_ = true;
  return true;
}

bool MeshOverlay::pointer(QMouseEvent* event, const CanvasMapping& m, const MeshData& mesh) {
  // Must run before the press, which uses the selected indices to read this mesh's anchors.
  syncGrid(mesh);
  if (!meshWellFormed(mesh)) return false;
  const double P = m.pixelSize;
  const CanvasPoint screen = m.toCanvas(event->position().x(), event->position().y());
  const Point at{screen.x / P, screen.y / P};
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (event->button() != Qt::LeftButton) return false;
      return press(event, m, mesh);
    case QEvent::MouseMove: {
      if (marquee_) {
        marquee_->to = at;
        changed_ = true;
        return true;
      }
      if (drag_) {
        if (drag_->handleEdge) {
          // A handle jumps to the pointer itself, while anchors keep their offset from the press:
          // an anchor at (8, 4) pressed at (8.5, 4) and dragged to (10.5, 7) goes to (10, 7).
          if (onMoveHandle) onMoveHandle(*drag_->handleEdge, drag_->h1, at.x, at.y);
        } else if (onMoveAnchors) {
          std::vector<std::pair<int, Point>> moves;
          for (const auto& [index, from] : drag_->anchors)
            moves.emplace_back(index, Point{from.x + at.x - drag_->from.x, from.y + at.y - drag_->from.y});
          onMoveAnchors(moves);
        }
        return true;
      }
      // Hovering shows the line a press would split or delete; the tools still see the move.
      const auto hover = meshEdgeAt(mesh, m.pixelSize, at);
      const bool alt = event->modifiers().testFlag(Qt::AltModifier);
      // The fraction t is part of the comparison, so sliding along an edge repaints too. Alt
      // matters only while an edge is hovered.
      if (hover != hover_ || (hover && alt != hoverAlt_)) changed_ = true;
      hover_ = hover;
      hoverAlt_ = alt;
      return false;
    }
    case QEvent::MouseButtonRelease:
      if (event->button() != Qt::LeftButton || !dragging()) return false;
      if (marquee_) {
        // The box ends at the release point. A plain click on empty canvas makes a box of no size,
        // which normally holds no anchor and so clears the selection, unless shift was down at the
        // press.
        std::set<int> inside = anchorsInBox(mesh, marquee_->from, at);
        if (marquee_->additive) selection_.insert(inside.begin(), inside.end());
        else selection_ = std::move(inside);
        marquee_.reset();
        changed_ = true;
      }
      drag_.reset();
      return true;
    default: return false;
  }
}

void MeshOverlay::paint(QPainter& p, const CanvasMapping& m, const MeshData& mesh) const {
  if (!meshWellFormed(mesh)) return;
  const double P = m.pixelSize;
  p.save();
  p.translate(m.originX, m.originY);
  p.setRenderHint(QPainter::Antialiasing, true);
  const bool preview = hover_ && !dragging();
  if (preview) {
    QPainterPath path;
    // Each polyline begins with its own moveTo, so separate pieces are not joined by stray lines.
    for (const auto& line : meshLinePreview(mesh, *hover_, hoverAlt_)) {
      for (size_t k = 0; k < line.size(); ++k) {
        if (k == 0) path.moveTo(at(line[k], P));
        else path.lineTo(at(line[k], P));
      }
    }
    QPen dashed(hoverAlt_ ? kOverlayRed : kOverlayAccent, 1.5, Qt::CustomDashLine);
    // Qt counts dash lengths in pen widths, so at 1.5 wide these are dashes of 6 px and gaps of
    // 4.5.
    dashed.setDashPattern({4, 3});
    p.strokePath(path, QPen(kOverlayWhite, 3));
    p.strokePath(path, dashed);
  }
  // The anchors again over the preview, with the selection marked.
  if (preview || !selection_.empty()) paintMeshAnchors(p, m.pixelSize, mesh, selection_);
  if (marquee_) {
    // Normalized because a drag up or to the left gives a negative size.
    const QRectF box = QRectF(at(marquee_->from, P), at(marquee_->to, P)).normalized();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(QColor(kOverlayAccent.red(), kOverlayAccent.green(), kOverlayAccent.blue(), 40));
    QPen dashed(kOverlayAccent, 1, Qt::CustomDashLine);
    dashed.setDashPattern({4, 4});
    p.setPen(dashed);
    p.drawRect(box);
  }
  p.restore();
}

}  // namespace dad
