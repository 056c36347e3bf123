/*
 * Applies edits to an open warp session. Apart from the pivot, an edit checks that the session's
 * kind and any index fit, leaves a checkpoint, writes the parameters and then announces the
 * change. Moves write in place after an unforced checkpoint, so only the first one after arming is
 * recorded. Edits that change the grid or switch the mesh kind build a complete copy first and
 * hand it to replaceParams, so a refused edit costs neither a checkpoint nor a redraw.
 */
#include "editor/state/warp/warp_edits.h"

#include <algorithm>
#include <cmath>

#include "editor/core/values/js_value.h"
#include "editor/core/warp/bezier_mesh.h"
#include "editor/core/warp/mesh_grid.h"
#include "editor/state/document_reads.h"

namespace dad {

namespace {

// Caps setMeshDivisions only; splitMeshEdge may go on past it, up to kMaxMeshLines.
constexpr int kMaxMeshDivisions = 8;
// Splitting stops here: beyond it the handles crowd too densely to grab.
constexpr int kMaxMeshLines = 32;

// Null without a session or when its kind differs, which is how the edits below ignore a session
// they do not fit. The pointer leads into the live session, so writes through it take effect at
// once.
DeformerParams* paramsOf(WarpActions& a, std::string_view kind) {
  if (!a.ctx.transform || a.ctx.transform->params.kind != kind) return nullptr;
  return &a.ctx.transform->params;
}

// The Bezier mesh of a bezierMesh session.
BezierMesh* bezierOf(WarpActions& a) {
  DeformerParams* p = paramsOf(a, "bezierMesh");
  return p && p->mesh ? &*p->mesh : nullptr;
}

// Must run before the parameters are written, since it copies them as they stand.
void checkpoint(WarpActions& a, bool force) {
  pushWarpCheckpoint(a.ctx.history, a.ctx.transform ? &a.ctx.transform->params : nullptr, force);
}

void changed(WarpActions& a) {
  if (a.ctx.sessionChanged) a.ctx.sessionChanged();
}

// Forced checkpoint, then the new parameters.
void replaceParams(WarpActions& a, DeformerParams next) {
  // The old parameters have to be copied before the assignment overwrites them. Callers have
  // already established that a session is open, which the next step relies on.
  checkpoint(a, true);
  a.ctx.transform->params = std::move(next);
  changed(a);
}

int canvasSize(const WarpActions& a, GridAxis axis) {
  const Document& doc = a.ctx.editor.doc();
  return axis == GridAxis::X ? canvasWidth(doc) : canvasHeight(doc);
}

// A plain mesh's source positions on one axis: as stored, else the even splits.
std::vector<double> meshPositions(const WarpActions& a, const DeformerParams& p, GridAxis axis) {
  const auto& stored = axis == GridAxis::X ? p.xs : p.ys;
  if (stored) return *stored;
  return evenSplits(canvasSize(a, axis), axis == GridAxis::X ? p.cols : p.rows);
}

// n even steps between the current first and last position, or over the canvas.
std::vector<double> evenPositions(const std::optional<std::vector<double>>& current, double size,
                                  int n) {
  double first = 0;
  double last = size;
  if (current && !current->empty()) {
    first = current->front();
    last = current->back();
  }
  // Splits the length, then shifts by the start: positions from 10 to 50 with n = 4 give 0, 10,
  // 20, 30, 40 and then 10, 20, 30, 40, 50.
  std::vector<double> out = evenSplits(last - first, n);
  for (double& v : out) v += first;
  return out;
}

void applyLineEdit(DeformerParams& p, MeshLineEdit edit) {
  // A list of n positions bounds n - 1 cells, so 4 xs mean 3 columns. The sizes are read before
  // the moves below take the lists away.
  p.cols = static_cast<int>(edit.xs.size()) - 1;
  p.rows = static_cast<int>(edit.ys.size()) - 1;
  p.xs = std::move(edit.xs);
  p.ys = std::move(edit.ys);
  p.points = std::move(edit.dst);
}

std::optional<int> divisionCount(double v) {
  // NaN and infinity are refused because they have no integer to convert to. The clamp comes
  // before the cast, so 0.2 becomes 1 and 12.7 becomes 8.
  if (!std::isfinite(v)) return std::nullopt;
  return static_cast<int>(std::clamp(jsRound(v), 1.0, static_cast<double>(kMaxMeshDivisions)));
}

// The mesh's column and row counts, for either mesh kind.
std::optional<std::pair<int, int>> meshSize(WarpActions& a) {
  if (DeformerParams* p = paramsOf(a, "mesh")) return std::pair{p->cols, p->rows};
  if (BezierMesh* m = bezierOf(a)) return std::pair{m->cols, m->rows};
  return std::nullopt;
}

// The cell column a horizontal edge lies in, or the cell row of a vertical edge.
struct EdgeCell {
  GridAxis axis;
  int index;
};
// Horizontal edges are numbered cols to a row, vertical ones cols + 1 to a row. With 3 columns,
// horizontal edge 7 lies in column 7 % 3 = 1 and vertical edge 7 in row 7 / 4 = 1. An axis that
// already has kMaxMeshLines cells gets no answer, which refuses the split.
std::optional<EdgeCell> edgeCell(EdgeDirection direction, int edge, int cols, int rows) {
  if (edge < 0 || cols < 1) return std::nullopt;
  if (direction == EdgeDirection::Horizontal) {
    if (cols >= kMaxMeshLines) return std::nullopt;
    return EdgeCell{GridAxis::X, edge % cols};
  }
  if (rows >= kMaxMeshLines) return std::nullopt;
  int row = edge / (cols + 1);
  if (row >= rows) return std::nullopt;
  return EdgeCell{GridAxis::Y, row};
}

}  // namespace

void setTransformPivot(WarpActions& a, double x, double y) {
  if (!a.ctx.transform) return;
  // The pivot sits beside the parameters in the session, and checkpoints copy only parameters, so
  // stepping back leaves it where it is.
  a.ctx.transform->pivot = {x, y};
  changed(a);
}

void setTransformCorners(WarpActions& a, const std::vector<Point>& corners) {
  DeformerParams* p = paramsOf(a, "freeTransform");
  if (!p || corners.size() != 4) return;
  checkpoint(a, false);
  p->corners = corners;
  changed(a);
}

void addPin(WarpActions& a, double x, double y) {
  DeformerParams* p = paramsOf(a, "puppet");
  if (!p) return;
  checkpoint(a, true);
  // Both points of a new pin are equal, so it displaces nothing until movePin changes dst.
  p->pins.push_back({{x, y}, {x, y}});
  changed(a);
}

void movePin(WarpActions& a, int index, double x, double y) {
  DeformerParams* p = paramsOf(a, "puppet");
  if (!p || index < 0 || static_cast<std::size_t>(index) >= p->pins.size()) return;
  checkpoint(a, false);
  p->pins[static_cast<std::size_t>(index)].dst = {x, y};
  changed(a);
}

void moveMeshAnchors(WarpActions& a, const std::vector<AnchorMove>& moves) {
  if (moves.empty()) return;
  std::vector<Point>* points = nullptr;
  if (DeformerParams* p = paramsOf(a, "mesh")) points = &p->points;
  // At most one of the two lookups succeeds, as a session has a single kind.
  if (BezierMesh* m = bezierOf(a)) points = &m->anchors;
  if (!points) return;
  checkpoint(a, false);
  // An index out of range skips that move alone; the others still apply.
  for (const AnchorMove& m : moves)
    if (m.index >= 0 && static_cast<std::size_t>(m.index) < points->size())
      (*points)[static_cast<std::size_t>(m.index)] = {m.x, m.y};
  changed(a);
}

void setMeshDivisions(WarpActions& a, double cols, double rows) {
  auto c = divisionCount(cols);
  auto r = divisionCount(rows);
  auto size = meshSize(a);
  // Asking for the current grid returns here, so points the user has moved are kept and no
  // checkpoint is spent.
  if (!c || !r || !size || *size == std::pair{*c, *r}) return;
  const int width = canvasSize(a, GridAxis::X);
  const int height = canvasSize(a, GridAxis::Y);
  DeformerParams next = a.ctx.transform->params;
  if (next.kind == "mesh") {
    // The outer positions stay and the inner ones are spread evenly between them. The points are
    // made last because they are built from the new xs and ys.
    next.xs = evenPositions(next.xs, width, *c);
    next.ys = evenPositions(next.ys, height, *r);
    next.cols = *c;
    next.rows = *r;
    next.points = gridPoints(*next.xs, *next.ys);
  } else {
    const BezierMesh& mesh = *next.mesh;
    auto xs = evenPositions(bezierMeshPositions(mesh, width, height, GridAxis::X), width, *c);
    auto ys = evenPositions(bezierMeshPositions(mesh, width, height, GridAxis::Y), height, *r);
    next.mesh = createBezierMesh(*c, *r, gridPoints(xs, ys), xs, ys);
  }
  replaceParams(a, std::move(next));
}

void setMeshHandles(WarpActions& a, bool on) {
  if (on) {
    const DeformerParams* p = paramsOf(a, "mesh");
    if (!p) return;
    // Starts from default parameters, so only the fields set here carry over. p points into the
    // session and has to be read before replaceParams overwrites it.
    DeformerParams next;
    next.kind = "bezierMesh";
    next.mesh = createBezierMesh(p->cols, p->rows, p->points, p->xs, p->ys);
    next.subdiv = kDefaultSubdiv;
    next.jitter = p->jitter;
    replaceParams(a, std::move(next));
    return;
  }
  const BezierMesh* m = bezierOf(a);
  if (!m) return;
  DeformerParams next;
  next.kind = "mesh";
  next.cols = m->cols;
  next.rows = m->rows;
  // Only the anchors survive. The edges' handles are dropped, so turning handles on again builds
  // new ones.
  next.points = m->anchors;
  next.xs = m->xs;
  next.ys = m->ys;
  next.jitter = a.ctx.transform->params.jitter;
  replaceParams(a, std::move(next));
}

void splitMeshEdge(WarpActions& a, EdgeDirection direction, int edgeIndex, double fraction) {
  auto size = meshSize(a);
  if (!size) return;
  auto cell = edgeCell(direction, edgeIndex, size->first, size->second);
  if (!cell) return;
  DeformerParams next = a.ctx.transform->params;
  if (next.kind == "mesh") {
    auto xs = meshPositions(a, next, GridAxis::X);
    auto ys = meshPositions(a, next, GridAxis::Y);
    const auto& line = cell->axis == GridAxis::X ? xs : ys;
    auto i = static_cast<std::size_t>(cell->index);
    // The stored positions may be fewer than the column or row count suggests, and both ends of
    // the cell are read below.
    if (i + 1 >= line.size()) return;
    // Works in source positions, not in the moved points: a cell from 10 to 30 split at 0.25 gets
    // its line at 15.
    double position = line[i] + fraction * (line[i + 1] - line[i]);
    auto edit = insertMeshLine(xs, ys, next.points, cell->axis, position);
    if (!edit) return;
    applyLineEdit(next, std::move(*edit));
  } else {
    auto mesh = insertBezierMeshLine(*next.mesh, canvasSize(a, GridAxis::X),
                                     canvasSize(a, GridAxis::Y), cell->axis, cell->index, fraction);
    if (!mesh) return;
    next.mesh = std::move(*mesh);
  }
  replaceParams(a, std::move(next));
}

void deleteMeshLine(WarpActions& a, EdgeDirection direction, int edgeIndex) {
  auto size = meshSize(a);
  if (!size || edgeIndex < 0 || size->first < 1) return;
  // A vertical edge lies on a column line, a horizontal one on a row line.
  const GridAxis axis = direction == EdgeDirection::Vertical ? GridAxis::X : GridAxis::Y;
  const int line = axis == GridAxis::X ? edgeIndex % (size->first + 1) : edgeIndex / size->first;
  DeformerParams next = a.ctx.transform->params;
  if (next.kind == "mesh") {
    auto edit = removeMeshLine(meshPositions(a, next, GridAxis::X), meshPositions(a, next, GridAxis::Y),
                               next.points, axis, line);
    if (!edit) return;
    applyLineEdit(next, std::move(*edit));
  } else {
    auto mesh = removeBezierMeshLine(*next.mesh, canvasSize(a, GridAxis::X),
                                     canvasSize(a, GridAxis::Y), axis, line);
    if (!mesh) return;
    next.mesh = std::move(*mesh);
  }
  replaceParams(a, std::move(next));
}

void moveMeshHandle(WarpActions& a, EdgeDirection direction, int edgeIndex, HandleEnd end,
                    double x, double y) {
  BezierMesh* m = bezierOf(a);
  if (!m) return;
  // The index counts within the chosen list, so horizontal edge 0 and vertical edge 0 are
  // different edges.
  auto& edges = direction == EdgeDirection::Horizontal ? m->hEdges : m->vEdges;
  if (edgeIndex < 0 || static_cast<std::size_t>(edgeIndex) >= edges.size()) return;
  checkpoint(a, false);
  BezierEdge& edge = edges[static_cast<std::size_t>(edgeIndex)];
  (end == HandleEnd::H1 ? edge.h1 : edge.h2) = {x, y};
  changed(a);
}

}  // namespace dad
