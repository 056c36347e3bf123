// Executors of the warp ops: the four warps with inline params (meshWarpLayer,
// bezierMeshWarpLayer, puppetWarpLayer, freeTransformLayer), applyDeformer and
// applyDeformerTween, and the library of saved deformers (saveDeformer,
// deleteDeformer, renameDeformer, duplicateDeformer).
//
// The pixel ops share one path: target, params, mask, then one commitPixels, so a
// failed check leaves the document as it was and a warp that moves nothing records
// no step. The library ops edit doc.deformers in place and record nothing; the op
// frame touches the editor and a failed transaction restores the list.
#include "editor/ops/warp_ops.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "editor/core/warp/deformer.h"
#include "editor/core/warp/deformer_json.h"
#include "editor/core/model/document.h"
#include "editor/core/values/js_value.h"
#include "editor/core/warp/warp.h"
#include "editor/ops/commit_pixels.h"
#include "editor/ops/mask_spec.h"

namespace dad {
namespace {

using ParamsOrError = std::variant<DeformerParams, std::string>;

const OpJson* field(const OpJson* object, const char* key) {
  if (object == nullptr || !object->is_object()) return nullptr;
  auto it = object->find(key);
  return it == object->end() ? nullptr : &*it;
}
const OpJson* field(const OpJson& object, const char* key) { return field(&object, key); }

template <class T>
const std::string* failure(const std::variant<T, std::string>& v) {
  return std::get_if<std::string>(&v);
}

ParamsOrError parsedParams(const OpJson* params) {
  auto parsed = parseDeformerParams(params);
  if (!parsed.ok()) return parsed.error;
  return std::move(*parsed.value);
}

// {kind, ...the listed members of `source`, jitter}: the params record of a warp op
// whose fields arrive spread over the op (or over its `mesh`). A source that is not
// an object contributes nothing, so its checks report the fields as undefined.
OpJson paramsRecord(const char* kind, const OpJson* source,
                    std::initializer_list<const char*> keys, const OpJson* jitter) {
  OpJson record = OpJson::object();
  record["kind"] = kind;
  for (const char* key : keys) {
    if (const OpJson* value = field(source, key)) record[key] = *value;
  }
  if (jitter != nullptr) record["jitter"] = *jitter;
  return record;
}

std::optional<std::size_t> deformerIndex(const Document& doc, const OpJson* id) {
  if (id == nullptr || !id->is_string()) return std::nullopt;
  const auto& text = id->get_ref<const std::string&>();
  for (std::size_t k = 0; k < doc.deformers.size(); ++k) {
    if (doc.deformers[k].id == text) return k;
  }
  return std::nullopt;
}

std::string unknownDeformer(const OpJson* id) { return "unknown deformer: " + jsPlainText(id); }

// ---- params of the pixel ops ----------------------------------------------------------------

ParamsOrError meshParams(const Document&, const OpJson& op) {
  const OpJson record =
      paramsRecord("mesh", field(op, "mesh"), {"cols", "rows", "points", "xs", "ys"},
                   field(op, "jitter"));
  return parsedParams(&record);
}

ParamsOrError bezierMeshParams(const Document&, const OpJson& op) {
  auto mesh = parseBezierMesh(field(op, "mesh"));
  if (!mesh.ok()) return mesh.error;
  auto jitter = parseJitter(field(op, "jitter"));
  if (!jitter.ok()) return jitter.error;
  DeformerParams params;
  params.kind = "bezierMesh";
  params.mesh = std::move(*mesh.value);
  // Not checked: anything but a finite number means the default, and the warp bounds it.
  const OpJson* subdiv = field(op, "subdiv");
  if (subdiv != nullptr && jsIsFiniteNumber(*subdiv)) params.subdiv = subdiv->get<double>();
  params.jitter = std::move(*jitter.value);
  return params;
}

ParamsOrError puppetParams(const Document&, const OpJson& op) {
  const OpJson record = paramsRecord("puppet", &op, {"pins"}, field(op, "jitter"));
  return parsedParams(&record);
}

ParamsOrError freeTransformParams(const Document&, const OpJson& op) {
  const OpJson record =
      paramsRecord("freeTransform", &op, {"corners", "srcCorners"}, field(op, "jitter"));
  return parsedParams(&record);
}

ParamsOrError appliedParams(const Document& doc, const OpJson& op) {
  return resolveDeformerParams(doc, field(op, "deformerId"), field(op, "params"));
}

// One end of a tween: {deformerId} or {params}; anything else names neither.
ParamsOrError tweenEnd(const Document& doc, const OpJson* end) {
  return resolveDeformerParams(doc, field(end, "deformerId"), field(end, "params"));
}

ParamsOrError tweenParams(const Document& doc, const OpJson& op) {
  const OpJson* t = field(op, "t");
  if (t == nullptr || !jsIsFiniteNumber(*t)) return "invalid t: " + jsPlainText(t);
  auto from = tweenEnd(doc, field(op, "from"));
  if (auto* e = failure(from)) return *e;
  auto to = tweenEnd(doc, field(op, "to"));
  if (auto* e = failure(to)) return *e;
  auto blended = interpolateDeformer(std::get<DeformerParams>(from), std::get<DeformerParams>(to),
                                     t->get<double>());
  if (!blended) return std::string("cannot tween: deformer kinds or structure differ");
  return std::move(*blended);
}

// ---- the shared pixel path ------------------------------------------------------------------

using ParamsReader = ParamsOrError (*)(const Document&, const OpJson&);

std::variant<PixelWarpParams, std::string> parsePixelWarp(const Document& doc, const OpJson& op,
                                                          ParamsReader readParams) {
  auto target = resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId"));
  if (auto* e = failure(target)) return *e;
  auto params = readParams(doc, op);
  if (auto* e = failure(params)) return *e;
  auto mask = parseOptionalMask(field(op, "mask"), doc.width, doc.height, &doc);
  if (auto* e = failure(mask)) return *e;
  return PixelWarpParams{std::get<DrawTarget>(std::move(target)),
                         std::get<DeformerParams>(std::move(params)),
                         std::get<std::optional<Mask>>(std::move(mask))};
}

OpResult runPixelWarp(OpContext& context, const OpJson& op, ParamsReader readParams) {
  auto params = parsePixelWarp(context.doc(), op, readParams);
  if (auto* e = std::get_if<std::string>(&params)) return opError(*e);
  return executePixelWarp(context, std::get<PixelWarpParams>(params));
}

}  // namespace

OpResult executePixelWarp(OpContext& context, const PixelWarpParams& params) {
  const Document& doc = context.doc();
  const DrawTarget& where = params.target;
  context.apply(ensureCelCommand(where.layer->id, where.frameId));
  CelP cel = getCel(doc, where.layer->id, where.frameId);
  const Pixels before =
      cel->pixels ? *cel->pixels : Pixels(pixelCount(doc.width, doc.height), 0);
  Pixels next = warpPixelsMasked(viewOf(before, doc.width, doc.height), params.params,
                                 params.mask ? &*params.mask : nullptr);
  return opSuccess(commitPixels(context, *cel, std::move(next)));
}

namespace {

// ---- the library ----------------------------------------------------------------------------

// A name argument that is given but is not text: the record holds text only.
std::optional<std::string> nameTypeError(const OpJson* name, bool required) {
  const bool absent = name == nullptr || name->is_null();
  if (absent ? required : !name->is_string()) return std::string("name must be a string");
  return std::nullopt;
}

// The given name; nothing when it is absent, null or empty (the op's default applies).
std::optional<std::string> givenName(const OpJson* name) {
  if (name == nullptr || !name->is_string() || name->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  return name->get<std::string>();
}

// The deformer library changed in place, as a direct command named after the op.
template <class Change>
void editDeformers(OpContext& context, const char* opName, Change change) {
  context.apply(directEditCommand<std::vector<Deformer>>(
      opName, [](Document& d) { return &d.deformers; }, std::move(change)));
}

OpResult withDeformerId(const std::string& id) {
  return opSuccess(0).with("deformerId", id);
}

}  // namespace

std::variant<SaveDeformerParams, std::string> parseSaveDeformer(const OpJson& op) {
  auto params = parsedParams(field(op, "params"));
  if (auto* e = failure(params)) return *e;
  const OpJson* name = field(op, "name");
  if (auto e = nameTypeError(name, false)) return *e;
  return SaveDeformerParams{std::get<DeformerParams>(std::move(params)), givenName(name)};
}

OpResult executeSaveDeformer(OpContext& context, const SaveDeformerParams& params) {
  const Document& doc = context.doc();
  Deformer deformer{newId("deformer"),
                    params.name.value_or("Deformer " + std::to_string(doc.deformers.size() + 1)),
                    params.params};
  const std::string id = deformer.id;
  editDeformers(context, "saveDeformer",
                [deformer](std::vector<Deformer>& list) { list.push_back(deformer); });
  return withDeformerId(id);
}

OpResult runSaveDeformer(OpContext& context, const OpJson& op) {
  auto params = parseSaveDeformer(op);
  if (auto* e = std::get_if<std::string>(&params)) return opError(*e);
  return executeSaveDeformer(context, std::get<SaveDeformerParams>(params));
}

std::variant<DeformerEditParams, std::string> parseDeformerEdit(const Document& doc,
                                                                const OpJson& op,
                                                                bool nameRequired) {
  const OpJson* id = field(op, "deformerId");
  if (!deformerIndex(doc, id)) return unknownDeformer(id);
  const OpJson* name = field(op, "name");
  if (auto e = nameTypeError(name, nameRequired)) return *e;
  DeformerEditParams params{id->get<std::string>(), std::nullopt};
  if (nameRequired) params.name = name->get<std::string>();
  else params.name = givenName(name);
  return params;
}

namespace {

// The library entry an edit names, or nothing.
std::optional<std::size_t> deformerAt(const Document& doc, const std::string& id) {
  const OpJson text = id;
  return deformerIndex(doc, &text);
}

OpResult unknownDeformerId(const std::string& id) { return opError("unknown deformer: " + id); }

template <OpResult (*Execute)(OpContext&, const DeformerEditParams&), bool NameRequired>
OpResult runDeformerEdit(OpContext& context, const OpJson& op) {
  auto params = parseDeformerEdit(context.doc(), op, NameRequired);
  if (auto* e = std::get_if<std::string>(&params)) return opError(*e);
  return Execute(context, std::get<DeformerEditParams>(params));
}

}  // namespace

OpResult executeDeleteDeformer(OpContext& context, const DeformerEditParams& params) {
  auto index = deformerAt(context.doc(), params.deformerId);
  if (!index) return unknownDeformerId(params.deformerId);
  const auto at = static_cast<std::ptrdiff_t>(*index);
  editDeformers(context, "deleteDeformer",
                [at](std::vector<Deformer>& list) { list.erase(list.begin() + at); });
  return opSuccess(0);
}

OpResult executeRenameDeformer(OpContext& context, const DeformerEditParams& params) {
  auto index = deformerAt(context.doc(), params.deformerId);
  if (!index) return unknownDeformerId(params.deformerId);
  if (!params.name) return opError("name must be a string");
  const std::size_t at = *index;
  editDeformers(context, "renameDeformer", [at, text = *params.name](std::vector<Deformer>& list) {
    list[at].name = text;
  });
  return opSuccess(0);
}

OpResult executeDuplicateDeformer(OpContext& context, const DeformerEditParams& params) {
  const Document& doc = context.doc();
  auto index = deformerAt(doc, params.deformerId);
  if (!index) return unknownDeformerId(params.deformerId);
  const Deformer& source = doc.deformers[*index];
  Deformer copy{newId("deformer"), params.name.value_or(source.name + " copy"), source.params};
  const std::string copyId = copy.id;
  editDeformers(context, "duplicateDeformer",
                [copy](std::vector<Deformer>& list) { list.push_back(copy); });
  return withDeformerId(copyId);
}

OpResult runDeleteDeformer(OpContext& context, const OpJson& op) {
  // deleteDeformer reads no name, so a name of any kind is not checked.
  const OpJson* id = field(op, "deformerId");
  if (!deformerIndex(context.doc(), id)) return opError(unknownDeformer(id));
  return executeDeleteDeformer(context, DeformerEditParams{id->get<std::string>(), std::nullopt});
}

OpResult runRenameDeformer(OpContext& context, const OpJson& op) {
  return runDeformerEdit<executeRenameDeformer, true>(context, op);
}

OpResult runDuplicateDeformer(OpContext& context, const OpJson& op) {
  return runDeformerEdit<executeDuplicateDeformer, false>(context, op);
}


std::variant<DeformerParams, std::string> resolveDeformerParams(const Document& doc,
                                                                const OpJson* deformerId,
                                                                const OpJson* params) {
  const bool byId = jsTruthy(deformerId);
  const bool byParams = jsTruthy(params);
  if (byId && byParams) return std::string("provide either deformerId or params, not both");
  if (byId) {
    auto index = deformerIndex(doc, deformerId);
    if (!index) return unknownDeformer(deformerId);
    return doc.deformers[*index].params;
  }
  if (byParams) return parsedParams(params);
  return std::string("need deformerId or params");
}

OpResult runMeshWarpLayer(OpContext& context, const OpJson& op) {
  return runPixelWarp(context, op, meshParams);
}
OpResult runBezierMeshWarpLayer(OpContext& context, const OpJson& op) {
  return runPixelWarp(context, op, bezierMeshParams);
}
OpResult runPuppetWarpLayer(OpContext& context, const OpJson& op) {
  return runPixelWarp(context, op, puppetParams);
}
OpResult runFreeTransformLayer(OpContext& context, const OpJson& op) {
  return runPixelWarp(context, op, freeTransformParams);
}
OpResult runApplyDeformer(OpContext& context, const OpJson& op) {
  return runPixelWarp(context, op, appliedParams);
}
OpResult runApplyDeformerTween(OpContext& context, const OpJson& op) {
  return runPixelWarp(context, op, tweenParams);
}

}  // namespace dad
