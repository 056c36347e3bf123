/*
 * Checks a solid's JSON description and turns the accepted solid into face-tagged pixels.
 * Validation stops at the first failing rule, so the order of its checks decides which message the
 * caller sees, and values become ints only after their range is bounded. Rasterising first builds
 * the outlines and rows of one solid in canvas coordinates, then passes them to a writer that
 * fills rows, tags faces and drops pixels outside the window. Faces go out before the edge lines,
 * because later points are meant to cover earlier ones.
 */
#include "editor/core/raster/iso_shapes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "editor/core/raster/iso_ellipse.h"
#include "editor/core/raster/iso_line.h"
#include "editor/core/raster/line_raster.h"
#include "editor/core/raster/raster_window.h"
#include "editor/core/values/result.h"

namespace dad {

// ---- checks ----------------------------------------------------------------------

namespace {

// The result points into obj, so obj must outlive it. A key that is present but holds null still
// gives a non-null pointer, unlike a missing key.
template <class J>
const J* field(const J& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(std::string(key));
  return it == obj.end() ? nullptr : &*it;
}

template <class J>
bool positiveInteger(const J* v) {
  return v != nullptr && jsIsInteger(*v) && v->template get<double>() > 0;
}

// Needs a non-null pointer to a number; the callers test the value first.
template <class J>
double num(const J* v) {
  return v->template get<double>();
}

// Works on doubles so that a value too large for int can still be tested; fmod is exact.
bool multipleOf(double v, double step) { return std::fmod(v, step) == 0; }

std::string ratioText(const IsoRatio& ratio) {
  return std::to_string(ratio.across) + ":" + std::to_string(ratio.rise);
}

template <class J>
std::optional<int> supportedRatio(const J* ratio) {
  if (ratio == nullptr || !ratio->is_array() || ratio->size() != 2) return std::nullopt;
  const J& a = (*ratio)[0];
  const J& b = (*ratio)[1];
  // get<double> throws on a value that is not a number or boolean, so the type is tested before
  // the comparison.
  if (!a.is_number() || !b.is_number()) return std::nullopt;
  for (const IsoRatio& r : isoRatios) {
    // The pair must equal a preset as written: [4, 2] is not reduced to 2:1. The first number
    // alone is returned, which is enough because each preset has a rise of 1.
    if (a.template get<double>() == r.across && b.template get<double>() == r.rise) return r.across;
  }
  return std::nullopt;
}

template <class J>
std::string ratioMessage(const J* ratio) {
  std::string text;
  if (ratio != nullptr && ratio->is_array() && ratio->size() == 2) {
    text = jsPlainText(&(*ratio)[0]) + ":" + jsPlainText(&(*ratio)[1]);
  } else {
    text = jsJsonText(ratio);
  }
  std::string presets;
  for (const IsoRatio& r : isoRatios) presets += (presets.empty() ? "" : ", ") + ratioText(r);
  return "unsupported ratio: " + text + " (presets: " + presets + ")";
}

// The clamp comes before the cast because converting a double beyond int's range is undefined. It
// also leaves ample room for adding sizes to the origin without overflow.
int farClamped(double v) {
  return static_cast<int>(
      std::clamp(v, static_cast<double>(-kFarIsoOrigin), static_cast<double>(kFarIsoOrigin)));
}

std::string multipleMessage(const std::string& what, int step, int r) {
  return what + " must be a multiple of " + std::to_string(step) + " (ratio " + std::to_string(r) +
         ":1)";
}

template <class J>
std::optional<std::string> checkCube(const J& params, const J& size, int r, IsoShape& out) {
  for (const char* key : {"w", "d"}) {
    const J* v = field(size, key);
    if (!positiveInteger(v)) {
      return "size." + std::string(key) + " must be a positive integer, got: " + jsPlainText(v);
    }
    if (!multipleOf(num(v), r)) return multipleMessage(key, r, r);
  }
  const double w = num(field(size, "w"));
  const double d = num(field(size, "d"));
  const J* chamfer = field(params, "chamfer");
  // A missing chamfer means 0; one that is not an integer becomes -1, so it shares the message for
  // negative values.
  const double c = chamfer == nullptr ? 0 : (jsIsInteger(*chamfer) ? num(chamfer) : -1);
  if (c < 0) return "chamfer must be a non-negative integer, got: " + jsPlainText(chamfer);
  if (!multipleOf(c, r)) return multipleMessage("chamfer", r, r);
  // The two cuts on an edge must leave at least r columns between them. For w = 16, d = 12, r = 2
  // the test is 2c <= 10, and the reported limit is floor(10 / 4) * 2 = 4.
  if (2 * c > std::min(w, d) - r) {
    const double limit = std::max(0.0, std::floor((std::min(w, d) - r) / (2.0 * r)) * r);
    return "chamfer must be at most " + jsNumberToString(limit) + " for w=" + jsNumberToString(w) +
           " d=" + jsNumberToString(d) + " (ratio " + std::to_string(r) + ":1)";
  }
  // The upper bound is tested last, so a side that is both too large and no multiple of r is
  // reported for the multiple. The casts below depend on this bound; chamfer is bounded through
  // the smaller side.
  for (const char* key : {"w", "d"}) {
    if (num(field(size, key)) > kMaxIsoShapeSize) {
      return "size." + std::string(key) + " must be at most " + std::to_string(kMaxIsoShapeSize) +
             " px, got: " + jsNumberToString(num(field(size, key)));
    }
  }
  out.w = static_cast<int>(w);
  out.d = static_cast<int>(d);
  out.chamfer = static_cast<int>(c);
  return std::nullopt;
}

template <class J>
std::optional<std::string> checkRound(const J& params, const J& size, int r, IsoShape& out) {
  if (field(params, "chamfer") != nullptr) {
    return "chamfer is only for cube (" + out.shape + " is already round)";
  }
  const J* dia = field(size, "dia");
  if (!positiveInteger(dia)) return "size.dia must be a positive integer, got: " + jsPlainText(dia);
  // A multiple of 2r gives the base ellipse an even number of rows: dia 12 at ratio 2:1 has 6.
  if (!multipleOf(num(dia), 2 * r)) return multipleMessage("dia", 2 * r, r);
  if (num(dia) > kMaxIsoShapeSize) {
    return "size.dia must be at most " + std::to_string(kMaxIsoShapeSize) +
           " px, got: " + jsNumberToString(num(dia));
  }
  out.dia = static_cast<int>(num(dia));
  return std::nullopt;
}

template <class J>
Result<IsoShape> validateT(const J& params, bool wire, bool edges) {
  IsoShape out;
  const J* shape = field(params, "shape");
  const bool known =
      shape != nullptr && shape->is_string() &&
      std::find(isoShapeKinds.begin(), isoShapeKinds.end(),
                shape->template get_ref<const std::string&>()) != isoShapeKinds.end();
  if (!known) {
    return fail("unknown iso shape: " + jsPlainText(shape) + " (expected cube | cylinder | cone)");
  }
  out.shape = shape->template get<std::string>();
  const bool cube = out.shape == "cube";
  const J* x = field(params, "x");
  const J* y = field(params, "y");
  if (x == nullptr || y == nullptr || !jsIsInteger(*x) || !jsIsInteger(*y)) {
    return fail("iso shape origin must be integers, got: (" + jsPlainText(x) + ", " + jsPlainText(y) +
                ")");
  }
  const std::optional<int> r = supportedRatio(field(params, "ratio"));
  if (!r) return fail(ratioMessage(field(params, "ratio")));
  const J* size = field(params, "size");
  if (size == nullptr || !size->is_object()) {
    if (cube) return fail("size must be {w, d, h} for cube (positive integers in px)");
    return fail("size must be {dia, h} for " + out.shape + " (positive integers in px)");
  }
  const std::string accepted = cube ? "w, d, h" : "dia, h";
  // Unknown keys are refused before missing ones are looked for, so a cube given dia hears about
  // dia and not about the absent w.
  for (auto it = size->begin(); it != size->end(); ++it) {
    const std::string& key = it.key();
    const bool ok = key == "h" || (cube ? key == "w" || key == "d" : key == "dia");
    if (!ok) {
      return fail("unknown size key '" + key + "' for iso shape '" + out.shape +
                  "'. Accepted: " + accepted);
    }
  }
  const J* h = field(*size, "h");
  if (!positiveInteger(h)) return fail("size.h must be a positive integer, got: " + jsPlainText(h));
  // The shape's own sizes are checked between the lower and the upper bound of h, so their
  // messages come before the one for an h that is too large.
  const auto message =
      cube ? checkCube(params, *size, *r, out) : checkRound(params, *size, *r, out);
  if (message) return fail(*message);
  if (num(h) > kMaxIsoShapeSize) {
    return fail("size.h must be at most " + std::to_string(kMaxIsoShapeSize) +
                " px, got: " + jsNumberToString(num(h)));
  }
  out.x = farClamped(num(x));
  out.y = farClamped(num(y));
  out.rw = *r;
  out.h = static_cast<int>(num(h));
  out.wire = wire;
  // A wireframe already consists of the edge lines, so wire overrides edges.
  out.edges = edges && !wire;
  return out;
}

}  // namespace

Result<IsoShape> validateIsoShape(const Json& params, bool wire, bool edges) {
  return validateT(params, wire, edges);
}

// ---- rasterising -----------------------------------------------------------------

namespace {

using Points = std::vector<PixelPoint>;

// Pieces are built whole (solids are bounded by kMaxIsoShapeSize), so row fills see
// every pixel; only the output is clipped to the window.
constexpr RasterBox kEverywhere{INT_MIN, INT_MIN, INT_MAX, INT_MAX};

// One run length r means one row of climb per r columns. The line meets b exactly when the columns
// between a and b are r times the rows, as they are for validated cube sizes.
Points isoEdge(PixelPoint a, PixelPoint b, int r) {
  return isoLinePointsIn(a.x, a.y, b.x, b.y, {r}, kEverywhere);
}

Points line(PixelPoint a, PixelPoint b) { return bresenhamLineIn(a.x, a.y, b.x, b.y, kEverywhere); }

// Includes both ends and runs either way; equal ends give one pixel. The test follows the push so
// that the last pixel is kept. Only b.x is read, so both points must share a row.
Points horizontalRun(PixelPoint a, PixelPoint b) {
  Points out;
  const int step = b.x >= a.x ? 1 : -1;
  for (int x = a.x;; x += step) {
    out.push_back({x, a.y});
    if (x == b.x) break;
  }
  return out;
}

Points verticalRun(PixelPoint a, PixelPoint b) {
  Points out;
  const int step = b.y >= a.y ? 1 : -1;
  for (int y = a.y;; y += step) {
    out.push_back({a.x, y});
    if (y == b.y) break;
  }
  return out;
}

Points moved(const Points& points, int dx, int dy) {
  Points out;
  out.reserve(points.size());
  for (const PixelPoint& p : points) out.push_back({p.x + dx, p.y + dy});
  return out;
}

void append(Points& to, const Points& from) { to.insert(to.end(), from.begin(), from.end()); }

PixelPoint plus(PixelPoint p, int dx, int dy) { return {p.x + dx, p.y + dy}; }

// Writes tagged output, keeping only window points.
class FaceWriter {
 public:
  explicit FaceWriter(int originX) : originX_(originX) {}

  void point(int x, int y, IsoFace face) {
    if (inRasterWindow(x, y)) out_.push_back({x, y, face});
  }
  void lines(const Points& points) {
    for (const PixelPoint& p : points) point(p.x, p.y, IsoFace::Line);
  }
  // Every x from xmin to xmax, "left" left of the origin column, else "right" (or all
  // `top`).
  void run(int y, int xmin, int xmax, bool top) {
    // Clipping the row and the column range first keeps the loop within the window's width,
    // however wide the span is.
    if (y < kRasterMin || y > kRasterMax) return;
    for (int x = std::max(xmin, kRasterMin); x <= std::min(xmax, kRasterMax); ++x) {
      point(x, y, top ? IsoFace::Top : (x < originX_ ? IsoFace::Left : IsoFace::Right));
    }
  }
  // Points grouped by row, rows in order of first appearance, each filled from its
  // least to its greatest x.
  void rowFill(const Points& points, bool top) {
    // The map takes a row number to its slot in the two parallel vectors, so output order follows
    // the points and not the hash. Gaps between a row's outermost points are filled, which suits
    // only outlines with one stretch per row.
    std::vector<IsoSpan> spans;
    std::vector<int> rows;
    std::unordered_map<int, std::size_t> index;
    for (const PixelPoint& p : points) {
      auto [it, fresh] = index.try_emplace(p.y, rows.size());
      if (fresh) {
        rows.push_back(p.y);
        spans.push_back({p.x, p.x});
      } else {
        IsoSpan& s = spans[it->second];
        s.x0 = std::min(s.x0, p.x);
        s.x1 = std::max(s.x1, p.x);
      }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) run(rows[i], spans[i].x0, spans[i].x1, top);
  }
  // Empties the writer, so it has to be the last call.
  std::vector<FacePoint> take() { return std::move(out_); }

 private:
  int originX_;
  std::vector<FacePoint> out_;
};

// Holds one solid in canvas coordinates, before clipping. Each kind fills only the members it
// needs: a cube uses sides and top, a cylinder bodyRows and topRows, a cone sides alone, and all
// of them lines.
struct Solid {
  std::vector<Points> sides;     // row-filled, tagged left/right
  Points top;                    // row-filled, tagged top (cube)
  std::vector<IsoSpan> topRows;  // explicit top face rows (cylinder), with topY
  int topY = 0;
  std::vector<std::pair<int, IsoSpan>> bodyRows;  // explicit body rows (cylinder)
  Points lines;
};

Solid cube(const IsoShape& s) {
  const int r = s.rw;
  const int c = s.chamfer;
  const int sc = c / r;
  // The four uncut corners of the base: front, right, left and back. For w = d = 8, r = 2 and
  // origin (0, 0) they are (0, 0), (8, -4), (-8, -4) and (0, -8).
  const PixelPoint F{s.x, s.y};
  const PixelPoint R{s.x + s.w, s.y - s.w / r};
  const PixelPoint L{s.x - s.d, s.y - s.d / r};
  const PixelPoint B{s.x + s.w - s.d, s.y - (s.w + s.d) / r};
  // Each corner is replaced by two points moved c columns and c / r rows along its edges. In the
  // same example c = 2 turns the front corner into P (2, -1) and M (-2, -1); with c = 0 both fall
  // on F.
  const PixelPoint P = plus(F, c, -sc), M = plus(F, -c, -sc);
  const PixelPoint H = plus(R, -c, sc), G = plus(R, -c, -sc);
  const PixelPoint Q = plus(B, c, sc), V = plus(B, -c, sc);
  const PixelPoint Y = plus(L, c, -sc), N = plus(L, c, sc);
  const Points front[3] = {isoEdge(N, M, r), horizontalRun(M, P), isoEdge(P, H, r)};
  // Goes once around the base from P by way of the right, back and left corners and returns to P.
  // Neighbouring pieces share their end pixel, so corners appear twice, which is harmless when
  // painting.
  Points contour = front[2];
  append(contour, verticalRun(H, G));
  append(contour, isoEdge(G, Q, r));
  append(contour, horizontalRun(Q, V));
  append(contour, isoEdge(V, Y, r));
  append(contour, verticalRun(Y, N));
  append(contour, front[0]);
  append(contour, front[1]);
  Points verticals[4];
  // Left to right, in step with front: piece k runs from foot k to foot k + 1. The loop over the
  // sides pairs them by index, so both orders must change together.
  const PixelPoint feet[4] = {N, M, P, H};
  for (int i = 0; i < 4; ++i) verticals[i] = verticalRun(plus(feet[i], 0, -s.h), feet[i]);
  Solid solid;
  solid.lines = moved(contour, 0, -s.h);
  for (const Points& v : verticals) append(solid.lines, v);
  for (const Points& f : front) append(solid.lines, f);
  for (int k = 0; k < 3; ++k) {
    // A side is closed by its bottom edge, its top edge and the verticals at both ends. Without
    // the verticals, rows that neither edge reaches would stay empty.
    Points side = front[k];
    append(side, moved(front[k], 0, -s.h));
    append(side, verticals[k]);
    append(side, verticals[k + 1]);
    solid.sides.push_back(std::move(side));
  }
  solid.top = moved(contour, 0, -s.h);
  return solid;
}

// spans, contour and ends stay in the ellipse's local coordinates; adding left and top takes them
// to the canvas.
struct RoundBase {
  std::vector<IsoSpan> spans;
  Points contour;
  IsoEllipseEnds ends;
  int rows = 0;
  int left = 0;
  int top = 0;
};

RoundBase roundBase(const IsoShape& s) {
  RoundBase base;
  base.spans = isoEllipseSpans(s.dia, s.rw);
  base.contour = isoEllipseContour(s.dia, s.rw);
  base.rows = static_cast<int>(base.spans.size());
  // Stands in when the ellipse reports no touching rows: the upper of the two middle rows, or 0
  // when there are no rows.
  const int middle = std::max(0, base.rows / 2 - 1);
  base.ends = isoEllipseEnds(s.dia, s.rw).value_or(IsoEllipseEnds{middle, middle});
  base.left = s.x - s.dia / 2;
  // Puts the last ellipse row on s.y. With dia 12, r 2 and y 20 there are 6 rows, so top is 15 and
  // left is x - 6.
  base.top = s.y - base.rows + 1;
  return base;
}

// The visible lower arc of the base: contour pixels from the first side row down.
Points lowerArc(const RoundBase& base) {
  Points out;
  for (const PixelPoint& p : base.contour) {
    if (p.y >= base.ends.first) out.push_back({p.x + base.left, p.y + base.top});
  }
  return out;
}

Solid cylinder(const IsoShape& s) {
  const RoundBase base = roundBase(s);
  // First row of the top ellipse, which is the base raised by h: a base.top of 15 and h of 10 give
  // 5.
  const int lift = base.top - s.h;
  Solid solid;
  solid.lines = moved(base.contour, base.left, lift);
  for (int column : {base.left, base.left + s.dia - 1}) {
    append(solid.lines,
           verticalRun({column, lift + base.ends.first}, {column, base.top + base.ends.last}));
  }
  append(solid.lines, lowerArc(base));
  // The base swept up by 0..h: every ellipse row reaching this row; the spans all
  // hold the centre columns, so their union is one run.
  for (int y = lift; y <= s.y; ++y) {
    if (y < kRasterMin || y > kRasterMax) continue;
    // Raised by t, ellipse row e lands on base.top + e - t, so row y is reached by e from y -
    // base.top to y - base.top + h, cut to the rows that exist. With top 15, 6 rows and h 10, y =
    // 18 takes rows 3 to 5 and y = 6 takes rows 0 to 1.
    const int from = std::max(0, y - base.top);
    const int to = std::min(base.rows - 1, y - base.top + s.h);
    // Happens only for an ellipse without rows, and then keeps the lookup below in bounds.
    if (from > to) continue;
    IsoSpan u = base.spans[static_cast<std::size_t>(from)];
    for (int e = from + 1; e <= to; ++e) {
      u.x0 = std::min(u.x0, base.spans[static_cast<std::size_t>(e)].x0);
      u.x1 = std::max(u.x1, base.spans[static_cast<std::size_t>(e)].x1);
    }
    solid.bodyRows.push_back({y, {u.x0 + base.left, u.x1 + base.left}});
  }
  for (const IsoSpan& span : base.spans)
    solid.topRows.push_back({span.x0 + base.left, span.x1 + base.left});
  solid.topY = lift;
  return solid;
}

Solid cone(const IsoShape& s) {
  const RoundBase base = roundBase(s);
  // The tip lies h rows above the middle of the base, not above its lowest row: y 20, 6 rows and h
  // 10 give 7. It is two pixels wide, s.x - 1 and s.x, because the base has its centre between
  // those columns.
  const int apex = s.y - base.rows / 2 - s.h;
  const int side = base.top + base.ends.first;
  const Points left = line({s.x - 1, apex}, {base.left, side});
  const Points right = line({s.x, apex}, {base.left + s.dia - 1, side});
  Solid solid;
  solid.lines = left;
  append(solid.lines, right);
  append(solid.lines, lowerArc(base));
  Points body = left;
  append(body, right);
  // Adds both ends of each ellipse row to the slanted lines, so the row fill joins the slopes and
  // the base into one body and covers rows that the slopes do not reach.
  for (int row = 0; row < base.rows; ++row) {
    const IsoSpan& span = base.spans[static_cast<std::size_t>(row)];
    body.push_back({base.left + span.x0, base.top + row});
    body.push_back({base.left + span.x1, base.top + row});
  }
  solid.sides.push_back(std::move(body));
  return solid;
}

}  // namespace

std::vector<FacePoint> rasterizeIsoShape(const IsoShape& shape) {
  // Repeats the bounds because an IsoShape can be filled in without validateIsoShape; they keep
  // the coordinate sums within int and the pieces small.
  if (shape.rw < 1 || shape.h < 1 || shape.h > kMaxIsoShapeSize || shape.w > kMaxIsoShapeSize ||
      shape.d > kMaxIsoShapeSize || shape.dia > kMaxIsoShapeSize ||
      std::abs(shape.x) > kFarIsoOrigin || std::abs(shape.y) > kFarIsoOrigin) {
    return {};
  }
  Solid solid;
  if (shape.shape == "cube") {
    // Only the sizes this kind uses are tested for a minimum; the others may keep their default of
    // 0.
    if (shape.w < 1 || shape.d < 1 || shape.chamfer < 0) return {};
    solid = cube(shape);
  } else if (shape.shape == "cylinder" || shape.shape == "cone") {
    if (shape.dia < 1) return {};
    solid = shape.shape == "cone" ? cone(shape) : cylinder(shape);
  } else {
    return {};
  }
  FaceWriter out(shape.x);
  if (shape.wire) {
    out.lines(solid.lines);
    return out.take();
  }
  // The sides and the top share the pixels of the upper front edge, so the top must be written
  // after the sides to own them. Members that the solid left empty add nothing.
  for (const Points& side : solid.sides) out.rowFill(side, false);
  for (const auto& [y, span] : solid.bodyRows) out.run(y, span.x0, span.x1, false);
  if (!solid.top.empty()) out.rowFill(solid.top, true);
  for (std::size_t i = 0; i < solid.topRows.size(); ++i) {
    out.run(solid.topY + static_cast<int>(i), solid.topRows[i].x0, solid.topRows[i].x1, true);
  }
  if (shape.edges) out.lines(solid.lines);
  return out.take();
}

}  // namespace dad
