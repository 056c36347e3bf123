/*
 * Reads deformer values from JSON into typed records, or stops at the first failing check with its
 * message. Small readers that accept a null pointer fetch members, numbers and points; the parsers
 * for jitter, Bezier mesh and whole deformers are built from them. The public validate functions
 * run the same parsers and drop the value, so checking and parsing cannot disagree. The order of
 * the checks decides which message a value with several errors gets, so moving a check changes
 * visible results.
 */
#include "editor/core/warp/deformer_json.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "editor/core/warp/deformer.h"
#include "editor/core/values/js_value.h"

namespace dad {

namespace {

// Yields nullptr for a null pointer, a value that is not an object and a missing key alike, so
// lookups can be chained without tests in between. The pointer refers into the JSON value and is
// valid only while that value lives unchanged.
template <class J>
const J* member(const J* obj, const char* key) {
  if (!obj || !obj->is_object()) return nullptr;
  const auto it = obj->find(key);
  return it == obj->end() ? nullptr : &*it;
}

// Treats JSON null like a missing member. It is used for optional fields; required ones fail in
// their readers instead.
template <class J>
bool absent(const J* v) {
  return !v || v->is_null();
}

template <class J>
std::optional<double> finiteNumber(const J* v) {
  if (!v || !jsIsFiniteNumber(*v)) return std::nullopt;
  return v->template get<double>();
}

// The number stays a double so that a huge whole number can still be used in the count formulas
// and printed in messages; narrowing to int happens at the end of the mesh readers.
template <class J>
std::optional<double> integerAtLeastOne(const J* v) {
  if (!v || !jsIsInteger(*v)) return std::nullopt;
  const double d = v->template get<double>();
  if (d < 1) return std::nullopt;
  return d;
}

// A value that is not an object needs no test of its own: member gives nullptr for both
// coordinates and finiteNumber turns that into nothing.
template <class J>
std::optional<Point> readPoint(const J* v) {
  const auto x = finiteNumber(member(v, "x"));
  const auto y = finiteNumber(member(v, "y"));
  if (!x || !y) return std::nullopt;
  return Point{*x, *y};
}

// An array of exactly `count` finite points, else nothing.
template <class J>
std::optional<std::vector<Point>> readPoints(const J* v, std::size_t count) {
  // The length is compared before the reserve, so memory is only set aside for a list that really
  // has that many elements.
  if (!v || !v->is_array() || v->size() != count) return std::nullopt;
  std::vector<Point> out;
  out.reserve(count);
  for (const J& item : *v) {
    const auto p = readPoint(&item);
    if (!p) return std::nullopt;
    out.push_back(*p);
  }
  return out;
}

// The length of a value as JavaScript gives it: arrays and texts have one.
template <class J>
std::string lengthText(const J* v) {
  if (v && v->is_array()) return jsNumberToString(static_cast<double>(v->size()));
  if (v && v->is_string()) {
    // JavaScript counts UTF-16 code units and not bytes, so an accented letter that takes two
    // bytes in UTF-8 counts as 1.
    const auto& text = v->template get_ref<const std::string&>();
    return jsNumberToString(static_cast<double>(utf16Length(text)));
  }
  return "undefined";
}

// The expected count is a double because it comes from unbounded sizes: cols = 1e10 gives a count
// that no array matches, where an int would overflow.
template <class J>
bool isArrayOf(const J* v, double count) {
  return v && v->is_array() && static_cast<double>(v->size()) == count;
}

// xs or ys: absent, or n + 1 finite values ascending by at least 1 px.
template <class J>
Result<std::optional<std::vector<double>>> readPositions(const J* v,
                                                                     const std::string& axis,
                                                                     double n) {
  if (absent(v)) return std::optional<std::vector<double>>();
  // The positions are the grid lines and not the cells, so n = 2 cells need 3 values.
  if (!isArrayOf(v, n + 1))
    return fail(axis + " needs " + jsNumberToString(n + 1) +
                                                       " values");
  std::vector<double> values;
  values.reserve(v->size());
  // All values are read before any spacing is compared, so a list with both faults reports the
  // invalid value.
  for (const J& item : *v) {
    const auto d = finiteNumber(&item);
    if (!d) return fail("invalid " + axis + " value");
    values.push_back(*d);
  }
  // The first value may be anything finite; only the gaps count. With 0, 10, 10.5 the last gap is
  // 0.5 and the list fails.
  for (std::size_t k = 1; k < values.size(); ++k)
    if (values[k] - values[k - 1] < 1)
      return fail(axis + " must ascend by at least 1px");
  return std::optional<std::vector<double>>(std::move(values));
}

template <class J>
std::string sizeText(const J* cols, const J* rows) {
  return jsPlainText(cols) + "x" + jsPlainText(rows);
}

// Checks strength, seed, target and grain in that order, as the typed validateJitter does. An
// absent jitter is a success holding nullopt, which callers must tell apart from a failure.
template <class J>
Result<std::optional<Jitter>> parseJitterT(const J* v) {
  if (absent(v)) return std::optional<Jitter>();
  if (!v->is_object()) return fail("invalid jitter");
  Jitter jitter;
  const auto strength = finiteNumber(member(v, "strength"));
  if (!strength || *strength < 0 || *strength > 1)
    return fail("jitter.strength must be 0..1");
  jitter.strength = *strength;
  const J* seed = member(v, "seed");
  // The seed stays a double, so whole numbers beyond the int range are accepted.
  if (!seed || !jsIsInteger(*seed)) return fail("jitter.seed must be an integer");
  jitter.seed = seed->template get<double>();
  const J* target = member(v, "target");
  bool known = false;
  if (target && target->is_string()) {
    const auto& name = target->template get_ref<const std::string&>();
    for (const char* t : kJitterTargets) known = known || name == t;
    // The target is stored only after it matched a known name; a value that is not text leaves
    // known false and gets the same message.
    if (known) jitter.target = name;
  }
  if (!known) return fail("jitter.target must be one of all/noOutline/texture");
  const J* grain = member(v, "grain");
  // An absent grain leaves the field unset and does not fill in a number, so later code can still
  // tell that none was given.
  if (!absent(grain)) {
    const auto g = finiteNumber(grain);
    if (!g || *g < 0 || *g > 8) return fail("jitter.grain must be 0..8");
    jitter.grain = *g;
  }
  return jitter;
}

// Expects a non-null array: the caller has already passed v through isArrayOf. The same reader
// serves both edge lists, and the caller chooses the message.
template <class J>
std::optional<std::vector<BezierEdge>> readEdges(const J* v) {
  std::vector<BezierEdge> out;
  out.reserve(v->size());
  for (const J& item : *v) {
    const auto h1 = readPoint(member(&item, "h1"));
    const auto h2 = readPoint(member(&item, "h2"));
    if (!h1 || !h2) return std::nullopt;
    out.push_back({*h1, *h2});
  }
  return out;
}

// Checks the size, then all three list lengths, then the contents, then the positions, and fills
// the mesh only when everything has passed.
template <class J>
Result<BezierMesh> parseBezierMeshT(const J* v) {
  const J* colsV = member(v, "cols");
  const J* rowsV = member(v, "rows");
  const auto cols = integerAtLeastOne(colsV);
  const auto rows = integerAtLeastOne(rowsV);
  if (!cols || !rows) return fail("invalid bezier mesh size: " + sizeText(colsV, rowsV));
  // Each row of anchors has cols horizontal edges and each column has rows vertical ones. A mesh
  // of 2 by 1 cells needs 3 * 2 = 6 anchors, 2 * 2 = 4 hEdges and 3 * 1 = 3 vEdges.
  const double anchorCount = (*cols + 1) * (*rows + 1);
  const double hCount = *cols * (*rows + 1);
  const double vCount = (*cols + 1) * *rows;
  const J* anchorsV = member(v, "anchors");
  const J* hEdgesV = member(v, "hEdges");
  const J* vEdgesV = member(v, "vEdges");
  if (!isArrayOf(anchorsV, anchorCount))
    return fail("bezier mesh needs " + jsNumberToString(anchorCount) + " anchors");
  if (!isArrayOf(hEdgesV, hCount))
    return fail("bezier mesh needs " + jsNumberToString(hCount) + " hEdges");
  if (!isArrayOf(vEdgesV, vCount))
    return fail("bezier mesh needs " + jsNumberToString(vCount) + " vEdges");
  BezierMesh mesh;
  // isArrayOf has proved the pointer non-null and the length right, so readPoints can fail here
  // only on a bad point.
  auto anchors = readPoints(anchorsV, anchorsV->size());
  if (!anchors) return fail("invalid anchor");
  auto hEdges = readEdges(hEdgesV);
  if (!hEdges) return fail("invalid horizontal edge handle");
  auto vEdges = readEdges(vEdgesV);
  if (!vEdges) return fail("invalid vertical edge handle");
  // TRY leaves the function with the error when the positions are bad, so below this point xs and
  // ys hold either a checked list or nothing.
  auto xs = TRY(readPositions(member(v, "xs"), "xs", *cols));
  auto ys = TRY(readPositions(member(v, "ys"), "ys", *rows));
  // The lists bound cols and rows, so both fit an int; checked all the same.
  const auto intCols = toIntChecked(*cols), intRows = toIntChecked(*rows);
  if (!intCols || !intRows)
    return fail("invalid bezier mesh size: " + sizeText(colsV, rowsV));
  mesh.cols = *intCols;
  mesh.rows = *intRows;
  mesh.anchors = std::move(*anchors);
  mesh.hEdges = std::move(*hEdges);
  mesh.vEdges = std::move(*vEdges);
  mesh.xs = std::move(xs);
  mesh.ys = std::move(ys);
  return mesh;
}

// Returns the error message, or nullopt on success, which is the reverse of the Result functions.
// The record is written only after the last check, so a failure leaves out as it was.
template <class J>
std::optional<std::string> readMesh(const J* v, DeformerParams& out) {
  const J* colsV = member(v, "cols");
  const J* rowsV = member(v, "rows");
  const auto cols = integerAtLeastOne(colsV);
  const auto rows = integerAtLeastOne(rowsV);
  if (!cols || !rows) return "invalid mesh size: " + sizeText(colsV, rowsV);
  const double count = (*cols + 1) * (*rows + 1);
  const J* pointsV = member(v, "points");
  if (!isArrayOf(pointsV, count))
    return "mesh needs " + jsNumberToString(count) + " points, got " + lengthText(pointsV);
  auto points = readPoints(pointsV, pointsV->size());
  if (!points) return "invalid mesh point";
  // The error is passed on by hand because this function returns a plain optional message and not
  // a Result.
  auto xs = readPositions(member(v, "xs"), "xs", *cols);
  if (!xs) return xs.error();
  auto ys = readPositions(member(v, "ys"), "ys", *rows);
  if (!ys) return ys.error();
  // The point list already has (cols + 1) * (rows + 1) elements, so sizes too large for an int
  // would need an array of billions of points.
  const auto intCols = toIntChecked(*cols), intRows = toIntChecked(*rows);
  if (!intCols || !intRows) return "invalid mesh size: " + sizeText(colsV, rowsV);
  out.cols = *intCols;
  out.rows = *intRows;
  out.points = std::move(*points);
  out.xs = std::move(*xs);
  out.ys = std::move(*ys);
  return std::nullopt;
}

// Adds to out.pins while reading, so out must start without pins, and after a failure it holds the
// pins read so far. The caller discards the record in that case.
template <class J>
std::optional<std::string> readPuppet(const J* v, DeformerParams& out) {
  const J* pins = member(v, "pins");
  if (!pins || !pins->is_array() || pins->empty()) return "puppet needs at least one pin";
  for (const J& pin : *pins) {
    const auto src = readPoint(member(&pin, "src"));
    const auto dst = readPoint(member(&pin, "dst"));
    if (!src || !dst) return "invalid pin (needs finite src/dst x,y)";
    out.pins.push_back({*src, *dst});
  }
  return std::nullopt;
}

template <class J>
std::optional<std::string> readFreeTransform(const J* v, DeformerParams& out) {
  // The corners are required, so null fails here like any other value that is not an array, while
  // a null srcCorners below counts as absent.
  auto corners = readPoints(member(v, "corners"), 4);
  if (!corners) return "freeTransform needs 4 finite corners";
  out.corners = std::move(*corners);
  const J* srcV = member(v, "srcCorners");
  if (!absent(srcV)) {
    auto src = readPoints(srcV, 4);
    if (!src) return "srcCorners must be 4 finite points";
    out.srcCorners = std::move(*src);
  }
  return std::nullopt;
}

// The jitter is parsed before the kind is looked at, so its errors come first. Each branch fills
// the fields of its own kind and leaves the others at their defaults.
template <class J>
Result<DeformerParams> parseDeformerParamsT(const J* v) {
  if (!v || !v->is_object()) return fail("invalid deformer params");
  auto jitter = TRY(parseJitterT(member(v, "jitter")));
  const J* kindV = member(v, "kind");
  const std::string kind = kindV && kindV->is_string() ? kindV->template get<std::string>() : "";
  DeformerParams out;
  out.kind = kind;
  out.jitter = std::move(jitter);
  std::optional<std::string> error;
  if (kind == "rotate") {
    const J* degrees = member(v, "degrees");
    const auto d = finiteNumber(degrees);
    if (!d) return fail("invalid angle: " + jsPlainText(degrees));
    out.degrees = *d;
  } else if (kind == "mesh") {
    error = readMesh(v, out);
  } else if (kind == "bezierMesh") {
    // The Bezier geometry sits in a nested mesh object, whereas the plain mesh kind reads cols,
    // rows and points from the top level.
    auto mesh = TRY(parseBezierMeshT(member(v, "mesh")));
    out.mesh = std::move(mesh);
    // A value that is not a finite number is skipped without an error, which keeps the default of
    // the record.
    if (const auto subdiv = finiteNumber(member(v, "subdiv"))) out.subdiv = *subdiv;
  } else if (kind == "puppet") {
    error = readPuppet(v, out);
  } else if (kind == "freeTransform") {
    error = readFreeTransform(v, out);
  } else {
    // Prints the JSON value and not the local string, so a kind that is not text shows up in the
    // message as it was sent.
    return fail("unknown deformer kind: " + jsPlainText(kindV));
  }
  // The readers that return a message share this exit; the partly filled record is dropped with
  // it.
  if (error) return fail(*error);
  return out;
}

}  // namespace

// Runs the complete parse and throws the record away, so a caller that also needs the values
// should call parseDeformerParams once.
std::optional<std::string> validateDeformerParams(const Json* params) {
  auto r = parseDeformerParamsT(params);
  return r ? std::nullopt : std::optional<std::string>(r.error());
}
std::optional<std::string> validateJitter(const Json* jitter) {
  auto r = parseJitterT(jitter);
  return r ? std::nullopt : std::optional<std::string>(r.error());
}
std::optional<std::string> validateBezierMesh(const Json* mesh) {
  auto r = parseBezierMeshT(mesh);
  return r ? std::nullopt : std::optional<std::string>(r.error());
}

Result<DeformerParams> parseDeformerParams(const Json* params) {
  return parseDeformerParamsT(params);
}
Result<std::optional<Jitter>> parseJitter(const Json* jitter) {
  return parseJitterT(jitter);
}
Result<BezierMesh> parseBezierMesh(const Json* mesh) {
  return parseBezierMeshT(mesh);
}

}  // namespace dad
