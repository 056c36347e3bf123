#pragma once
// The Bezier mesh: a grid whose cells are Coons patches bounded by cubic curves. Its
// constructors and checks, the warp (each cell cut into small triangles for the
// triangle warp), and inserting or removing a grid line without changing the curves.
//
// Anchor (i, j) has index j * (cols + 1) + i. Horizontal edge j * cols + i runs from
// anchor (i, j) to (i + 1, j); vertical edge j * (cols + 1) + i from (i, j) to (i, j + 1).
// Functions that read a mesh check it first (validateBezierMesh); a malformed mesh
// gives nothing, or for the warp an unchanged copy of the source.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/warp/mesh_grid.h"

namespace dad {

inline constexpr int kDefaultSubdiv = 8;
// Subdivisions per cell side beyond this give no visible gain on pixel art, while the
// triangle count grows with its square.
inline constexpr int kMaxSubdiv = 64;

struct CubicSplit {
  BezierEdge left;   // handles from the start to mid
  BezierEdge right;  // handles from mid to the end
  Point mid;
};

struct BezierLineSplit {
  std::vector<Point> mids;         // the new anchors, one per crossed edge
  std::vector<BezierEdge> edges;   // the new edges across the cells
  std::vector<CubicSplit> splits;  // the halves of each crossed edge
};

Point cubicBezierPoint(const Point& p0, const Point& h1, const Point& h2, const Point& p3,
                       double t);
// de Casteljau at t.
CubicSplit splitCubic(const Point& p0, const Point& h1, const Point& h2, const Point& p3, double t);

// A straight mesh (every handle on its chord's thirds) through copies of the anchors.
// When cols, rows and the anchor count disagree the edges are left empty, so the
// result fails validateBezierMesh.
BezierMesh createBezierMesh(int cols, int rows, const std::vector<Point>& anchors,
                            std::optional<std::vector<double>> xs = std::nullopt,
                            std::optional<std::vector<double>> ys = std::nullopt);
// The straight mesh through the grid points of xs x ys, without stored xs/ys.
BezierMesh bezierMeshFromGrid(const std::vector<double>& xs, const std::vector<double>& ys);

// The first failing check's message, or nothing.
std::optional<std::string> validateBezierMesh(const BezierMesh& mesh);

// subdiv as the warp uses it: floor, at least 1, at most kMaxSubdiv; absent or NaN
// gives kDefaultSubdiv.
int effectiveSubdiv(std::optional<double> subdiv);

Pixels bezierMeshWarp(ImageView pixels, const BezierMesh& mesh,
                      std::optional<double> subdiv = std::nullopt,
                      const std::optional<Jitter>& jitter = std::nullopt);

// Splits cell column `index` (axis X) or cell row `index` (axis Y) at fraction t.
// Nothing for a malformed mesh or an index outside the cells.
std::optional<BezierLineSplit> splitBezierMeshLine(const BezierMesh& mesh, GridAxis axis, int index,
                                                   double t);
// Adds a grid line inside cell column (row) `index` at `fraction` of its source width;
// nothing when the new source position would lie less than 1 px from a neighbour.
std::optional<BezierMesh> insertBezierMeshLine(const BezierMesh& mesh, int width, int height,
                                               GridAxis axis, int index, double fraction);
// Removes inner anchor column (row) `index`, merging the curves on either side.
std::optional<BezierMesh> removeBezierMeshLine(const BezierMesh& mesh, int width, int height,
                                               GridAxis axis, int index);

// The source positions of the mesh along one axis: xs/ys, or the even splits.
std::vector<double> bezierMeshPositions(const BezierMesh& mesh, int width, int height,
                                        GridAxis axis);

}  // namespace dad
