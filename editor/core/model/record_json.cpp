/*
 * Turns the model's small records, from points and waves to deformer parameters and export
 * recipes, into JSON, and reads tween paths and waves back. The writers share the point, number
 * and edge helpers and leave out optional members that are not set, so absence in the JSON stands
 * for an unset value. The readers check each member before use and give either a whole record or
 * nullopt, never a half-filled one.
 */
#include "editor/core/model/record_json.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

using J = Json;

J pointsJson(const std::vector<Point>& points) {
  J out = J::array();
  for (const Point& p : points) out.push_back(pointJson(p));
  return out;
}

J numbersJson(const std::vector<double>& values) {
  // Starts as an array so that an empty list is written as [] and not as null.
  J out = J::array();
  for (double v : values) out.push_back(v);
  return out;
}

J edgesJson(const std::vector<BezierEdge>& edges) {
  J out = J::array();
  for (const BezierEdge& e : edges) out.push_back(J{{"h1", pointJson(e.h1)}, {"h2", pointJson(e.h2)}});
  return out;
}

const J* recordMember(const J& v, const char* key) { return jsonMember(v, key); }

// Accepts a null pointer, so the result of a member lookup can be passed in directly.
bool isFiniteRecordNumber(const J* v) { return v && v->is_number() && std::isfinite(v->get<double>()); }

std::optional<int> intMember(const J& v, const char* key) {
  const J* m = recordMember(v, key);
  if (!isFiniteRecordNumber(m)) return std::nullopt;
  double d = m->get<double>();
  // Takes whole numbers only: 3.0 gives 3, while 2.5 gives nothing. The range test must come
  // before the cast, since converting a double that does not fit into int is undefined.
  if (d != std::floor(d) || std::fabs(d) > 2147483647.0) return std::nullopt;
  return static_cast<int>(d);
}

}  // namespace

J pointJson(const Point& p) { return J{{"x", p.x}, {"y", p.y}}; }

J tweenPathJson(const TweenPath& path) {
  return J{{"points", pointsJson(path.points)}, {"smooth", path.smooth}, {"closed", path.closed}};
}

J waveJson(const Wave& wave) {
  J out{{"axis", wave.axis},
        {"amplitude", wave.amplitude},
        {"wavelength", wave.wavelength},
        {"cycles", wave.cycles}};
  // Written only when set; waveFromJson reads a missing anchor back as unset.
  if (wave.anchor) out["anchor"] = *wave.anchor;
  return out;
}

J jitterJson(const Jitter& jitter) {
  J out{{"strength", jitter.strength}, {"seed", jitter.seed}, {"target", jitter.target}};
  if (jitter.grain) out["grain"] = *jitter.grain;
  return out;
}

J bezierMeshJson(const BezierMesh& mesh) {
  J out{{"cols", mesh.cols},
        {"rows", mesh.rows},
        {"anchors", pointsJson(mesh.anchors)},
        {"hEdges", edgesJson(mesh.hEdges)},
        {"vEdges", edgesJson(mesh.vEdges)}};
  // The xs and ys lists are independent of each other: either can be written without the other.
  if (mesh.xs) out["xs"] = numbersJson(*mesh.xs);
  if (mesh.ys) out["ys"] = numbersJson(*mesh.ys);
  return out;
}

// The kind decides which members are written. Fields that belong to another kind are left out even
// when they hold values, and a kind not listed here yields just its name and the jitter, if there
// is one.
J deformerParamsJson(const DeformerParams& params) {
  J out{{"kind", params.kind}};
  const std::string& kind = params.kind;
  if (kind == "rotate") {
    out["degrees"] = params.degrees;
  } else if (kind == "mesh") {
    out["cols"] = params.cols;
    out["rows"] = params.rows;
    out["points"] = pointsJson(params.points);
    if (params.xs) out["xs"] = numbersJson(*params.xs);
    if (params.ys) out["ys"] = numbersJson(*params.ys);
  } else if (kind == "bezierMesh") {
    if (params.mesh) out["mesh"] = bezierMeshJson(*params.mesh);
    if (params.subdiv) out["subdiv"] = *params.subdiv;
  } else if (kind == "puppet") {
    J pins = J::array();
    for (const PuppetPin& pin : params.pins)
      pins.push_back(J{{"src", pointJson(pin.src)}, {"dst", pointJson(pin.dst)}});
    out["pins"] = std::move(pins);
  } else if (kind == "freeTransform") {
    out["corners"] = pointsJson(params.corners);
    if (params.srcCorners) out["srcCorners"] = pointsJson(*params.srcCorners);
  }
  // Outside the chain of kinds because jitter can accompany any of them.
  if (params.jitter) out["jitter"] = jitterJson(*params.jitter);
  return out;
}

J exportRecipeJson(const ExportRecipe& recipe) {
  J out{{"name", recipe.name}, {"kind", recipe.kind}};
  if (recipe.tag) out["tag"] = *recipe.tag;
  if (recipe.split) out["split"] = *recipe.split;
  if (recipe.scale) out["scale"] = *recipe.scale;
  // The member is called templ because template is a C++ keyword; the JSON uses the full word.
  if (recipe.templ) out["template"] = *recipe.templ;
  if (recipe.dir) out["dir"] = *recipe.dir;
  if (recipe.sheet) {
    const SheetOptions& s = *recipe.sheet;
    // A sheet with no option set is still written, as {}, which keeps it distinct from a recipe
    // without a sheet.
    J sheet = J::object();
    if (s.layout) sheet["layout"] = *s.layout;
    if (s.wrap) {
      J wrap{{"kind", s.wrap->kind}};
      if (s.wrap->columns) wrap["columns"] = *s.wrap->columns;
      if (s.wrap->maxWidth) wrap["maxWidth"] = *s.wrap->maxWidth;
      sheet["wrap"] = std::move(wrap);
    }
    if (s.spacing) sheet["spacing"] = *s.spacing;
    if (s.mergeDuplicates) sheet["mergeDuplicates"] = *s.mergeDuplicates;
    if (s.listType) sheet["listType"] = *s.listType;
    out["sheet"] = std::move(sheet);
  }
  if (recipe.writeJson) out["writeJson"] = *recipe.writeJson;
  if (recipe.psdFrames) out["psdFrames"] = *recipe.psdFrames;
  if (recipe.parts) {
    // As with the sheet, an empty but present map is written as {}.
    J parts = J::object();
    for (const auto& [name, mode] : *recipe.parts) parts[name] = mode;
    out["parts"] = std::move(parts);
  }
  return out;
}

J outlineJson(const LayerOutline& o) {
  return J{{"color", o.color}, {"width", o.width}, {"shape", o.shape}, {"place", o.place}};
}

J metaJson(const DocMeta& meta) {
  // Meta with nothing set gives {} and not null.
  J out = J::object();
  if (meta.perspective) out["perspective"] = *meta.perspective;
  if (meta.role) out["role"] = *meta.role;
  if (meta.baseSize) out["baseSize"] = *meta.baseSize;
  return out;
}

// One point without finite x and y rejects the whole path, since dropping it would change the
// shape. An empty list of points is accepted.
std::optional<TweenPath> tweenPathFromJson(const J& value) {
  const J* points = recordMember(value, "points");
  if (!points || !points->is_array()) return std::nullopt;
  TweenPath path;
  path.points.reserve(points->size());
  for (const J& p : *points) {
    const J* x = recordMember(p, "x");
    const J* y = recordMember(p, "y");
    if (!isFiniteRecordNumber(x) || !isFiniteRecordNumber(y)) return std::nullopt;
    path.points.push_back({x->get<double>(), y->get<double>()});
  }
  const J* smooth = recordMember(value, "smooth");
  const J* closed = recordMember(value, "closed");
  // Smooth is the default: only a literal false turns it off, so a missing member or a text still
  // gives a smooth path.
  path.smooth = !(smooth && smooth->is_boolean() && !smooth->get<bool>());
  // Closed is the reverse: only a literal true sets it.
  path.closed = closed && closed->is_boolean() && closed->get<bool>();
  return path;
}

std::optional<Wave> waveFromJson(const J& value) {
  if (!value.is_object()) return std::nullopt;
  const J* axis = recordMember(value, "axis");
  auto amplitude = intMember(value, "amplitude");
  auto wavelength = intMember(value, "wavelength");
  // Axis, amplitude and wavelength are required; the two numbers must also be whole and fit an
  // int.
  if (!axis || !axis->is_string() || !amplitude || !wavelength) return std::nullopt;
  Wave wave;
  wave.axis = axis->get<std::string>();
  wave.amplitude = *amplitude;
  wave.wavelength = *wavelength;
  const J* cycles = recordMember(value, "cycles");
  // Absent or null keeps the value a new Wave starts with, but a present value must be valid:
  // cycles of 1.5 rejects the whole wave.
  if (cycles && !cycles->is_null()) {
    auto c = intMember(value, "cycles");
    if (!c) return std::nullopt;
    wave.cycles = *c;
  }
  const J* anchor = recordMember(value, "anchor");
  // Same rule as for cycles: null counts as absent, and any other value that is not a text rejects
  // the wave.
  if (anchor && !anchor->is_null()) {
    if (!anchor->is_string()) return std::nullopt;
    wave.anchor = anchor->get<std::string>();
  }
  return wave;
}

}  // namespace dad
