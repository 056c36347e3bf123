/*
 * Warps an image by a grid of curved cells and edits that grid line by line. A mesh comes from
 * createBezierMesh or bezierMeshFromGrid, and the warp, split, insert and remove functions run
 * validateBezierMesh before they index into its arrays. For the warp, each cell is sampled on a
 * lattice that pairs source points with target points, and the resulting triangles go one at a
 * time to a visitor. Inserting a line builds on splitBezierMeshLine, and removing one undoes the
 * same de Casteljau split. The edits leave their input untouched and answer a new mesh that stores
 * its source positions along the edited axis.
 */
#include "editor/core/warp/bezier_mesh.h"

#include <cmath>

#include "editor/core/values/js_value.h"
#include "editor/core/warp/triangle_warp.h"
#include "editor/core/warp/warp_sampler.h"

namespace dad {

namespace {

Point lerp(const Point& p, const Point& q, double t) {
  return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
}
Point add(const Point& a, const Point& b) { return {a.x + b.x, a.y + b.y}; }
Point sub(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y}; }
Point scale(const Point& a, double k) { return {a.x * k, a.y * k}; }

bool finitePoint(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Handles on the thirds make the cubic run along the chord at constant speed, so parameter t lands
// exactly at fraction t of the line. From (0,0) to (9,0) they are (3,0) and (6,0).
BezierEdge straightEdge(const Point& start, const Point& end) {
  const Point d = sub(end, start);
  return {add(start, scale(d, 1.0 / 3)), add(start, scale(d, 2.0 / 3))};
}

// Index arithmetic of one mesh; valid only for a mesh that passed validateBezierMesh.
struct MeshIndex {
  std::size_t cols, rows;
  // The casts need cols and rows of at least 1. createBezierMesh checks that itself, because it
  // uses these indices before the edges exist.
  explicit MeshIndex(const BezierMesh& m)
      : cols(static_cast<std::size_t>(m.cols)), rows(static_cast<std::size_t>(m.rows)) {}
  // A row has cols + 1 anchors and vertical edges but only cols horizontal edges, hence the two
  // strides. With cols = 2, anchor (1, 2) is 2 * 3 + 1 = 7, while horizontal edge (1, 2) is 2 * 2
  // + 1 = 5.
  std::size_t anchor(std::size_t i, std::size_t j) const { return j * (cols + 1) + i; }
  std::size_t hEdge(std::size_t i, std::size_t j) const { return j * cols + i; }
  std::size_t vEdge(std::size_t i, std::size_t j) const { return j * (cols + 1) + i; }
};

// One cell's Coons patch sampled on an (n+1) x (n+1) lattice, targets and sources.
void patchPoints(const BezierMesh& mesh, const MeshIndex& ix, std::size_t i, std::size_t j,
                 const std::vector<double>& xs, const std::vector<double>& ys, int n,
                 std::vector<Point>& dst, std::vector<Point>& src) {
  const Point& tl = mesh.anchors[ix.anchor(i, j)];
  const Point& tr = mesh.anchors[ix.anchor(i + 1, j)];
  const Point& bl = mesh.anchors[ix.anchor(i, j + 1)];
  const Point& br = mesh.anchors[ix.anchor(i + 1, j + 1)];
  const BezierEdge& top = mesh.hEdges[ix.hEdge(i, j)];
  const BezierEdge& bottom = mesh.hEdges[ix.hEdge(i, j + 1)];
  const BezierEdge& left = mesh.vEdges[ix.vEdge(i, j)];
  const BezierEdge& right = mesh.vEdges[ix.vEdge(i + 1, j)];
  dst.clear();
  src.clear();
  for (int a = 0; a <= n; ++a) {
    // n must be at least 1 or this divides by zero; effectiveSubdiv guarantees it for the warp.
    const double fv = static_cast<double>(a) / n;
    const Point l = cubicBezierPoint(tl, left.h1, left.h2, bl, fv);
    const Point r = cubicBezierPoint(tr, right.h1, right.h2, br, fv);
    for (int b = 0; b <= n; ++b) {
      const double fu = static_cast<double>(b) / n;
      const Point t = cubicBezierPoint(tl, top.h1, top.h2, tr, fu);
      const Point bo = cubicBezierPoint(bl, bottom.h1, bottom.h2, br, fu);
      const double w00 = (1 - fu) * (1 - fv), w10 = fu * (1 - fv), w01 = (1 - fu) * fv,
                   w11 = fu * fv;
      // q is the bilinear blend of the four corners. The blend of top with bottom and the blend of
      // left with right each contain the corners, so their sum counts them twice and q is taken
      // off once. At fu = fv = 0 the sum is 2 * tl and q is tl, which leaves tl. Along fv = 0 the
      // side terms cancel against q and leave the top curve, so neighbouring cells meet on their
      // shared edge.
      const Point q{w00 * tl.x + w10 * tr.x + w01 * bl.x + w11 * br.x,
                    w00 * tl.y + w10 * tr.y + w01 * bl.y + w11 * br.y};
      dst.push_back({(1 - fv) * t.x + fv * bo.x + (1 - fu) * l.x + fu * r.x - q.x,
                     (1 - fv) * t.y + fv * bo.y + (1 - fu) * l.y + fu * r.y - q.y});
      // Sources are spaced evenly inside the straight cell between neighbouring positions; all of
      // the bending is in the targets.
      src.push_back({xs[i] + fu * (xs[i + 1] - xs[i]), ys[j] + fv * (ys[j + 1] - ys[j])});
    }
  }
}

// Calls visit(triangle) for each triangle of each cell, in warp order.
template <class Visit>
void forEachPatchTriangle(const BezierMesh& mesh, const std::vector<double>& xs,
                          const std::vector<double>& ys, int n, Visit&& visit) {
  const MeshIndex ix(mesh);
  std::vector<Point> dst, src;
  const std::size_t side = static_cast<std::size_t>(n) + 1;
  // Both buffers are reused for each cell. patchPoints clears them but keeps their capacity, so
  // the walk allocates once.
  dst.reserve(side * side);
  src.reserve(side * side);
  for (std::size_t j = 0; j < ix.rows; ++j) {
    for (std::size_t i = 0; i < ix.cols; ++i) {
      patchPoints(mesh, ix, i, j, xs, ys, n, dst, src);
      for (std::size_t a = 0; a < side - 1; ++a) {
        for (std::size_t b = 0; b < side - 1; ++b) {
          // The lattice is stored row by row: k0 and k1 are the upper corners of a small square,
          // k2 and k3 the lower ones. With n = 8, side is 9, and a = 1, b = 2 gives 11, 12, 20 and
          // 21. Both triangles share the diagonal k0 to k3 and turn the same way.
          const std::size_t k0 = a * side + b, k1 = k0 + 1, k2 = k0 + side, k3 = k2 + 1;
          // A visitor that answers false ends the whole walk, not just this cell.
          if (!visit(WarpTriangle{{src[k0], src[k1], src[k3]}, {dst[k0], dst[k1], dst[k3]}}))
            return;
          if (!visit(WarpTriangle{{src[k0], src[k3], src[k2]}, {dst[k0], dst[k3], dst[k2]}}))
            return;
        }
      }
    }
  }
}

std::optional<std::string> validateEdges(const std::vector<BezierEdge>& edges,
                                         const char* message) {
  for (const BezierEdge& e : edges)
    if (!finitePoint(e.h1) || !finitePoint(e.h2)) return message;
  return std::nullopt;
}

// Merges E0 (A0 -> removed) and E1 (removed -> A1), split earlier at fraction f.
BezierEdge mergeEdges(const Point& a0, const BezierEdge& e0, const BezierEdge& e1, const Point& a1,
                      double f) {
  // splitCubic shortens the outer handles to f and 1 - f of their length, so dividing by those
  // restores them: a handle 1 px from a0 with f = 0.25 goes back to 4 px. The inner handles are
  // ignored, so the result is exact only when e0 and e1 really are the halves of one cubic at f. f
  // must lie strictly between 0 and 1.
  return {add(a0, scale(sub(e0.h1, a0), 1 / f)), add(a1, scale(sub(e1.h2, a1), 1 / (1 - f)))};
}

// The new edge across a split cell, bent like the edges on either side of it.
BezierEdge crossingEdge(const Point& mid0, const Point& chord0, const Point& mid1,
                        const Point& chord1, const BezierEdge& e0, const BezierEdge& e1, double t) {
  // l and u are how far the split points lie from the chords at the same fraction; both are zero
  // where the crossed edges are straight.
  const Point l = sub(mid0, chord0);
  const Point u = sub(mid1, chord1);
  // The offset fades linearly from l to u along the new edge, and a linear change written as a
  // cubic has its handles at the thirds: (2l + u) / 3 and (l + 2u) / 3. With l = (0,3) and u =
  // (0,0) the handles move down by 2 and 1. Added to the blend of the side edges, this is the
  // curve patchPoints would trace at fu = t, so the new line lies on the old patch.
  return {add(lerp(e0.h1, e1.h1, t), scale(add(scale(l, 2), u), 1.0 / 3)),
          add(lerp(e0.h2, e1.h2, t), scale(add(l, scale(u, 2)), 1.0 / 3))};
}

}  // namespace

Point cubicBezierPoint(const Point& p0, const Point& h1, const Point& h2, const Point& p3,
                       double t) {
  const double mt = 1 - t;
  // The four weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. At t = 0 and t = 1 only
  // the end point keeps a weight.
  const double a = mt * mt * mt, b = 3 * mt * mt * t, c = 3 * mt * t * t, d = t * t * t;
  return {a * p0.x + b * h1.x + c * h2.x + d * p3.x, a * p0.y + b * h1.y + c * h2.y + d * p3.y};
}

CubicSplit splitCubic(const Point& p0, const Point& h1, const Point& h2, const Point& p3,
                      double t) {
  // Three rounds of interpolation yield both halves: a and d belong to the left one, e and c to
  // the right. For x values 0, 3, 6, 9 and t = 1/3, a, b, c are 1, 4, 7, then d, e are 2, 5, and
  // mid is 3.
  const Point a = lerp(p0, h1, t), b = lerp(h1, h2, t), c = lerp(h2, p3, t);
  const Point d = lerp(a, b, t), e = lerp(b, c, t);
  return {{a, d}, {e, c}, lerp(d, e, t)};
}

BezierMesh createBezierMesh(int cols, int rows, const std::vector<Point>& anchors,
                            std::optional<std::vector<double>> xs,
                            std::optional<std::vector<double>> ys) {
  BezierMesh mesh;
  mesh.cols = cols;
  mesh.rows = rows;
  mesh.anchors = anchors;
  mesh.xs = std::move(xs);
  mesh.ys = std::move(ys);
  if (cols < 1 || rows < 1) return mesh;
  const MeshIndex ix(mesh);
  // The quotient must be the number of anchor rows, with nothing left over. A 2x1 mesh needs 6
  // anchors: 6 / 3 = 2 and no remainder, while 7 also gives 2 but leaves 1 and is turned down.
  if (anchors.size() / (ix.cols + 1) != ix.rows + 1 || anchors.size() % (ix.cols + 1) != 0)
    return mesh;
  mesh.hEdges.reserve(ix.cols * (ix.rows + 1));
  // Edges are appended row by row, the order hEdge and vEdge count in.
  for (std::size_t j = 0; j <= ix.rows; ++j)
    for (std::size_t i = 0; i < ix.cols; ++i)
      mesh.hEdges.push_back(straightEdge(anchors[ix.anchor(i, j)], anchors[ix.anchor(i + 1, j)]));
  mesh.vEdges.reserve((ix.cols + 1) * ix.rows);
  for (std::size_t j = 0; j < ix.rows; ++j)
    for (std::size_t i = 0; i <= ix.cols; ++i)
      mesh.vEdges.push_back(straightEdge(anchors[ix.anchor(i, j)], anchors[ix.anchor(i, j + 1)]));
  return mesh;
}

BezierMesh bezierMeshFromGrid(const std::vector<double>& xs, const std::vector<double>& ys) {
  // The size is capped before the cast so that it fits an int. There is one cell fewer than
  // positions, so an empty list gives -1, which createBezierMesh answers with a mesh without
  // edges.
  const int cols = static_cast<int>(std::min<std::size_t>(xs.size(), 1u << 30)) - 1;
  const int rows = static_cast<int>(std::min<std::size_t>(ys.size(), 1u << 30)) - 1;
  return createBezierMesh(cols, rows, gridPoints(xs, ys));
}

std::optional<std::string> validateBezierMesh(const BezierMesh& mesh) {
  if (mesh.cols < 1 || mesh.rows < 1)
    return "invalid bezier mesh size: " + jsNumberToString(mesh.cols) + "x" +
           jsNumberToString(mesh.rows);
  // Doubles keep cols + 1 from overflowing an int at the largest size.
  const double cols = mesh.cols, rows = mesh.rows;
  const double anchors = (cols + 1) * (rows + 1);
  const double hEdges = cols * (rows + 1);
  const double vEdges = (cols + 1) * rows;
  if (static_cast<double>(mesh.anchors.size()) != anchors)
    return "bezier mesh needs " + jsNumberToString(anchors) + " anchors";
  if (static_cast<double>(mesh.hEdges.size()) != hEdges)
    return "bezier mesh needs " + jsNumberToString(hEdges) + " hEdges";
  if (static_cast<double>(mesh.vEdges.size()) != vEdges)
    return "bezier mesh needs " + jsNumberToString(vEdges) + " vEdges";
  for (const Point& p : mesh.anchors)
    if (!finitePoint(p)) return "invalid anchor";
  if (auto msg = validateEdges(mesh.hEdges, "invalid horizontal edge handle")) return msg;
  if (auto msg = validateEdges(mesh.vEdges, "invalid vertical edge handle")) return msg;
  // Absent positions are valid, since bezierMeshPositions then supplies even splits.
  if (mesh.xs)
    if (auto msg = validateGridPositions("xs", *mesh.xs, mesh.cols)) return msg;
  if (mesh.ys)
    if (auto msg = validateGridPositions("ys", *mesh.ys, mesh.rows)) return msg;
  return std::nullopt;
}

int effectiveSubdiv(std::optional<double> subdiv) {
  // NaN has to be caught here: it would fail both range tests below and reach the cast to int.
  // Infinities are caught by those tests. So 3.9 gives 3, -2 gives 1 and 1000 gives 64.
  if (!subdiv || std::isnan(*subdiv)) return kDefaultSubdiv;
  const double n = std::floor(*subdiv);
  if (n < 1) return 1;
  if (n > kMaxSubdiv) return kMaxSubdiv;
  return static_cast<int>(n);
}

std::vector<double> bezierMeshPositions(const BezierMesh& mesh, int width, int height,
                                        GridAxis axis) {
  // Without stored positions the source grid follows the size passed in, while stored ones stay as
  // they are whatever the size.
  if (axis == GridAxis::X) return mesh.xs ? *mesh.xs : evenSplits(width, mesh.cols);
  return mesh.ys ? *mesh.ys : evenSplits(height, mesh.rows);
}

Pixels bezierMeshWarp(ImageView pixels, const BezierMesh& mesh, std::optional<double> subdiv,
                      const std::optional<Jitter>& jitter) {
  const int width = pixels.width, height = pixels.height;
  // A message means the mesh is malformed, and the source is then copied unchanged.
  if (validateBezierMesh(mesh)) return pixelsOf(pixels);
  const int n = effectiveSubdiv(subdiv);
  const std::vector<double> xs = bezierMeshPositions(mesh, width, height, GridAxis::X);
  const std::vector<double> ys = bezierMeshPositions(mesh, width, height, GridAxis::Y);

  // The triangles are streamed twice rather than stored: a first pass looks for one
  // common shift, the second draws them.
  std::optional<Point> shift;
  bool whole = true;
  // The first corner sets the shift and the others are compared with it. The first mismatch stops
  // the walk, so a truly bent mesh usually costs little here.
  forEachPatchTriangle(mesh, xs, ys, n, [&](const WarpTriangle& t) {
    for (std::size_t k = 0; k < 3 && whole; ++k) {
      const Point d = sub(t.dst[k], t.src[k]);
      if (!shift) shift = d;
      whole = sameShift(d, *shift);
    }
    return whole;
  });
  if (whole && shift) return shiftPixels(pixels, shift->x, shift->y);

  TriangleWarp warp(pixels, jitter);
  forEachPatchTriangle(mesh, xs, ys, n, [&](const WarpTriangle& t) {
    warp.draw(t);
    return true;
  });
  return warp.take();
}

std::optional<BezierLineSplit> splitBezierMeshLine(const BezierMesh& mesh, GridAxis axis, int index,
                                                   double t) {
  if (validateBezierMesh(mesh)) return std::nullopt;
  const MeshIndex ix(mesh);
  const bool alongX = axis == GridAxis::X;
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  if (index < 0 || static_cast<std::size_t>(index) >= (alongX ? ix.cols : ix.rows))
    return std::nullopt;
  const auto c = static_cast<std::size_t>(index);
  const auto& a = mesh.anchors;

  BezierLineSplit out;
  if (alongX) {
    // Splitting a column crosses a horizontal edge on each anchor row, so there are rows + 1
    // splits and mids but only rows new vertical edges. The mids are all gathered first because
    // the edge in row r also needs mids[r + 1].
    for (std::size_t r = 0; r <= ix.rows; ++r) {
      const BezierEdge& e = mesh.hEdges[ix.hEdge(c, r)];
      out.splits.push_back(splitCubic(a[ix.anchor(c, r)], e.h1, e.h2, a[ix.anchor(c + 1, r)], t));
      out.mids.push_back(out.splits.back().mid);
    }
    for (std::size_t r = 0; r < ix.rows; ++r) {
      out.edges.push_back(
          crossingEdge(out.mids[r], lerp(a[ix.anchor(c, r)], a[ix.anchor(c + 1, r)], t),
                       out.mids[r + 1], lerp(a[ix.anchor(c, r + 1)], a[ix.anchor(c + 1, r + 1)], t),
                       mesh.vEdges[ix.vEdge(c, r)], mesh.vEdges[ix.vEdge(c + 1, r)], t));
    }
  } else {
    // The same with the axes swapped: cols + 1 vertical edges are cut, and cols horizontal ones
    // are made.
    for (std::size_t k = 0; k <= ix.cols; ++k) {
      const BezierEdge& e = mesh.vEdges[ix.vEdge(k, c)];
      out.splits.push_back(splitCubic(a[ix.anchor(k, c)], e.h1, e.h2, a[ix.anchor(k, c + 1)], t));
      out.mids.push_back(out.splits.back().mid);
    }
    for (std::size_t k = 0; k < ix.cols; ++k) {
      out.edges.push_back(
          crossingEdge(out.mids[k], lerp(a[ix.anchor(k, c)], a[ix.anchor(k, c + 1)], t),
                       out.mids[k + 1], lerp(a[ix.anchor(k + 1, c)], a[ix.anchor(k + 1, c + 1)], t),
                       mesh.hEdges[ix.hEdge(k, c)], mesh.hEdges[ix.hEdge(k, c + 1)], t));
    }
  }
  return out;
}

std::optional<BezierMesh> insertBezierMeshLine(const BezierMesh& mesh, int width, int height,
                                               GridAxis axis, int index, double fraction) {
  if (validateBezierMesh(mesh)) return std::nullopt;
  const bool alongX = axis == GridAxis::X;
  std::vector<double> pos = bezierMeshPositions(mesh, width, height, axis);
  if (index < 0 || static_cast<std::size_t>(index) + 1 >= pos.size()) return std::nullopt;
  const auto c = static_cast<std::size_t>(index);
  const double p = pos[c] + fraction * (pos[c + 1] - pos[c]);
  // Written as a negation so that a NaN position is refused as well. It also rules out fractions
  // outside the cell, and a cell narrower than 2 px cannot be split at all. Between 10 and 20,
  // fraction 0.25 gives 12.5 and passes.
  if (!(p - pos[c] >= 1 && pos[c + 1] - p >= 1)) return std::nullopt;
  // The curves are cut at the same fraction as the source cell, so source and target stay matched
  // on both sides of the new line.
  const auto split = splitBezierMeshLine(mesh, axis, index, fraction);
  if (!split) return std::nullopt;
  pos.insert(pos.begin() + index + 1, p);

  const MeshIndex ix(mesh);
  BezierMesh out;
  if (alongX) {
    out.cols = mesh.cols + 1;
    out.rows = mesh.rows;
    for (std::size_t r = 0; r <= ix.rows; ++r) {
      // The new anchor follows anchor c in each row, and the cut edge gives way to its two halves
      // in order. With two columns and c = 0, a row becomes anchor 0, mid, anchor 1, anchor 2.
      for (std::size_t i = 0; i <= ix.cols; ++i) {
        out.anchors.push_back(mesh.anchors[ix.anchor(i, r)]);
        if (i == c) out.anchors.push_back(split->mids[r]);
      }
      for (std::size_t i = 0; i < ix.cols; ++i) {
        if (i != c) {
          out.hEdges.push_back(mesh.hEdges[ix.hEdge(i, r)]);
        } else {
          out.hEdges.push_back(split->splits[r].left);
          out.hEdges.push_back(split->splits[r].right);
        }
      }
    }
    for (std::size_t r = 0; r < ix.rows; ++r) {
      for (std::size_t i = 0; i <= ix.cols; ++i) {
        out.vEdges.push_back(mesh.vEdges[ix.vEdge(i, r)]);
        if (i == c) out.vEdges.push_back(split->edges[r]);
      }
    }
    // The positions are stored even if the old mesh had none, since even splits would put the new
    // line elsewhere. The other axis keeps its state, stored or absent.
    out.xs = std::move(pos);
    out.ys = mesh.ys;
  } else {
    out.cols = mesh.cols;
    out.rows = mesh.rows + 1;
    out.anchors = mesh.anchors;
    // A row of anchors is contiguous, so the new row goes in as one block where row c + 1 began.
    // With two columns and c = 0 that is offset 3.
    out.anchors.insert(out.anchors.begin() + static_cast<std::ptrdiff_t>(ix.anchor(0, c + 1)),
                       split->mids.begin(), split->mids.end());
    out.hEdges = mesh.hEdges;
    out.hEdges.insert(out.hEdges.begin() + static_cast<std::ptrdiff_t>(ix.hEdge(0, c + 1)),
                      split->edges.begin(), split->edges.end());
    for (std::size_t r = 0; r < ix.rows; ++r) {
      if (r != c) {
        for (std::size_t k = 0; k <= ix.cols; ++k)
          out.vEdges.push_back(mesh.vEdges[ix.vEdge(k, r)]);
        continue;
      }
      // Two loops are needed because vertical edges are stored by row: first the upper halves for
      // every column, then the lower halves.
      for (std::size_t k = 0; k <= ix.cols; ++k) out.vEdges.push_back(split->splits[k].left);
      for (std::size_t k = 0; k <= ix.cols; ++k) out.vEdges.push_back(split->splits[k].right);
    }
    out.xs = mesh.xs;
    out.ys = std::move(pos);
  }
  return out;
}

std::optional<BezierMesh> removeBezierMeshLine(const BezierMesh& mesh, int width, int height,
                                               GridAxis axis, int index) {
  if (validateBezierMesh(mesh)) return std::nullopt;
  const bool alongX = axis == GridAxis::X;
  std::vector<double> pos = bezierMeshPositions(mesh, width, height, axis);
  // The first and last lines bound the mesh and cannot be removed; an inner line has a neighbour
  // on both sides, which the fraction below reads.
  if (index <= 0 || static_cast<std::size_t>(index) + 1 >= pos.size()) return std::nullopt;
  const auto c = static_cast<std::size_t>(index);
  // The fraction at which the line cuts the merged cell, recovered from source positions: 10, 12.5
  // and 20 give 0.25, the value an insertion there would have used. It must be taken before the
  // position is erased.
  const double f = (pos[c] - pos[c - 1]) / (pos[c + 1] - pos[c - 1]);
  // Positions that do not ascend (an empty canvas) leave no fraction to restore.
  if (!(f > 0 && f < 1)) return std::nullopt;
  pos.erase(pos.begin() + index);

  const MeshIndex ix(mesh);
  const auto& a = mesh.anchors;
  BezierMesh out;
  if (alongX) {
    out.cols = mesh.cols - 1;
    out.rows = mesh.rows;
    for (std::size_t r = 0; r <= ix.rows; ++r) {
      for (std::size_t i = 0; i <= ix.cols; ++i)
        if (i != c) out.anchors.push_back(a[ix.anchor(i, r)]);
      for (std::size_t i = 0; i < ix.cols; ++i) {
        // Edge c was already consumed by the merge at i + 1 == c. As c is at least 1, that merge
        // happens in every row.
        if (i == c) continue;
        if (i + 1 == c) {
          out.hEdges.push_back(mergeEdges(a[ix.anchor(i, r)], mesh.hEdges[ix.hEdge(i, r)],
                                          mesh.hEdges[ix.hEdge(c, r)], a[ix.anchor(c + 1, r)], f));
        } else {
          out.hEdges.push_back(mesh.hEdges[ix.hEdge(i, r)]);
        }
      }
    }
    for (std::size_t r = 0; r < ix.rows; ++r)
      for (std::size_t i = 0; i <= ix.cols; ++i)
        if (i != c) out.vEdges.push_back(mesh.vEdges[ix.vEdge(i, r)]);
    out.xs = std::move(pos);
    out.ys = mesh.ys;
  } else {
    out.cols = mesh.cols;
    out.rows = mesh.rows - 1;
    for (std::size_t r = 0; r <= ix.rows; ++r) {
      // Row c loses its anchors together with the horizontal edges that ran along it.
      if (r == c) continue;
      for (std::size_t i = 0; i <= ix.cols; ++i) out.anchors.push_back(a[ix.anchor(i, r)]);
      for (std::size_t i = 0; i < ix.cols; ++i) out.hEdges.push_back(mesh.hEdges[ix.hEdge(i, r)]);
    }
    for (std::size_t r = 0; r < ix.rows; ++r) {
      if (r == c) continue;
      for (std::size_t k = 0; k <= ix.cols; ++k) {
        // The vertical edges above and below the removed row become one, as in the column case.
        if (r + 1 == c) {
          out.vEdges.push_back(mergeEdges(a[ix.anchor(k, r)], mesh.vEdges[ix.vEdge(k, r)],
                                          mesh.vEdges[ix.vEdge(k, c)], a[ix.anchor(k, c + 1)], f));
        } else {
          out.vEdges.push_back(mesh.vEdges[ix.vEdge(k, r)]);
        }
      }
    }
    out.xs = mesh.xs;
    out.ys = std::move(pos);
  }
  return out;
}

}  // namespace dad
