// Executors of the warp ops: the four warps with inline params (meshWarpLayer,
// bezierMeshWarpLayer, puppetWarpLayer, freeTransformLayer), applyDeformer and
// applyDeformerTween, and the library of saved deformers (saveDeformer,
// deleteDeformer, renameDeformer, duplicateDeformer).
//
// The pixel ops share one path: target, params, mask, then one commitPixels, so a
// failed check leaves the document as it was and a warp that moves nothing records
// no step. The library ops edit doc.deformers in place and record nothing; the op
// frame touches the editor and a failed transaction restores the list.
#include "editor/core/values/result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/warp_ops.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "editor/core/warp/deformer.h"
#include "editor/core/warp/deformer_json.h"
#include "editor/core/model/document.h"
#include "editor/core/values/js_value.h"
#include "editor/core/warp/warp.h"
#include "editor/ops/commit_pixels.h"
#include "editor/ops/mask_spec.h"

namespace dad {
namespace {

using ParamsOrError = Result<DeformerParams>;

// Null for a null or non-object value as well as for a missing key, so lookups can be nested
// without checks between them. A key that is present with a JSON null gives a non-null pointer.
// The result points into the object and lives no longer than it does.
const OpJson* warpField(const OpJson* object, const char* key) {
  if (object == nullptr || !object->is_object()) return nullptr;
  auto it = object->find(key);
  return it == object->end() ? nullptr : &*it;
}
const OpJson* warpField(const OpJson& object, const char* key) { return warpField(&object, key); }

ParamsOrError parsedParams(const OpJson* params) {
  return parseDeformerParams(params);
}

// {kind, ...the listed members of `source`, jitter}: the params record of a warp op
// whose fields arrive spread over the op (or over its `mesh`). A source that is not
// an object contributes nothing, so its checks report the fields as undefined.
OpJson paramsRecord(const char* kind, const OpJson* source,
                    std::initializer_list<const char*> keys, const OpJson* jitter) {
  OpJson record = OpJson::object();
  record["kind"] = kind;
  for (const char* key : keys) {
    // A missing member is left out of the record rather than stored as null, so the parser sees it
    // as absent.
    if (const OpJson* value = warpField(source, key)) record[key] = *value;
  }
  if (jitter != nullptr) record["jitter"] = *jitter;
  return record;
}

// The type is tested before get_ref, which throws on a non-string. A null or non-string id
// therefore simply finds nothing.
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
  // The grid fields come from inside mesh, but jitter is read from the op itself.
  const OpJson record =
      paramsRecord("mesh", warpField(op, "mesh"), {"cols", "rows", "points", "xs", "ys"},
                   warpField(op, "jitter"));
  return parsedParams(&record);
}

ParamsOrError bezierMeshParams(const Document&, const OpJson& op) {
  // Builds the params from separately parsed pieces instead of a record, so the kind has to be set
  // by hand below.
  auto mesh = TRY(parseBezierMesh(warpField(op, "mesh")));
  auto jitter = TRY(parseJitter(warpField(op, "jitter")));
  DeformerParams params;
  params.kind = "bezierMesh";
  params.mesh = std::move(mesh);
  // Not checked: anything but a finite number means the default, and the warp bounds it.
  const OpJson* subdiv = warpField(op, "subdiv");
  if (subdiv != nullptr && jsIsFiniteNumber(*subdiv)) params.subdiv = subdiv->get<double>();
  params.jitter = std::move(jitter);
  return params;
}

ParamsOrError puppetParams(const Document&, const OpJson& op) {
  // The pins lie directly on the op, so the op itself is the source.
  const OpJson record = paramsRecord("puppet", &op, {"pins"}, warpField(op, "jitter"));
  return parsedParams(&record);
}

ParamsOrError freeTransformParams(const Document&, const OpJson& op) {
  const OpJson record =
      paramsRecord("freeTransform", &op, {"corners", "srcCorners"}, warpField(op, "jitter"));
  return parsedParams(&record);
}

ParamsOrError appliedParams(const Document& doc, const OpJson& op) {
  return resolveDeformerParams(doc, warpField(op, "deformerId"), warpField(op, "params"));
}

// One end of a tween: {deformerId} or {params}; anything else names neither.
ParamsOrError tweenEnd(const Document& doc, const OpJson* end) {
  // An end of {} fails with "need deformerId or params", and so does a missing end, because
  // warpField passes null through.
  return resolveDeformerParams(doc, warpField(end, "deformerId"), warpField(end, "params"));
}

ParamsOrError tweenParams(const Document& doc, const OpJson& op) {
  const OpJson* t = warpField(op, "t");
  // Only finiteness is checked here, so a value outside 0 to 1 is passed on to
  // interpolateDeformer.
  if (t == nullptr || !jsIsFiniteNumber(*t)) return fail("invalid t: " + jsPlainText(t));
  // The from end is resolved first, so its message wins when both ends are bad.
  auto from = tweenEnd(doc, warpField(op, "from"));
  if (!from) return fail(from.error());
  auto to = tweenEnd(doc, warpField(op, "to"));
  if (!to) return fail(to.error());
  // Gives nothing when the two ends cannot be matched, for example a mesh with a puppet, and that
  // becomes the op's error.
  auto blended = interpolateDeformer(*from, *to,
                                     t->get<double>());
  if (!blended) return fail("cannot tween: deformer kinds or structure differ");
  return std::move(*blended);
}

// ---- the shared pixel path ------------------------------------------------------------------

using ParamsReader = ParamsOrError (*)(const Document&, const OpJson&);

// The pixel ops differ only in readParams. The target, params and mask are read in that order and
// the first failure is the one reported. All three are checked against the document before
// anything is applied.
Result<PixelWarpParams> parsePixelWarp(const Document& doc, const OpJson& op,
                                       ParamsReader readParams) {
  auto target = TRY(resolveDrawTarget(doc, warpField(op, "layerId"), warpField(op, "frameId")));
  auto params = TRY(readParams(doc, op));
  auto mask = TRY(parseOptionalMask(warpField(op, "mask"), doc.width, doc.height, &doc));
  return PixelWarpParams{std::move(target),
                         std::move(params),
                         std::move(mask)};
}

OpResult runPixelWarp(OpContext& context, const OpJson& op, ParamsReader readParams) {
  auto params = parsePixelWarp(context.doc(), op, readParams);
  if (!params) return opError(params.error());
  return executePixelWarp(context, *params);
}

}  // namespace

// Expects params already checked against this document: the target's layer is dereferenced without
// a test.
OpResult executePixelWarp(OpContext& context, const PixelWarpParams& params) {
  const Document& doc = context.doc();
  const DrawTarget& where = params.target;
  // Must come before getCel, because the cel is dereferenced right after and the frame may have
  // had none.
  context.apply(ensureCelCommand(where.layer->id, where.frameId));
  CelP cel = getCel(doc, where.layer->id, where.frameId);
  // A cel without pixels is warped as a buffer of zeros the size of the document. This is a local
  // copy that the view below reads from, so it has to stay alive until the warp returns.
  const Pixels before =
      cel->pixels ? *cel->pixels : Pixels(pixelCount(doc.width, doc.height), 0);
  Pixels next = warpPixelsMasked(viewOf(before, doc.width, doc.height), params.params,
                                 params.mask ? &*params.mask : nullptr);
  // The value commitPixels returns becomes the count in the op's result.
  return opSuccess(commitPixels(context, *cel, std::move(next)));
}

namespace {

// ---- the library ----------------------------------------------------------------------------

// A name argument that is given but is not text: the record holds text only.
Result<> nameTypeError(const OpJson* name, bool required) {
  // A JSON null counts as absent. An optional name may therefore be null but not 5, while a
  // required name fails for both. An empty string passes in either case.
  const bool absent = name == nullptr || name->is_null();
  if (absent ? required : !name->is_string()) return fail("name must be a string");
  return {};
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
  // The first function picks the list inside the document and the second changes it, so callers
  // supply only the change itself.
  context.apply(directEditCommand<std::vector<Deformer>>(
      opName, [](Document& d, LayerStack&) { return &d.deformers; }, std::move(change)));
}

// The count is 0 because a library edit changes no pixels. The caller needs the id to refer to the
// new entry.
OpResult withDeformerId(const std::string& id) {
  return opSuccess(0).with("deformerId", id);
}

}  // namespace

Result<SaveDeformerParams> parseSaveDeformer(const OpJson& op) {
  // Params are checked here, before they are stored, which is what lets resolveDeformerParams hand
  // out a saved entry's params without checking them again.
  auto params = TRY(parsedParams(warpField(op, "params")));
  const OpJson* name = warpField(op, "name");
  TRY(nameTypeError(name, false));
  return SaveDeformerParams{std::move(params), givenName(name)};
}

OpResult executeSaveDeformer(OpContext& context, const SaveDeformerParams& params) {
  const Document& doc = context.doc();
  // With 2 saved deformers the default name is "Deformer 3". The number follows the current count,
  // so after a delete the same default name can come up again. Entries are found by id and not by
  // name.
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
  if (!params) return opError(params.error());
  return executeSaveDeformer(context, *params);
}

Result<DeformerEditParams> parseDeformerEdit(const Document& doc,
                                             const OpJson& op,
                                             bool nameRequired) {
  const OpJson* id = warpField(op, "deformerId");
  // Success also proves that id is a non-null string, which the reads of id below rely on.
  if (!deformerIndex(doc, id)) return fail(unknownDeformer(id));
  const OpJson* name = warpField(op, "name");
  TRY(nameTypeError(name, nameRequired));
  DeformerEditParams params{id->get<std::string>(), std::nullopt};
  // A required name is taken exactly as given, even when empty. An optional one goes through
  // givenName, so an empty text falls back to the default name of the op.
  if (nameRequired) params.name = name->get<std::string>();
  else params.name = givenName(name);
  return params;
}

namespace {

// The library entry an edit names, or nothing.
std::optional<std::size_t> deformerAt(const Document& doc, const std::string& id) {
  // Wraps the id as JSON so that typed callers and JSON callers share one lookup.
  const OpJson text = id;
  return deformerIndex(doc, &text);
}

OpResult unknownDeformerId(const std::string& id) { return opError("unknown deformer: " + id); }

// The executor and the name rule are template arguments, so one body serves both rename and
// duplicate.
template <OpResult (*Execute)(OpContext&, const DeformerEditParams&), bool NameRequired>
OpResult runDeformerEdit(OpContext& context, const OpJson& op) {
  auto params = parseDeformerEdit(context.doc(), op, NameRequired);
  if (!params) return opError(params.error());
  return Execute(context, *params);
}

}  // namespace

OpResult executeDeleteDeformer(OpContext& context, const DeformerEditParams& params) {
  // The params carry the id and not a position, so the entry is looked up in the list as it is
  // now. Erasing moves later entries down by one, and an index kept from before would name the
  // wrong entry.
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
  // parseDeformerEdit already ensures a name for this op, but typed params can arrive without one.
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
  // The copy takes its params by value and gets a new id before the list changes. source refers
  // into that list, and push_back may move its elements. Without a given name, "Wave" becomes
  // "Wave copy".
  Deformer copy{newId("deformer"), params.name.value_or(source.name + " copy"), source.params};
  const std::string copyId = copy.id;
  editDeformers(context, "duplicateDeformer",
                [copy](std::vector<Deformer>& list) { list.push_back(copy); });
  return withDeformerId(copyId);
}

OpResult runDeleteDeformer(OpContext& context, const OpJson& op) {
  // deleteDeformer reads no name, so a name of any kind is not checked.
  const OpJson* id = warpField(op, "deformerId");
  // The same lookup as in parseDeformerEdit. Finding the entry proves that id is a non-null
  // string, so it can be read as text on the next line.
  if (!deformerIndex(context.doc(), id)) return opError(unknownDeformer(id));
  return executeDeleteDeformer(context, DeformerEditParams{id->get<std::string>(), std::nullopt});
}

OpResult runRenameDeformer(OpContext& context, const OpJson& op) {
  return runDeformerEdit<executeRenameDeformer, true>(context, op);
}

OpResult runDuplicateDeformer(OpContext& context, const OpJson& op) {
  return runDeformerEdit<executeDuplicateDeformer, false>(context, op);
}


Result<DeformerParams> resolveDeformerParams(const Document& doc,
                                             const OpJson* deformerId,
                                             const OpJson* params) {
  // Truthiness decides what counts as given: an empty deformerId beside a params object is read as
  // params alone and not as a conflict.
  const bool byId = jsTruthy(deformerId);
  const bool byParams = jsTruthy(params);
  if (byId && byParams) return fail("provide either deformerId or params, not both");
  if (byId) {
    auto index = deformerIndex(doc, deformerId);
    // A truthy id that is not text also ends here: 7 gives "unknown deformer: 7".
    if (!index) return fail(unknownDeformer(deformerId));
    return doc.deformers[*index].params;
  }
  if (byParams) return parsedParams(params);
  return fail("need deformerId or params");
}

// This op and the five below share runPixelWarp and differ only in the reader that turns their
// arguments into deformer params.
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
// Takes its params from a saved deformer or inline, through the resolver the tween span ops also
// use.
OpResult runApplyDeformer(OpContext& context, const OpJson& op) {
  return runPixelWarp(context, op, appliedParams);
}
// Both ends are blended into one set of params first, so the layer is warped once and not once for
// each end.
OpResult runApplyDeformerTween(OpContext& context, const OpJson& op) {
  return runPixelWarp(context, op, tweenParams);
}

}  // namespace dad
