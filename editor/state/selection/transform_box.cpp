/*
 * Turns pointer positions and typed numbers into new places for the four corners of a box. A
 * handle drag without cmd compares the pointer with the handle's own place relative to an anchor,
 * snaps the resulting factors and hands them to one shared scaling routine; with cmd it shifts
 * corners directly. Typed edits measure the corners as a box first, then move, scale and turn them
 * by the difference. Nothing is remembered between calls, and factors are relative to the corners
 * passed in, so a running drag has to pass the corners it started with.
 */
#include "editor/state/selection/transform_box.h"

#include <cmath>
#include <numbers>

namespace dad {
namespace {

// Lengths, squared lengths, cross products and basis coordinates below this count as zero, which
// guards the divisions that follow.
constexpr double kEps = 1e-9;

Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point scale(Point a, double k) { return {a.x * k, a.y * k}; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
Point midpoint(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
double length(Point a) { return std::hypot(a.x, a.y); }
double degrees(double radians) { return radians * 180 / std::numbers::pi; }
double angleOf(Point d) { return degrees(std::atan2(d.y, d.x)); }

Corners moved(Corners corners, Point d) {
  for (auto& c : corners) c = add(c, d);
  return corners;
}

}  // namespace

// Cramer's rule. With u = (10,0), v = (0,5) and p = (5,5) the cross product is 50, so a = 25/50 =
// 0.5 and b = 50/50 = 1.
std::optional<BasisCoords> solveBasis(Point u, Point v, Point p) {
  const double cross = u.x * v.y - u.y * v.x;
  if (std::abs(cross) < kEps) return std::nullopt;
  return BasisCoords{(p.x * v.y - p.y * v.x) / cross, (u.x * p.y - u.y * p.x) / cross};
}

std::optional<Point> normalizePoint(Point p) {
  const double len = length(p);
  if (len < kEps) return std::nullopt;
  return Point{p.x / len, p.y / len};
}

double snapScale(double factor) {
  const double s = std::abs(factor);
  // The first match wins, which matters where the windows overlap: 7.5 lies within 8 % of both 7
  // and 8 and becomes 7. 0.95 becomes 1, while 1.1 fits no window and stays.
  for (double n : transformSnapScales) {
    if (std::abs(s - n) <= 0.08 * n) return factor < 0 ? -n : n;
  }
  return factor;
}

Corners scaleCornersAlongAxes(const Corners& corners, Point anchor, Point u, Point v, double su,
                              double sv) {
  Corners out = corners;
  for (auto& c : out) {
    const auto ab = solveBasis(u, v, sub(c, anchor));
    // The basis is the same for all corners, so parallel axes leave the whole box unchanged.
    if (!ab) continue;
    c = add(anchor, add(scale(u, su * ab->a), scale(v, sv * ab->b)));
  }
  return out;
}

Corners dragTransformCorner(const Corners& corners, int index, Point pointer, DragModifiers mods,
                            Point pivot) {
  if (mods.cmd) return dragCornerDistort(corners, index, pointer, mods);
  // The corner opposite the dragged one is the default anchor, and the two sides leaving it are
  // the scaling axes. For index 2 these are the top and left sides, starting at corner 0.
  const int o = (index + 2) % 4;
  const Point u = sub(corners[static_cast<size_t>((o + 1) % 4)], corners[static_cast<size_t>(o)]);
  const Point v = sub(corners[static_cast<size_t>((o + 3) % 4)], corners[static_cast<size_t>(o)]);
  const Point anchor = mods.alt ? pivot : corners[static_cast<size_t>(o)];
  const Point corner = corners[static_cast<size_t>(index)];
  double su = 1;
  double sv = 1;
  if (!mods.shift) {
    const Point r = sub(corner, anchor);
    const double r2 = dot(r, r);
    // With alt the pivot may lie on the dragged corner itself; there is then no direction to scale
    // along.
    if (r2 < kEps) return corners;
    // Projects the pointer onto the line from anchor to corner, so both axes share one factor.
    // Anchor (0,0), corner (10,10) and pointer (20,10) give 300/200 = 1.5. A pointer beyond the
    // anchor gives a negative factor and mirrors the box.
    su = sv = dot(sub(pointer, anchor), r) / r2;
  } else {
    const auto p0 = solveBasis(u, v, sub(corner, anchor));
    const auto p1 = solveBasis(u, v, sub(pointer, anchor));
    if (!p0 || !p1) return corners;
    // A corner level with the anchor on one axis can't define a factor there, so that axis keeps
    // its size.
    su = std::abs(p0->a) < kEps ? 1 : p1->a / p0->a;
    sv = std::abs(p0->b) < kEps ? 1 : p1->b / p0->b;
  }
  return scaleCornersAlongAxes(corners, anchor, u, v, snapScale(su), snapScale(sv));
}

Corners dragCornerDistort(const Corners& corners, int index, Point pointer, DragModifiers mods) {
  Corners out = corners;
  const auto i = static_cast<size_t>(index);
  // The dragged corner and one neighbour move by equal amounts in opposite directions along their
  // shared side. Of the two sides at the corner, the one the pointer has moved further along is
  // used; a tie goes to the top or bottom side. Moving corner 0 by 5 towards corner 1 also moves
  // corner 1 by 5 towards corner 0.
  if (mods.alt && mods.shift) {
    constexpr std::array<size_t, 4> alongTop = {1, 0, 3, 2};
    constexpr std::array<size_t, 4> alongSide = {3, 2, 1, 0};
    const size_t h = alongTop[i];
    const size_t w = alongSide[i];
    const auto eu = normalizePoint(sub(corners[h], corners[i]));
    const auto ev = normalizePoint(sub(corners[w], corners[i]));
    if (!eu || !ev) return corners;
    const Point d = sub(pointer, corners[i]);
    const double l = dot(d, *eu);
    const double m = dot(d, *ev);
    if (std::abs(l) >= std::abs(m)) {
      out[i] = add(corners[i], scale(*eu, l));
      out[h] = sub(corners[h], scale(*eu, l));
    } else {
      out[i] = add(corners[i], scale(*ev, m));
      out[w] = sub(corners[w], scale(*ev, m));
    }
    return out;
  }
  const Point d = sub(pointer, corners[i]);
  out[i] = pointer;
  // With alt alone the opposite corner mirrors the offset. Shift alone has no effect on a distort.
  if (mods.alt) {
    const size_t o = (i + 2) % 4;
    out[o] = sub(corners[o], d);
  }
  return out;
}

Corners dragTransformEdge(const Corners& corners, int edge, Point pointer, DragModifiers mods,
                          Point pivot) {
  // Edge k runs from corner k to corner k + 1; s and t are the ends of the opposite edge.
  const auto a = static_cast<size_t>(edge % 4);
  const size_t b = (a + 1) % 4;
  const size_t s = (a + 2) % 4;
  const size_t t = (a + 3) % 4;
  const Point mid = midpoint(corners[a], corners[b]);
  if (mods.cmd) {
    Point d = sub(pointer, mid);
    if (mods.shift) {
      const auto along = normalizePoint(sub(corners[b], corners[a]));
      if (!along) return corners;
      // Keeping only the part of the offset along the edge makes it slide on its own line, which
      // skews the box.
      d = scale(*along, dot(d, *along));
    }
    Corners out = corners;
    out[a] = add(out[a], d);
    out[b] = add(out[b], d);
    if (mods.alt) {
      out[s] = sub(out[s], d);
      out[t] = sub(out[t], d);
    }
    return out;
  }
  const Point m2 = midpoint(corners[s], corners[t]);
  const Point u = sub(corners[t], corners[s]);
  // v runs from the opposite edge's midpoint to this one's and is the only axis scaled, so pointer
  // movement parallel to the edge has no effect.
  const Point v = sub(mid, m2);
  const Point anchor = mods.alt ? pivot : m2;
  const auto p0 = solveBasis(u, v, sub(mid, anchor));
  const auto p1 = solveBasis(u, v, sub(pointer, anchor));
  // The last test catches a pivot on the dragged edge's line, from which no factor can be
  // measured.
  if (!p0 || !p1 || std::abs(p0->b) < kEps) return corners;
  return scaleCornersAlongAxes(corners, anchor, u, v, 1, snapScale(p1->b / p0->b));
}

namespace {
// Opposite sides are averaged, so a distorted box still yields one width and one height.
double boxWidth(const Corners& c) { return (length(sub(c[1], c[0])) + length(sub(c[2], c[3]))) / 2; }
double boxHeight(const Corners& c) { return (length(sub(c[3], c[0])) + length(sub(c[2], c[1]))) / 2; }
}  // namespace

TransformBox cornersToBox(const Corners& corners) {
  return {corners[0].x, corners[0].y, boxWidth(corners), boxHeight(corners),
          angleOf(sub(corners[1], corners[0]))};
}

// In a parallelogram the diagonals share a midpoint, so corners 0 and 2 add up to the same point
// as corners 1 and 3.
bool isParallelogram(const Corners& c, double tolerance) {
  return std::abs(c[0].x + c[2].x - c[1].x - c[3].x) < tolerance &&
         std::abs(c[0].y + c[2].y - c[1].y - c[3].y) < tolerance;
}

Point rotateAbout(Point p, Point c, double deg) {
  const double r = deg * std::numbers::pi / 180;
  const double cs = std::cos(r);
  const double sn = std::sin(r);
  const Point d = sub(p, c);
  return {c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
}

Corners setTransformBox(const Corners& corners, const TransformBoxEdits& edits, bool lockRatio,
                        Point pivot) {
  // Measured once before any edit; the move, the scaling and the turn below all work from these
  // numbers.
  const TransformBox box = cornersToBox(corners);
  Corners out = corners;
  if (edits.x || edits.y) {
    out = moved(out, {edits.x.value_or(box.x) - box.x, edits.y.value_or(box.y) - box.y});
  }
  // A box with no width or height has no ratio to scale by, so size edits are skipped. When both
  // sizes are given, the lock is ignored.
  if ((edits.w || edits.h) && box.w > kEps && box.h > kEps) {
    double fw = edits.w ? *edits.w / box.w : 1;
    double fh = edits.h ? *edits.h / box.h : 1;
    if (lockRatio && edits.w && !edits.h) fh = fw;
    if (lockRatio && edits.h && !edits.w) fw = fh;
    // Scales about corner 0 as already moved, so a size edit leaves the position alone.
    out = scaleCornersAlongAxes(out, out[0], sub(out[1], out[0]), sub(out[3], out[0]), fw, fh);
  }
  if (edits.angle) {
    // Turns by the difference: typing 30 for a box at 10 degrees turns it by 20.
    for (auto& c : out) c = rotateAbout(c, pivot, *edits.angle - box.angle);
  }
  return out;
}

TransformScale transformScaleAngle(const Corners& corners, const Corners& source) {
  const double sw = boxWidth(source);
  const double sh = boxHeight(source);
  // A collapsed source side reads as 100 percent. The angle is that of the current top side; the
  // source's own angle isn't subtracted.
  return {sw < kEps ? 100 : boxWidth(corners) / sw * 100, sh < kEps ? 100 : boxHeight(corners) / sh * 100,
          angleOf(sub(corners[1], corners[0]))};
}

}  // namespace dad
