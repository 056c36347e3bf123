/*
 * Builds regular mesh grids and adds or removes single grid lines in a deformed one. Points are
 * stored row by row, so the point in column i of row j sits at j * xs.size() + i, and every
 * function here keeps that order. Edits return new lists and leave their inputs alone; an edit
 * that is not possible gives an empty optional.
 */
#include "editor/core/warp/mesh_grid.h"

#include <cmath>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

Point lerpGridPoint(const Point& a, const Point& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Dividing avoids the product of the two sizes, which could wrap around. The size tests come first
// and so also rule out a division by zero.
bool gridFits(const std::vector<double>& xs, const std::vector<double>& ys,
              const std::vector<Point>& points) {
  return xs.size() >= 2 && ys.size() >= 2 && points.size() / xs.size() == ys.size() &&
         points.size() % xs.size() == 0;
}

// The cell k with pos[k] < p < pos[k+1], when p keeps 1 px from both neighbours.
std::optional<std::size_t> cellForInsert(const std::vector<double>& pos, double p) {
  for (std::size_t k = 0; k + 1 < pos.size(); ++k) {
    // Both comparisons are strict, so a position on an existing line, outside the grid or NaN
    // finds no cell. With lines at 0, 10 and 20, 10.5 falls in cell 1 but is refused for being 0.5
    // px from the line at 10.
    if (pos[k] < p && p < pos[k + 1]) {
      if (p - pos[k] < 1 || pos[k + 1] - p < 1) return std::nullopt;
      return k;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<double> evenSplits(double size, int n) {
  std::vector<double> out;
  if (n < 1) return out;
  out.reserve(static_cast<std::size_t>(n) + 1);
  // Multiplying before dividing makes the last value land on size for whole pixel sizes; adding up
  // a rounded step could drift. Size 100 with n = 4 gives 0, 25, 50, 75, 100.
  for (int i = 0; i <= n; ++i) out.push_back(i * size / n);
  return out;
}

std::vector<Point> gridPoints(const std::vector<double>& xs, const std::vector<double>& ys) {
  std::vector<Point> out;
  out.reserve(xs.size() * ys.size());
  for (double y : ys)
    for (double x : xs) out.push_back({x, y});
  return out;
}

std::optional<MeshGrid> createMeshGrid(int width, int height, int cols, int rows) {
  if (cols < 1 || rows < 1) return std::nullopt;
  const auto count = (static_cast<std::size_t>(cols) + 1) * (static_cast<std::size_t>(rows) + 1);
  // The limit is tested before anything is allocated.
  if (count > kMaxMeshGridPoints) return std::nullopt;
  MeshGrid grid;
  grid.cols = cols;
  grid.rows = rows;
  grid.src = gridPoints(evenSplits(width, cols), evenSplits(height, rows));
  grid.dst = grid.src;
  return grid;
}

std::optional<MeshLineEdit> insertMeshLine(const std::vector<double>& xs,
                                           const std::vector<double>& ys,
                                           const std::vector<Point>& points, GridAxis axis,
                                           double position) {
  if (!gridFits(xs, ys, points)) return std::nullopt;
  const bool alongX = axis == GridAxis::X;
  const std::vector<double>& pos = alongX ? xs : ys;
  const auto cell = cellForInsert(pos, position);
  if (!cell) return std::nullopt;
  const std::size_t k = *cell;
  // The fraction is measured on the source positions and then applied to the deformed points: a
  // line at 25 between 20 and 40 has f = 0.25, so its points lie a quarter of the way along the
  // deformed edges.
  const double f = (position - pos[k]) / (pos[k + 1] - pos[k]);
  const std::size_t stride = xs.size();

  MeshLineEdit out{xs, ys, {}};
  std::vector<double>& outPos = alongX ? out.xs : out.ys;
  outPos.insert(outPos.begin() + static_cast<std::ptrdiff_t>(k) + 1, position);
  // A new column adds one point per row, a new row one point per column.
  out.dst.reserve(points.size() + (alongX ? ys.size() : xs.size()));
  for (std::size_t j = 0; j < ys.size(); ++j) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
      out.dst.push_back(points[j * stride + i]);
      // The new point must follow column k at once to keep the row order; k + 1 is a valid column
      // because cellForInsert returns only cells with a right neighbour.
      if (alongX && i == k)
        out.dst.push_back(lerpGridPoint(points[j * stride + k], points[j * stride + k + 1], f));
    }
    // A new row goes in after the whole of row k has been copied.
    if (!alongX && j == k) {
      for (std::size_t i = 0; i < xs.size(); ++i)
        out.dst.push_back(lerpGridPoint(points[k * stride + i], points[(k + 1) * stride + i], f));
    }
  }
  return out;
}

std::optional<MeshLineEdit> removeMeshLine(const std::vector<double>& xs,
                                           const std::vector<double>& ys,
                                           const std::vector<Point>& points, GridAxis axis,
                                           int index) {
  if (!gridFits(xs, ys, points)) return std::nullopt;
  const bool alongX = axis == GridAxis::X;
  const std::vector<double>& pos = alongX ? xs : ys;
  // The border lines cannot be removed, so at least two lines remain on the axis. The test for
  // index <= 0 must come first: -1 cast to size_t plus 1 wraps to 0 and would pass the second
  // test.
  if (index <= 0 || static_cast<std::size_t>(index) + 1 >= pos.size()) return std::nullopt;
  const auto drop = static_cast<std::size_t>(index);

  MeshLineEdit out{xs, ys, {}};
  std::vector<double>& outPos = alongX ? out.xs : out.ys;
  outPos.erase(outPos.begin() + index);
  out.dst.reserve(points.size());
  for (std::size_t j = 0; j < ys.size(); ++j) {
    if (!alongX && j == drop) continue;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      if (alongX && i == drop) continue;
      out.dst.push_back(points[j * xs.size() + i]);
    }
  }
  return out;
}

// Runs around the canvas from the origin along the top edge. Corner lists are matched by index, so
// this order must stay the same wherever they are paired.
std::vector<Point> canvasCorners(int width, int height) {
  const double w = width;
  const double h = height;
  return {{0, 0}, {w, 0}, {w, h}, {0, h}};
}

std::optional<std::string> validateGridPositions(const std::string& axis,
                                                 const std::vector<double>& values, int n) {
  const double count = static_cast<double>(n) + 1;
  if (static_cast<double>(values.size()) != count)
    return axis + " needs " + jsNumberToString(count) + " values";
  // Finite values are required before the spacing check, because a comparison with NaN is false
  // and would let it through there.
  for (double v : values)
    if (!std::isfinite(v)) return "invalid " + axis + " value";
  for (std::size_t k = 1; k < values.size(); ++k)
    if (values[k] - values[k - 1] < 1) return axis + " must ascend by at least 1px";
  return std::nullopt;
}

}  // namespace dad
