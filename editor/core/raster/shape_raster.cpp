/*
 * Lists the window pixels of rectangles, ellipses and polygons, and works out the box of a
 * constrained drag. Ellipses and polygons collect through UniqueList, whose bitmap drops repeats,
 * while rectangles avoid repeats by the way their loops divide the border. Loops are cut to the
 * raster window before they run, but shape edges keep their true positions, so a shape reaching
 * outside shows no false border at the window's edge. Polygon edges are walked by bresenhamLine,
 * so they match lines drawn on their own.
 */
#include "editor/core/raster/shape_raster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "editor/core/raster/line_raster.h"
#include "editor/core/raster/raster_window.h"

namespace dad {

namespace {

int clampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// Appends window pixels, each once.
struct UniqueList {
  std::vector<PixelPoint> points;
  PixelSet seen;
  void add(long long x, long long y) {
    // Tested before narrowing, so a coordinate beyond int cannot wrap round into the window.
    if (!inRasterWindow(x, y)) return;
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    if (seen.insert(ix, iy)) points.push_back({ix, iy});
  }
  // Both ends must be whole numbers, since the loop steps by 1 and truncates. Clipping first
  // bounds the run at 712 steps however far the ends lie, and fromX > toX adds nothing.
  void addRun(long long y, double fromX, double toX) {
    if (y < kRasterMin || y > kRasterMax) return;
    const double lo = std::max(fromX, static_cast<double>(kRasterMin));
    const double hi = std::min(toX, static_cast<double>(kRasterMax));
    for (double x = lo; x <= hi; x += 1) add(static_cast<long long>(x), y);
  }
};

// Extent of one row of the ellipse, in order of the row's first plot.
struct RowExtent {
  long long y = 0;
  long long minX = 0;
  long long maxX = 0;
};

// Collects outline pixels while noting each row's extent, so the fill needs no second walk.
// Extents also count plots left or right of the window: a row running from -1000 to 1000 lists no
// outline pixel, yet its fill must cover -256..455.
class EllipsePlot {
 public:
  EllipsePlot(long long xmin, long long ymin, long long xmax, long long ymax)
      : xmin_(xmin), ymin_(ymin), xmax_(xmax), ymax_(ymax) {}

  void plot(long long x, long long y) {
    // The tail of the walk may ask for columns or rows just outside the ellipse's box; they are
    // dropped here.
    if (x < xmin_ || x > xmax_ || y < ymin_ || y > ymax_) return;
    list_.add(x, y);
    if (y < kRasterMin || y > kRasterMax) return;  // never filled
    // rows_.size() is the index the new row gets from the push_back below, so the two must stay
    // together.
    auto [it, fresh] = rowIndex_.try_emplace(y, rows_.size());
    if (fresh) {
      rows_.push_back({y, x, x});
    } else {
      RowExtent& row = rows_[it->second];
      row.minX = std::min(row.minX, x);
      row.maxX = std::max(row.maxX, x);
    }
  }

  // Call once: the points are moved out while the bitmap keeps its marks. Fill pixels follow the
  // whole outline, and those already in the outline are skipped.
  std::vector<PixelPoint> finish(bool filled) {
    if (filled) {
      for (const RowExtent& row : rows_) {
        list_.addRun(row.y, static_cast<double>(row.minX), static_cast<double>(row.maxX));
      }
    }
    return std::move(list_.points);
  }

 private:
  long long xmin_, ymin_, xmax_, ymax_;
  UniqueList list_;
  std::vector<RowExtent> rows_;
  std::unordered_map<long long, std::size_t> rowIndex_;
};

bool boxMissesWindow(long long xmin, long long ymin, long long xmax, long long ymax) {
  return xmax < kRasterMin || xmin > kRasterMax || ymax < kRasterMin || ymin > kRasterMax;
}

}  // namespace

std::vector<PixelPoint> rectPoints(int x0, int y0, int x1, int y1, bool filled) {
  const long long xmin = std::max<long long>(std::min(x0, x1), kRasterMin);
  const long long xmax = std::min<long long>(std::max(x0, x1), kRasterMax);
  const int ymin = std::min(y0, y1);
  const int ymax = std::max(y0, y1);
  const long long rowLo = std::max<long long>(ymin, kRasterMin);
  const long long rowHi = std::min<long long>(ymax, kRasterMax);
  std::vector<PixelPoint> out;
  auto push = [&out](long long x, long long y) {
    if (inRasterWindow(x, y)) out.push_back({static_cast<int>(x), static_cast<int>(y)});
  };
  if (filled) {
    for (long long y = rowLo; y <= rowHi; ++y) {
      for (long long x = xmin; x <= xmax; ++x) push(x, y);
    }
    return out;
  }
  const int left = std::min(x0, x1);
  const int right = std::max(x0, x1);
  for (long long x = xmin; x <= xmax; ++x) {
    // The true ymin and ymax are used, not the clipped rows: with ymin = -300 the top edge is
    // dropped instead of appearing on row -256.
    push(x, ymin);
    if (ymax != ymin) push(x, ymax);
  }
  // Rows strictly between top and bottom, so corners are listed once: ymin 2 and ymax 5 leave rows
  // 3 and 4. Widening before the +1 and -1 avoids overflow at int's ends.
  const long long innerLo = std::max<long long>(static_cast<long long>(ymin) + 1, kRasterMin);
  const long long innerHi = std::min<long long>(static_cast<long long>(ymax) - 1, kRasterMax);
  for (long long y = innerLo; y <= innerHi; ++y) {
    push(left, y);
    if (right != left) push(right, y);
  }
  return out;
}

// A Bresenham-type ellipse with one error term (after Alois Zingl), clipped to its box.
std::vector<PixelPoint> ellipsePoints(int x0, int y0, int x1, int y1, bool filled) {
  // Past this line a and b are both at least 1.
  if (x0 == x1 || y0 == y1) return rectPoints(x0, y0, x1, y1, true);
  const long long xmin = std::min(x0, x1);
  const long long xmax = std::max(x0, x1);
  const long long ymin = std::min(y0, y1);
  const long long ymax = std::max(y0, y1);
  const long long a = xmax - xmin;
  const long long b = ymax - ymin;
  // The side limit also protects the arithmetic below: with both sides at 2^18, 4 * a * b * b is
  // 2^56, which leaves room in 64 bits for the sums and the doubling of err.
  if (a > kMaxEllipseSide || b > kMaxEllipseSide || boxMissesWindow(xmin, ymin, xmax, ymax)) {
    return {};
  }
  EllipsePlot plot(xmin, ymin, xmax, ymax);
  const long long b1 = b & 1;
  // dx and dy are the amounts the next column or row step adds to err, growing by b8 and a8. For a
  // = 4, b = 2 they start at -48 and 64, with err 16. The first pass plots the middle row's ends
  // and steps both ways, and the second plots columns 1 and 3 of the top and bottom rows.
  long long dx = 4 * (1 - a) * b * b;
  long long dy = 4 * (b1 + 1) * a * a;
  long long err = dx + dy + b1 * a * a;
  long long left = xmin;
  long long right = xmin + a;
  // The walk starts at the middle and moves outwards. An odd b gives two middle rows (b = 3: ymin
  // + 2 and ymin + 1), an even b one shared row (b = 2: ymin + 1 twice).
  long long low = ymin + ((b + 1) >> 1);
  long long high = low - b1;
  const long long a8 = 8 * a * a;
  const long long b8 = 8 * b * b;
  do {
    plot.plot(right, low);
    plot.plot(left, low);
    plot.plot(left, high);
    plot.plot(right, high);
    // Holds the error from before the row step, while the second test below also reads err and dy
    // after it. The order of the two blocks therefore matters.
    const long long e2 = 2 * err;
    if (e2 <= dy) {
      ++low;
      --high;
      dy += a8;
      err += dy;
    }
    if (e2 >= dx || 2 * err > dy) {
      ++left;
      --right;
      dx += b8;
      err += dx;
    }
  } while (left <= right);
  // Narrow ellipses run out of columns before reaching the top and bottom of the box. With a = 1
  // and b = 8 the loop above plots only the middle row, and this one adds the other eight. left -
  // 1 and right + 1 undo the last column step, and low - high equals b exactly at the box's outer
  // rows.
  while (low - high <= b) {
    plot.plot(left - 1, low);
    plot.plot(right + 1, low);
    ++low;
    plot.plot(left - 1, high);
    plot.plot(right + 1, high);
    --high;
  }
  return plot.finish(filled);
}

// An empty list means a known kind with nothing to show; nullopt means the kind itself is unknown.
std::optional<std::vector<PixelPoint>> rasterizeShape(std::string_view kind, int x0, int y0, int x1,
                                                      int y1, bool filled) {
  if (kind == "line") return bresenhamLine(x0, y0, x1, y1);
  if (kind == "rect") return rectPoints(x0, y0, x1, y1, filled);
  if (kind == "ellipse") return ellipsePoints(x0, y0, x1, y1, filled);
  return std::nullopt;
}

namespace {

// Even-odd fill sampled at the row centres y = r + 0.5.
void fillPolygonInterior(const std::vector<PixelPoint>& pts, UniqueList& list) {
  int ylo = INT_MAX;
  int yhi = INT_MIN;
  for (const PixelPoint& p : pts) {
    ylo = std::min(ylo, p.y);
    yhi = std::max(yhi, p.y);
  }
  const long long rowLo = std::max<long long>(ylo, kRasterMin);
  const long long rowHi = std::min<long long>(yhi, kRasterMax);
  std::vector<double> crossings;
  for (long long r = rowLo; r <= rowHi; ++r) {
    // Vertices have whole y, so a sample never hits one. Each edge is either crossed once or
    // missed, and a closed outline gives an even number of crossings.
    const double sample = static_cast<double>(r) + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const PixelPoint& pa = pts[i];
      const PixelPoint& pb = pts[(i + 1) % pts.size()];
      if (pa.y == pb.y) continue;
      const double ya = pa.y;
      const double yb = pb.y;
      if (sample < std::min(ya, yb) || sample > std::max(ya, yb)) continue;
      const double xa = pa.x;
      const double xb = pb.x;
      crossings.push_back(xa + (sample - ya) / (yb - ya) * (xb - xa));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // A pixel is inside when its centre x + 0.5 lies between the two crossings, ends included:
      // crossings 2.0 and 5.0 fill columns 2..4.
      list.addRun(r, std::ceil(crossings[k] - 0.5), std::floor(crossings[k + 1] - 0.5));
    }
  }
}

}  // namespace

std::vector<PixelPoint> polygonPoints(const std::vector<PixelPoint>& points, bool filled) {
  if (points.empty() || points.size() > kMaxPolygonVertices) return {};
  UniqueList list;
  if (points.size() == 1) {
    list.add(points[0].x, points[0].y);
    return std::move(list.points);
  }
  // Centre sampling leaves out part of the border: the square (0,0)-(3,3) fills only 0..2 both
  // ways, and the edges then add row 3 and column 3.
  if (filled && points.size() >= 3) fillPolygonInterior(points, list);
  // Two points get a single edge because the walk back can break ties differently: (0,0) to (2,1)
  // passes (1,1), but the reverse passes (1,0).
  const std::size_t edges = points.size() == 2 ? 1 : points.size();
  for (std::size_t i = 0; i < edges; ++i) {
    const PixelPoint& pa = points[i];
    const PixelPoint& pb = points[(i + 1) % points.size()];
    for (const PixelPoint& p : bresenhamLine(pa.x, pa.y, pb.x, pb.y)) list.add(p.x, p.y);
  }
  return std::move(list.points);
}

namespace {

long long stepSign(long long v) { return (v > 0) - (v < 0); }

}  // namespace

ShapeBox constrainShape(std::string_view kind, PixelPoint start, PixelPoint current,
                        ShapeDragOptions options) {
  long long dx = static_cast<long long>(current.x) - start.x;
  long long dy = static_cast<long long>(current.y) - start.y;
  if (options.constrain) {
    const long long ax = std::llabs(dx);
    const long long ay = std::llabs(dy);
    const long long m = std::max(ax, ay);
    if (kind == "line") {
      // A line snaps to an axis when one delta is more than twice the other: (10, 4) becomes (10,
      // 0), while (10, 6) becomes the diagonal (10, 10).
      if (ax > 2 * ay) {
        dy = 0;
      } else if (ay > 2 * ax) {
        dx = 0;
      } else {
        dx = stepSign(dx) * m;
        dy = stepSign(dy) * m;
      }
    } else {
      // A zero delta counts as positive, so dragging (-5, 0) still gives a square, (-5, 5).
      dx = dx < 0 ? -m : m;
      dy = dy < 0 ? -m : m;
    }
  }
  // The drag becomes half the box: start (10, 10) with deltas (3, 2) gives (7, 8) to (13, 12). The
  // sums are done in long long and only then clamped.
  if (options.fromCenter) {
    return {clampToInt(start.x - dx), clampToInt(start.y - dy), clampToInt(start.x + dx),
            clampToInt(start.y + dy)};
  }
  return {start.x, start.y, clampToInt(start.x + dx), clampToInt(start.y + dy)};
}

}  // namespace dad
