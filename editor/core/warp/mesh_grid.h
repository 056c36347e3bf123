#pragma once
// The source grid of mesh deformers: grid positions, grid points, the free mesh grid
// of an editor, inserting and removing a grid line, and the canvas corners.
//
// Grid point (i, j) is (xs[i], ys[j]) and has index j * xs.size() + i: points run row
// by row. Functions that edit a grid check that the lists fit each other and give
// nothing when they do not, so malformed input never reads past a list.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

enum class GridAxis { X, Y };

struct MeshGrid {
  int cols = 0;
  int rows = 0;
  std::vector<Point> src;  // source grid points, row by row
  std::vector<Point> dst;  // where each source point goes
  friend bool operator==(const MeshGrid&, const MeshGrid&) = default;
};

// A grid after one line was inserted or removed: positions and target points.
struct MeshLineEdit {
  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<Point> dst;
  friend bool operator==(const MeshLineEdit&, const MeshLineEdit&) = default;
};

// Beyond this many grid points createMeshGrid refuses: editors never come near it and
// a runaway size would otherwise allocate without bound.
inline constexpr std::size_t kMaxMeshGridPoints = std::size_t{1} << 22;

// i * size / n for i = 0..n; empty when n < 1.
std::vector<double> evenSplits(double size, int n);
// Every x for the first y, then every x for the next y, and so on.
std::vector<Point> gridPoints(const std::vector<double>& xs, const std::vector<double>& ys);
// The even grid over the canvas with dst a copy of src; nothing when cols or rows is
// below 1 or the grid would exceed kMaxMeshGridPoints.
std::optional<MeshGrid> createMeshGrid(int width, int height, int cols, int rows);

// Adds a column (axis X) or row (axis Y) at source position `position`, placing each
// new target point on the straight segment between its two neighbours. Nothing when
// no cell holds the position, it lies less than 1 px from a neighbour, or
// points.size() != xs.size() * ys.size().
std::optional<MeshLineEdit> insertMeshLine(const std::vector<double>& xs,
                                           const std::vector<double>& ys,
                                           const std::vector<Point>& points, GridAxis axis,
                                           double position);
// Drops an inner column (row) with its points; nothing for the first or last index,
// one outside, or lists that do not fit.
std::optional<MeshLineEdit> removeMeshLine(const std::vector<double>& xs,
                                           const std::vector<double>& ys,
                                           const std::vector<Point>& points, GridAxis axis,
                                           int index);

// (0,0), (width,0), (width,height), (0,height): top-left, then clockwise.
std::vector<Point> canvasCorners(int width, int height);

// The check shared by mesh and Bezier-mesh positions: `values` must hold n + 1 finite
// values, each at least 1 above its predecessor. `axis` names the list in messages.
std::optional<std::string> validateGridPositions(const std::string& axis,
                                                 const std::vector<double>& values, int n);

}  // namespace dad
