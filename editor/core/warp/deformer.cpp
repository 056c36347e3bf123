/*
 * Copies, rests, blends and checks deformer parameter records, with the text in kind deciding
 * which fields matter. Blending and checking hand every kind but rotate to a helper of its own,
 * while the rest pose is built in place. A blend pairs list elements by index, starts from a copy
 * of the first record and overwrites the numbers that move, so other fields keep the first
 * record's values. Failed checks come back as message text and impossible blends as an empty
 * optional. No state is kept between calls.
 */
#include "editor/core/warp/deformer.h"

#include <cmath>
#include <span>

#include "editor/core/warp/bezier_mesh.h"
#include "editor/core/values/js_value.h"
#include "editor/core/warp/mesh_grid.h"

namespace dad {

namespace {

// Values of t outside 0..1 extrapolate: lerp(10, 20, 1.5) gives 25. At t = 1 the result can miss b
// by a rounding error.
double lerp(double a, double b, double t) { return a + (b - a) * t; }

Point lerpDeformerPoint(const Point& a, const Point& b, double t) {
  return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

bool finiteDeformerPoint(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// An empty span passes, so callers that need a certain number of points check the count as well.
bool allFinite(std::span<const Point> points) {
  for (const Point& p : points)
    if (!finiteDeformerPoint(p)) return false;
  return true;
}

// (cols + 1) * (rows + 1) without int overflow.
double gridPointCount(int cols, int rows) {
  // A mesh of 2 by 3 cells has 3 * 4 = 12 points. Both factors are widened before the 1 is added,
  // because cols + 1 would overflow at the largest int.
  return (static_cast<double>(cols) + 1) * (static_cast<double>(rows) + 1);
}

std::optional<std::vector<Point>> lerpPoints(const std::vector<Point>& a,
                                             const std::vector<Point>& b, double t) {
  // Points are matched by index, so lists of different lengths have no meaningful blend.
  if (a.size() != b.size()) return std::nullopt;
  std::vector<Point> out;
  out.reserve(a.size());
  for (std::size_t k = 0; k < a.size(); ++k) out.push_back(lerpDeformerPoint(a[k], b[k], t));
  return out;
}

// Both absent, or the same length with every element within 1e-9.
bool samePositions(const std::optional<std::vector<double>>& a,
                   const std::optional<std::vector<double>>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  if (a->size() != b->size()) return false;
  // The negated comparison makes a NaN on either side count as different; a plain > 1e-9 test
  // would let it pass as equal.
  for (std::size_t k = 0; k < a->size(); ++k)
    if (!(std::fabs((*a)[k] - (*b)[k]) <= 1e-9)) return false;
  return true;
}

// Tells whether the list lengths agree with cols and rows; the values themselves are not looked
// at. The sizes are tested first so that the casts to size_t below get positive numbers.
bool meshShapeFits(const DeformerParams& p) {
  if (p.cols < 1 || p.rows < 1) return false;
  if (static_cast<double>(p.points.size()) != gridPointCount(p.cols, p.rows)) return false;
  if (p.xs && p.xs->size() != static_cast<std::size_t>(p.cols) + 1) return false;
  if (p.ys && p.ys->size() != static_cast<std::size_t>(p.rows) + 1) return false;
  return true;
}

std::optional<DeformerParams> interpolateMesh(const DeformerParams& a, const DeformerParams& b,
                                              double t) {
  // Comparing the point counts here is what allows the result of lerpPoints to be dereferenced
  // below without a test.
  if (a.cols != b.cols || a.rows != b.rows || a.points.size() != b.points.size()) return {};
  // Only the target points are blended, so both meshes must share one source grid. The result
  // keeps the positions of a, which differ from those of b by at most 1e-9.
  if (!samePositions(a.xs, b.xs) || !samePositions(a.ys, b.ys)) return {};
  DeformerParams out = a;
  out.points = *lerpPoints(a.points, b.points, t);
  return out;
}

std::optional<std::vector<BezierEdge>> lerpEdges(const std::vector<BezierEdge>& a,
                                                 const std::vector<BezierEdge>& b, double t) {
  if (a.size() != b.size()) return std::nullopt;
  std::vector<BezierEdge> out;
  out.reserve(a.size());
  for (std::size_t k = 0; k < a.size(); ++k)
    out.push_back({lerpDeformerPoint(a[k].h1, b[k].h1, t), lerpDeformerPoint(a[k].h2, b[k].h2, t)});
  return out;
}

std::optional<DeformerParams> interpolateBezierMesh(const DeformerParams& a,
                                                    const DeformerParams& b, double t) {
  if (!a.mesh || !b.mesh) return {};
  const BezierMesh& ma = *a.mesh;
  const BezierMesh& mb = *b.mesh;
  if (ma.cols != mb.cols || ma.rows != mb.rows) return {};
  if (!samePositions(ma.xs, mb.xs) || !samePositions(ma.ys, mb.ys)) return {};
  // The helpers compare the list lengths themselves. All three results are tested before a is
  // copied, so a mismatch in one list gives no half-blended mesh.
  auto anchors = lerpPoints(ma.anchors, mb.anchors, t);
  auto hEdges = lerpEdges(ma.hEdges, mb.hEdges, t);
  auto vEdges = lerpEdges(ma.vEdges, mb.vEdges, t);
  if (!anchors || !hEdges || !vEdges) return {};
  DeformerParams out = a;
  out.mesh->anchors = std::move(*anchors);
  out.mesh->hEdges = std::move(*hEdges);
  out.mesh->vEdges = std::move(*vEdges);
  return out;
}

std::optional<DeformerParams> interpolatePuppet(const DeformerParams& a, const DeformerParams& b,
                                                double t) {
  // Pins have no identity beyond their index: pin 0 of a blends with pin 0 of b, so a different
  // pin order gives a different result.
  if (a.pins.size() != b.pins.size()) return {};
  DeformerParams out = a;
  for (std::size_t k = 0; k < a.pins.size(); ++k) {
    out.pins[k].src = lerpDeformerPoint(a.pins[k].src, b.pins[k].src, t);
    out.pins[k].dst = lerpDeformerPoint(a.pins[k].dst, b.pins[k].dst, t);
  }
  return out;
}

std::optional<DeformerParams> interpolateFreeTransform(const DeformerParams& a,
                                                       const DeformerParams& b, double t) {
  if (a.corners.size() != 4 || b.corners.size() != 4) return {};
  // Once presence is known to match, testing a.srcCorners is enough to dereference both lists in
  // the lines below.
  if (a.srcCorners.has_value() != b.srcCorners.has_value()) return {};
  if (a.srcCorners && (a.srcCorners->size() != 4 || b.srcCorners->size() != 4)) return {};
  DeformerParams out = a;
  out.corners = *lerpPoints(a.corners, b.corners, t);
  if (a.srcCorners) out.srcCorners = *lerpPoints(*a.srcCorners, *b.srcCorners, t);
  return out;
}

// The order of the checks decides which message is reported: size, point count, point values, then
// xs and ys. The count is compared as a double, so huge cols and rows give a message with the true
// count and not a wrapped one.
std::optional<std::string> validateMesh(const DeformerParams& p) {
  if (p.cols < 1 || p.rows < 1)
    return "invalid mesh size: " + jsNumberToString(p.cols) + "x" + jsNumberToString(p.rows);
  const double count = gridPointCount(p.cols, p.rows);
  if (static_cast<double>(p.points.size()) != count)
    return "mesh needs " + jsNumberToString(count) + " points, got " +
           jsNumberToString(static_cast<double>(p.points.size()));
  if (!allFinite(p.points)) return "invalid mesh point";
  if (p.xs)
    if (auto msg = validateGridPositions("xs", *p.xs, p.cols)) return msg;
  if (p.ys)
    if (auto msg = validateGridPositions("ys", *p.ys, p.rows)) return msg;
  return std::nullopt;
}

std::optional<std::string> validatePuppet(const DeformerParams& p) {
  if (p.pins.empty()) return "puppet needs at least one pin";
  for (const PuppetPin& pin : p.pins)
    if (!finiteDeformerPoint(pin.src) || !finiteDeformerPoint(pin.dst))
      return "invalid pin (needs finite src/dst x,y)";
  return std::nullopt;
}

std::optional<std::string> validateFreeTransform(const DeformerParams& p) {
  // The four-corner count is tested apart from the values because allFinite accepts a list of any
  // length.
  if (p.corners.size() != 4 || !allFinite(p.corners)) return "freeTransform needs 4 finite corners";
  if (p.srcCorners && (p.srcCorners->size() != 4 || !allFinite(*p.srcCorners)))
    return "srcCorners must be 4 finite points";
  return std::nullopt;
}

}  // namespace

// Negating both the input and the floor turns ties downward: for 2.5 the floor sees about
// -1.999999999 and gives -2, so the result is 2. The 1e-9 lets a tie that rounding pushed slightly
// up, such as 2.5000000005, still give 2.
double roundHalfDown(double v) { return -std::floor(0.5 - v + 1e-9); }

DeformerParams withJitter(const DeformerParams& params, const std::optional<Jitter>& jitter) {
  DeformerParams out = params;
  out.jitter = jitter;
  return out;
}

// Starts from a full copy, so fields that the kind does not reset, such as xs, ys and srcCorners,
// survive. The jitter is cleared before the branches, which makes the early returns for misfitting
// lists come back without it too.
DeformerParams identityDeformerParams(const DeformerParams& params, int width, int height) {
  DeformerParams out = params;
  out.jitter.reset();
  if (params.kind == "rotate") {
    out.degrees = 0;
  } else if (params.kind == "mesh") {
    if (!meshShapeFits(params)) return out;
    // Explicit positions win over even spacing. With width 100, 4 columns and no xs, the columns
    // lie at 0, 25, 50, 75 and 100.
    out.points = gridPoints(params.xs ? *params.xs : evenSplits(width, params.cols),
                            params.ys ? *params.ys : evenSplits(height, params.rows));
  } else if (params.kind == "bezierMesh") {
    // validateBezierMesh returns a message on failure, so an engaged result here means the mesh is
    // invalid.
    if (!params.mesh || validateBezierMesh(*params.mesh)) return out;
    BezierMesh rest =
        bezierMeshFromGrid(bezierMeshPositions(*params.mesh, width, height, GridAxis::X),
                           bezierMeshPositions(*params.mesh, width, height, GridAxis::Y));
    // The original optional positions are put back so that a mesh without explicit xs or ys stays
    // without them at rest.
    rest.xs = params.mesh->xs;
    rest.ys = params.mesh->ys;
    out.mesh = std::move(rest);
  } else if (params.kind == "puppet") {
    for (PuppetPin& pin : out.pins) pin.dst = pin.src;
  } else if (params.kind == "freeTransform") {
    // Without srcCorners the source quadrilateral is the whole canvas, so the canvas corners are
    // the unmoved position.
    out.corners = params.srcCorners ? *params.srcCorners : canvasCorners(width, height);
  }
  return out;
}

std::optional<DeformerParams> interpolateDeformerParams(const DeformerParams& a,
                                                        const DeformerParams& b, double t) {
  if (a.kind != b.kind) return std::nullopt;
  // Stays empty for a kind that matches no branch, so two records of the same unknown kind give
  // nothing.
  std::optional<DeformerParams> out;
  if (a.kind == "rotate") {
    out = a;
    out->degrees = lerp(a.degrees, b.degrees, t);
  } else if (a.kind == "mesh") {
    out = interpolateMesh(a, b, t);
  } else if (a.kind == "bezierMesh") {
    out = interpolateBezierMesh(a, b, t);
  } else if (a.kind == "puppet") {
    out = interpolatePuppet(a, b, t);
  } else if (a.kind == "freeTransform") {
    out = interpolateFreeTransform(a, b, t);
  }
  // The helpers copy a together with its jitter, so it is removed here once for all kinds.
  if (out) out->jitter.reset();
  return out;
}

std::optional<DeformerParams> interpolateDeformer(const DeformerParams& a, const DeformerParams& b,
                                                  double t) {
  auto out = interpolateDeformerParams(a, b, t);
  if (out) out->jitter = b.jitter ? b.jitter : a.jitter;
  return out;
}

std::optional<std::string> validateJitter(const std::optional<Jitter>& jitter) {
  if (!jitter) return std::nullopt;
  // Written as a negated range so that NaN, for which both comparisons are false, is rejected.
  if (!(jitter->strength >= 0 && jitter->strength <= 1)) return "jitter.strength must be 0..1";
  if (!jsIsInteger(jitter->seed)) return "jitter.seed must be an integer";
  bool knownTarget = false;
  for (const char* t : kJitterTargets) knownTarget = knownTarget || jitter->target == t;
  if (!knownTarget) return "jitter.target must be one of all/noOutline/texture";
  if (jitter->grain && !(*jitter->grain >= 0 && *jitter->grain <= 8))
    return "jitter.grain must be 0..8";
  return std::nullopt;
}

std::optional<std::string> validateDeformerParams(const DeformerParams& params) {
  // Jitter is checked before the kind, so a record with a bad jitter and an unknown kind reports
  // the jitter. The JSON parser uses the same order.
  if (auto msg = validateJitter(params.jitter)) return msg;
  const std::string& kind = params.kind;
  if (kind == "rotate") {
    if (!std::isfinite(params.degrees)) return "invalid angle: " + jsNumberToString(params.degrees);
    return std::nullopt;
  }
  if (kind == "mesh") return validateMesh(params);
  if (kind == "bezierMesh") {
    // A missing mesh has no sizes to print, so the text spells out how JavaScript shows two absent
    // values.
    if (!params.mesh) return "invalid bezier mesh size: undefinedxundefined";
    return validateBezierMesh(*params.mesh);
  }
  if (kind == "puppet") return validatePuppet(params);
  if (kind == "freeTransform") return validateFreeTransform(params);
  return "unknown deformer kind: " + kind;
}

}  // namespace dad
