/*
 * Answers the agents' requests against the open documents. A request enters at
 * `handleBridgeMethod`, is looked up by name in a table and runs with a `Call` that bundles host,
 * services and parameters. Most methods first resolve the document meant, and the editing ones
 * record the editor's revision before they change it, which a later save passes on. Tool calls
 * come in as a method too and are sent back through the same table. Refusals leave as exceptions
 * carrying the text for the agent.
 */
#include "editor/mcp/bridge_methods.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/values/text_excerpt.h"
#include "editor/core/colour/palette.h"
#include "editor/core/model/describe_document.h"
#include "editor/core/model/read_pixels.h"
#include "editor/core/render/composite.h"
#include "editor/core/values/app_version.h"
#include "editor/core/values/base64.h"
#include "editor/core/values/js_value.h"
#include "editor/core/values/json_out.h"
#include "editor/formats/export/png_codec.h"
#include "editor/formats/export/sprite_sheet.h"
#include "editor/formats/style/style_guide.h"
#include "editor/mcp/op_rewrites.h"
#include "editor/mcp/tool_catalogue.h"
#include "editor/mcp/tool_dispatch.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/clip_editor.h"
#include "editor/ops/op_result_fields.h"

namespace dad {

void noteAgentTouch(AgentTouches& touches, const Editor& editor) {
  // `try_emplace` keeps the first entry: touches at revisions 5, 7 and 9 leave 5 stored until the
  // entry is removed. Overwriting it would lose the revision from before the agent's first change.
  touches.revisions.try_emplace(&editor, editor.revision());
}

std::optional<std::int64_t> agentTouchRevision(const AgentTouches& touches,
                                               const Editor& editor) {
  // The key is the editor's address, so an entry must go when its editor does.
  auto it = touches.revisions.find(&editor);
  if (it == touches.revisions.end()) return std::nullopt;
  return it->second;
}

void forgetAgentTouch(AgentTouches& touches, const Editor& editor) {
  // Forgetting an editor that was never touched does nothing.
  touches.revisions.erase(&editor);
}

namespace {

[[noreturn]] void refuse(std::string message) { throw std::runtime_error(std::move(message)); }

template <class T>
T orRefuse(Result<T> result) {
  // The error text is moved into the exception as it is, so whatever a lower layer reports is what
  // the agent reads.
  if (!result) refuse(std::move(result).error());
  return std::move(*result);
}

// The overload for results that carry no value: there is only the failure to pass on.
void orRefuse(Result<> result) {
  if (!result) refuse(std::move(result).error());
}

// Holds references only, so it must not outlive the request it was built for.
struct Call {
  const BridgeHost& host;
  const BridgeServices& services;
  const Json& params;

  // Null when the member is absent. A member whose value is null still gives a pointer, and
  // several methods rely on that difference.
  const Json* param(const char* key) const { return jsonMember(params, key); }
};

struct Target {
  // What a request that names no part reads and changes: the level the window shows
  // for the active tab, else the whole document.
  OpContext* level = nullptr;
  Editor* history = nullptr;  // the whole document, its undo history and revision
  // Whether the target is the tab the window shows. The window's selection, active ids, move
  // session and reference apply only then.
  bool active = true;

  // A request that names a part (by clipId) addresses the whole document, where part
  // ids are known.
  OpContext& levelFor(bool namesPart) const { return namesPart ? *history : *level; }
};

Editor& historyOf(OpContext& level) {
  // A clip's editor leads to the document that owns it. Any other level must itself be an
  // `Editor`, or the cast throws.
  if (auto* clip = dynamic_cast<ClipEditor*>(&level)) return clip->root();
  return dynamic_cast<Editor&>(level);
}

// Presence counts, whatever the value, so a null `clipId` also sends the request to the whole
// document.
bool namesPart(const Json& params) { return jsonMember(params, "clipId") != nullptr; }

Target shownTarget(const Call& call) {
  OpContext& level = call.host.editor();
  // The two pointers differ while the window shows the inside of a clip: edits go to that level,
  // undo and revision to its root.
  return {&level, &historyOf(level), true};
}

// Only an absent documentId means the active tab; null is looked up like any id.
Target resolveTargetEditor(const Call& call) {
  const Json* id = call.param("documentId");
  if (id == nullptr) return shownTarget(call);
  DocumentHost* docs = call.host.getHost ? call.host.getHost() : nullptr;
  if (docs == nullptr || !docs->getEditorById)
    refuse("documentId targeting unavailable in this build");
  std::optional<DocumentTarget> found;
  // An id that is not a string leaves `found` empty and so gets the same refusal as an unknown
  // one.
  if (id->is_string()) found = docs->getEditorById(id->get<std::string>());
  if (!found)
    refuse("unknown documentId: " + textExcerpt(jsPlainText(id)) +
           " (see quv_describe.tabs for open documents)");
  // Naming the active tab by id gives the same target as leaving the id out, including the clip
  // level the window shows.
  if (found->active) return shownTarget(call);
  // No level is on show for a tab in the background, so its whole document serves as both level
  // and history.
  return {found->editor, found->editor, false};
}

void noteTouch(const Call& call, const Editor& editor) {
  if (call.services.touches != nullptr) noteAgentTouch(*call.services.touches, editor);
}

void afterChange(const Call& call) {
  if (call.host.afterChange) call.host.afterChange();
}

void foldMoveOnActive(const Call& call, const Target& target) {
  // A request for a background tab leaves the shown tab's move session alone.
  if (target.active && call.host.foldMoveSession) call.host.foldMoveSession();
}

bool isOp(const Json& op, std::string_view name) {
  // The type test has to come before `get_ref`, which throws on a value that is not a string.
  const Json* n = jsonMember(op, "op");
  return n != nullptr && n->is_string() && n->get_ref<const std::string&>() == name;
}

// ---- ops -----------------------------------------------------------------------------

Json applyOpMethod(const Call& call) {
  const Target target = resolveTargetEditor(call);
  const Json* op = call.param("op");
  if (op == nullptr || !op->is_object()) refuse("op must be an object (see the op catalog)");
  // The mask is refused for a background document before anything is folded, noted or applied.
  if (!target.active) orRefuse(rejectSelectionMask(*op));
  // The move session is folded before the op is prepared and applied, so the resize works on the
  // document with the move already in it.
  if (target.active && isOp(*op, "resizeCanvas")) foldMoveOnActive(call, target);
  // Noted before the op runs, so the stored revision is the one from before the change.
  noteTouch(call, *target.history);
  const Json prepared = orRefuse(prepareAgentOp(*op, call.host, target.active));
  // The op as it was sent decides the level: with a `clipId` it runs on the whole document,
  // otherwise on the level shown.
  const OpResult result = applyOp(target.levelFor(namesPart(*op)), prepared);
  if (!result.ok) refuse(result.error);
  // Counted on the root document even when the op ran inside a clip.
  recordAgentOps(target.history->doc(), 1);
  afterChange(call);
  return result.toJson();
}

Json applyOpsMethod(const Call& call) {
  const Target target = resolveTargetEditor(call);
  const Json* given = call.param("ops");
  // An absent list counts as empty, but an explicit null is not an array and is refused.
  const Json ops = given == nullptr ? Json::array() : *given;
  if (!ops.is_array()) refuse("params.ops must be an array of ops");
  if (ops.size() > kMaxOpsPerList)
    refuse("params.ops holds " + std::to_string(ops.size()) + " ops; one call takes at most " +
           std::to_string(kMaxOpsPerList) + " (split the list over several calls)");
  // Every entry's shape is checked before the first op is prepared, and the index in the message
  // starts at 0.
  for (std::size_t i = 0; i < ops.size(); ++i)
    if (!ops[i].is_object()) refuse("params.ops[" + std::to_string(i) + "] must be an op object");
  if (!target.active)
    for (const Json& op : ops) orRefuse(rejectSelectionMask(op));
  if (target.active && std::any_of(ops.begin(), ops.end(),
                                   [](const Json& op) { return isOp(op, "resizeCanvas"); }))
    foldMoveOnActive(call, target);
  noteTouch(call, *target.history);
  // The whole list is prepared before any of it is applied, so an op that cannot be prepared
  // refuses the call with no earlier op to roll back.
  std::vector<OpJson> prepared;
  for (const Json& op : ops) prepared.push_back(orRefuse(prepareAgentOp(op, call.host, target.active)));
  const std::size_t memory = call.services.opListMemory;
  // A first check against the memory limit, made before the transaction starts; the callback below
  // measures what is really held while it runs.
  if (auto refusal = opListMemoryRefusal(target.level->doc(), prepared, memory)) refuse(*refusal);
  const auto started = std::chrono::steady_clock::now();
  const auto budget = call.services.opListBudget;
  // One transaction takes one level: a list that names a part anywhere runs on the document.
  OpContext& level = target.levelFor(std::any_of(ops.begin(), ops.end(), namesPart));
  // Created before the first op, so later looks have the starting document to compare with.
  HeldPixels held(level.doc());
  bool overMemory = false;
  // The callback returns false to stop the list. `overMemory` remembers which limit was passed,
  // because the result only says that it stopped; running for exactly the budget is still allowed.
  const TransactionResult result = applyOps(level, prepared, [&] {
    overMemory = held.look(level.doc()) > memory;
    return !overMemory && std::chrono::steady_clock::now() - started <= budget;
  });
  // This and `afterChange` come before the refusals below, so they also run for a list that was
  // rolled back.
  recordAgentOps(target.history->doc(), transactionCount(result));
  afterChange(call);
  // A rolled-back list's buffers are free again: the system gets them back now, not
  // whenever the heap would give them up.
  if (!result.ok && call.services.returnMemory) call.services.returnMemory();
  // The order of these tests matters: a stop without `overMemory` can only be the time budget, and
  // whatever is left after both is an op that failed by itself.
  if (result.stopped && overMemory)
    refuse("op list stopped before op[" + std::to_string(result.failedIndex) + "]: its undo data passed " +
           megabytes(memory) + ", so it was rolled back and nothing changed (send fewer ops per call)");
  if (result.stopped)
    refuse("op list stopped before op[" + std::to_string(result.failedIndex) + "]: it ran longer than " +
           std::to_string(budget.count()) + " ms, so it was rolled back and nothing changed (send fewer ops per call)");
  if (!result.ok)
    refuse("op[" + std::to_string(result.failedIndex) + "] failed: " + result.error +
           " (transaction rolled back)");
  return result.toJson();
}

Json historyStep(const Call& call, bool undo) {
  const Target target = resolveTargetEditor(call);
  // An open move session is folded before the step, so undo and redo act on a history that
  // includes it.
  foldMoveOnActive(call, target);
  noteTouch(call, *target.history);
  // Steps the whole document's history, even while the window shows a clip. Having nothing to step
  // is no refusal: the answer is then {"undone": false} or {"redone": false}.
  const bool stepped = undo ? target.history->undo() : target.history->redo();
  if (stepped) afterChange(call);
  return Json{{undo ? "undone" : "redone", stepped}};
}

// ---- reads ---------------------------------------------------------------------------

Json readPixelsMethod(const Call& call) {
  const Target target = resolveTargetEditor(call);
  Json result = readPixels(target.levelFor(namesPart(call.params)).doc(), call.params);
  // `readPixels` reports failure inside its value, so it is turned into a refusal here, like those
  // of the other methods.
  if (const Json* ok = jsonMember(result, "ok"); ok != nullptr && *ok == false)
    refuse(jsPlainText(jsonMember(result, "error")));
  return result;
}

std::string pngBase64(const Pixels& rgba, int width, int height) {
  return base64Encode(orRefuse(encodePng(rgba, width, height)));
}

int screenshotFactor(const Json* scale, int width, int height) {
  // A missing or non-finite scale asks for 8; a fraction rounds down, so 2.9 asks for 2.
  const double asked = jsIsFiniteNumber(scale ? *scale : Json()) ? std::floor(scale->get<double>()) : 8;
  // The largest whole factor that keeps the longer side within 1024: 64x48 allows 16, 200x100
  // allows 5. The 1 in the list prevents a division by zero.
  int fit = 1024 / std::max({width, height, 1});
  // A side above 1024 divides to 0; factor 1 then returns the picture at its own size, above the
  // limit.
  if (fit == 0) fit = 1;
  // With 64x48, asking for 20 gives 16 and asking for 0 or less gives 1.
  return static_cast<int>(std::max(1.0, std::min(asked, static_cast<double>(fit))));
}

Json screenshotMethod(const Call& call) {
  const Target target = resolveTargetEditor(call);
  const Document& doc = target.level->doc();
  std::string frameId;
  if (const Json* f = call.param("frameId"); f != nullptr) {
    // A null `frameId` is refused as unknown; only leaving it out selects the first frame.
    if (!f->is_string() || frameIndex(doc, f->get<std::string>()) < 0)
      refuse("unknown frame: " + jsPlainText(f));
    frameId = f->get<std::string>();
  } else if (!doc.frames.empty()) {
    frameId = doc.frames.front()->id;
  }
  const int factor = screenshotFactor(call.param("scale"), doc.width, doc.height);
  const Pixels rgba = flattenFrameRgba(doc, frameId);
  // These sizes are for the answer only: the encoder below takes the unscaled pixels and the
  // factor, so no enlarged buffer is made here.
  const int w = doc.width * factor;
  const int h = doc.height * factor;
  std::string png = base64Encode(orRefuse(encodePngEnlarged(rgba, doc.width, doc.height, factor)));
  return Json{{"png", std::move(png)}, {"width", w}, {"height", h}, {"scale", factor}};
}

std::optional<int> intParam(const Json* v) {
  // Absent and null both mean "not given", so callers keep their default or leave the option
  // unset.
  if (v == nullptr || v->is_null()) return std::nullopt;
  return toIntChecked(*v);
}

SpriteSheetOptions sheetOptionsFrom(const Json& params) {
  SpriteSheetOptions options;
  if (const Json* ids = jsonMember(params, "frameIds"); ids != nullptr && ids->is_array()) {
    // Set before the loop, so a list whose ids are all dropped stays an empty choice and does not
    // turn into "every frame". For example, [1, "f2"] keeps only "f2".
    options.frameIds.emplace();
    for (const Json& id : *ids)
      if (id.is_string()) options.frameIds->push_back(id.get<std::string>());
  }
  // Any string is taken over as it is, unknown layout names included; a value of another type
  // leaves the default.
  auto text = [&](const char* key, std::string& into) {
    if (const Json* v = jsonMember(params, key); v != nullptr && v->is_string()) into = *v;
  };
  text("layout", options.layout);
  text("listType", options.listType);
  if (const Json* wrap = jsonMember(params, "wrap"); wrap != nullptr && wrap->is_object()) {
    if (const Json* k = jsonMember(*wrap, "kind"); k != nullptr && k->is_string())
      options.wrap.kind = *k;
    // Inside a `wrap` object both limits are always assigned, so a missing one is unset.
    options.wrap.columns = intParam(jsonMember(*wrap, "columns"));
    options.wrap.maxWidth = intParam(jsonMember(*wrap, "maxWidth"));
  }
  if (auto s = intParam(jsonMember(params, "spacing"))) options.spacing = *s;
  if (auto s = intParam(jsonMember(params, "scale"))) options.scale = *s;
  if (const Json* m = jsonMember(params, "mergeDuplicates")) options.mergeDuplicates = jsTruthy(m);
  options.imageFileName = "spritesheet.png";
  if (const Json* n = jsonMember(params, "imageFileName"); n != nullptr && n->is_string())
    options.imageFileName = n->get<std::string>();
  options.appVersion = std::string(kAppVersion);
  return options;
}

// Base64 spends 4 characters on 3 bytes, so this admits a PNG of about 1,125,000 bytes.
constexpr std::size_t kMaxSheetBase64 = 1'500'000;

Json exportSpriteSheetMethod(const Call& call) {
  const Target target = resolveTargetEditor(call);
  // The renderer gets its own document value with the variant applied, so the editor's document is
  // not touched by the export.
  const Document shown = documentWithVariant(target.level->doc());
  const SpriteSheet sheet = renderSpriteSheet(shown, sheetOptionsFrom(call.params));
  // A renderer error is reported ahead of the hint about missing frames, which would hide the real
  // cause.
  if (!sheet.error.empty()) refuse(sheet.error);
  if (sheet.cells == 0) refuse("no frames to export (check frameIds against quv_describe)");
  std::string png = pngBase64(sheet.rgba, static_cast<int>(sheet.width), static_cast<int>(sheet.height));
  // The length is known only after encoding, so an oversized sheet is rendered in full before it
  // is refused.
  if (png.size() > kMaxSheetBase64)
    refuse("sheet too large to return (" + std::to_string(sheet.width) + "x" +
           std::to_string(sheet.height) + ", " + std::to_string(png.size()) +
           " base64 chars). Lower `scale`, export one tag via frameIds, or use the GUI (File > "
           "Export Sprite Sheet).");
  Json skipped = Json::array();
  for (const std::string& s : sheet.skippedSlices) skipped.push_back(s);
  return Json{{"png", std::move(png)},   {"json", sheet.json},       {"width", sheet.width},
              {"height", sheet.height},  {"columns", sheet.columns}, {"rows", sheet.rows},
              {"cells", sheet.cells},    {"frames", sheet.frames},   {"skippedSlices", skipped}};
}

// ---- describe and style --------------------------------------------------------------

void selectionOut(JsonOut& o, const SelectionMask& s) {
  o.beginObject();
  o.field("count", s.points.size());
  o.field("bounds", Json{{"x", s.bounds.x}, {"y", s.bounds.y}, {"w", s.bounds.w}, {"h", s.bounds.h}});
  // Points are written one by one, so no second list of them is built; the first `end` after the
  // loop closes the array and the next one the object.
  o.key("points");
  o.beginArray();
  for (const PixelPoint& p : s.points) {
    o.beginObject();
    o.field("x", p.x).field("y", p.y);
    o.end();
  }
  o.end();
  o.end();
}

Json referenceJson(const ReferenceSummary& r) {
  const PlacedImage& p = r.placed;
  return Json{{"name", r.name},
              {"imageWidth", r.imageWidth},
              {"imageHeight", r.imageHeight},
              {"placed", Json{{"x", p.x}, {"y", p.y}, {"scale", p.scale}, {"opacity", p.opacity},
                              {"above", p.above}, {"desaturate", p.desaturate},
                              {"visible", p.visible}}}};
}

Json tabJson(const DescribeTab& t) {
  // `path` is present for every tab and null for one without a file, so readers need not test for
  // the member.
  return Json{{"id", t.id}, {"title", t.title}, {"active", t.active},
              {"path", t.path ? Json(*t.path) : Json(nullptr)}, {"dirty", t.dirty}};
}

// The context tab: the one named by documentId, else the active one.
const DescribeTab* contextTab(const DescribeContext& context, const Json* documentId) {
  for (const DescribeTab& t : context.tabs) {
    // A given id that is not a string matches no tab; it does not fall back to the active one.
    const bool match = documentId != nullptr ? documentId->is_string() && *documentId == t.id
                                             : t.active;
    if (match) return &t;
  }
  return nullptr;
}

std::optional<std::string> styleAnchor(const std::optional<DescribeContext>& context,
                                       const DescribeTab* tab) {
  if (!context) return std::nullopt;
  // A tab without a path gives no anchor. The context's own path is used only when no tab was
  // found, so one document never gets another's style.
  if (tab != nullptr) return tab->path;
  return context->documentPath;
}

std::string folderOf(const std::string& path) {
  // Both separators count: "art/guide.md" gives "art", and a bare file name gives an empty folder.
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

Json stringList(const std::vector<std::string>& items) {
  Json list = Json::array();
  for (const std::string& s : items) list.push_back(s);
  return list;
}

std::optional<Json> styleSummary(const BridgeServices& services, const std::string& anchor) {
  if (!services.findStyleFiles) return std::nullopt;
  const std::vector<StyleFile> files = services.findStyleFiles(anchor);
  if (files.empty()) return std::nullopt;
  std::vector<StyleGuide> parsed;
  bool anyBody = false;
  for (const StyleFile& file : files) {
    StyleGuide rules = parseStyleGuide(file.text);
    const std::string folder = folderOf(file.path);
    // Entries are relative to the file that lists them, so they are resolved before the merge,
    // where that origin is lost. In a guide in "/p/art", "ref/a.png" becomes "/p/art/ref/a.png";
    // an entry starting with '/' stays.
    for (auto* list : {&rules.canon, &rules.templates})
      for (std::string& entry : *list)
        if (entry.rfind('/', 0) != 0) entry = folder + "/" + entry;
    anyBody = anyBody || rules.hasBody;
    parsed.push_back(std::move(rules));
  }
  // The guides are handed over in the order the finder returned them, which has to be nearest
  // first for the nearest one to win.
  const MergedStyleGuide merged = mergeStyleGuides(parsed);
  Json paths = Json::array();
  for (const StyleFile& f : files) paths.push_back(f.path);
  Json style{{"paths", std::move(paths)},
             {"rules", merged.rules ? *merged.rules : Json(nullptr)},
             {"canon", stringList(merged.canon)},
             {"templates", stringList(merged.templates)}};
  // One guide with text beyond its rules is enough for the note.
  if (anyBody)
    style["note"] =
        "Structured rules only (merged, nearest file wins) — read the files at `paths` "
        "nearest-first (with your own file-read tool, or via quv_read_style when you have none) "
        "for the full style guide (natural-language rules and their rationale) before drawing "
        "new art in this project.";
  return style;
}

// The description and what the window adds to it, written once for both deliveries.
void describeOut(JsonOut& o, const Call& call) {
  const Target target = resolveTargetEditor(call);
  const Document& doc = target.level->doc();
  o.beginObject();
  writeDocumentMembers(o, doc);
  if (target.active && call.host.getActive) {
    const ActiveIds ids = call.host.getActive();
    o.field("activeLayerId", ids.layerId).field("activeFrameId", ids.frameId);
  } else {
    // For a background tab the first layer and frame stand in for the active ones, and an empty
    // string stands for a document without any.
    o.field("activeLayerId", doc.layers.empty() ? std::string() : doc.layers.front()->id);
    o.field("activeFrameId", doc.frames.empty() ? std::string() : doc.frames.front()->id);
  }
  std::optional<SelectionMask> selection;
  if (target.active && call.host.getSelection) selection = call.host.getSelection();
  o.key("selection");
  if (selection) selectionOut(o, *selection);
  else o.put(nullptr);
  o.key("brushes");
  o.beginArray();
  if (call.host.getCustomBrushes)
    for (const CustomBrush& b : call.host.getCustomBrushes())
      o.put(Json{{"id", b.id}, {"name", b.name}, {"w", b.w}, {"h", b.h}});
  o.end();
  const StoredColors colors = call.host.getColors ? call.host.getColors() : StoredColors{};
  o.field("activeColor", Json{{"fg", colors.fg}, {"bg", colors.bg}});

  const std::optional<DescribeContext> context =
      call.host.getDescribeContext ? call.host.getDescribeContext() : std::nullopt;
  const DescribeTab* tab = context ? contextTab(*context, call.param("documentId")) : nullptr;
  if (context) {
    o.field("document",
            tab != nullptr
                ? Json{{"path", tab->path ? Json(*tab->path) : Json(nullptr)}, {"dirty", tab->dirty}}
                : Json{{"path", context->documentPath ? Json(*context->documentPath) : Json(nullptr)},
                       {"dirty", context->documentDirty}});
    if (tab != nullptr) o.field("documentId", tab->id);
    o.key("tabs");
    o.beginArray();
    for (const DescribeTab& t : context->tabs) o.put(tabJson(t));
    o.end();
    // The reference belongs to the window's view of the active tab, so any other target gets null
    // even when one is loaded.
    o.field("reference", target.active && context->reference ? referenceJson(*context->reference) : Json(nullptr));
  }
  if (const auto anchor = styleAnchor(context, tab)) {
    // The summary is finished before anything is written, so a failure in it cannot leave a
    // half-written `style` member in the output.
    std::optional<Json> style;
    try {
      style = styleSummary(call.services, *anchor);
    } catch (const std::exception&) {
      // A style guide that cannot be read leaves the description without it.
    }
    if (style) o.field("style", *style);
  }
  o.end();
}

Json describeMethod(const Call& call) {
  // This form builds a Json value for callers that need the answer as data; the members come from
  // the same writer as the text form.
  JsonValueOut o;
  describeOut(o, call);
  return o.take();
}

// The same answer as JSON text, for the tool whose answer leaves as text anyway.
std::string describeText(const Call& call) {
  std::string text;
  JsonTextOut o(text);
  describeOut(o, call);
  return text;
}

std::string styleText(const std::vector<StyleFile>& files, const Json* path) {
  // Having no style is an ordinary answer and no refusal, even when a `path` was asked for.
  if (files.empty())
    return "No style defined: this document has no VEVURORU.md in its folder or its ancestors "
           "(quv_describe carries no style field for it).";
  if (path != nullptr) {
    // The path must equal a listed one character for character. It is only compared, never opened,
    // so no other file can be read this way.
    for (const StyleFile& f : files)
      if (path->is_string() && *path == f.path) return "=== " + f.path + " ===\n" + f.text;
    std::string listed;
    for (const StyleFile& f : files) listed += (listed.empty() ? "" : ", ") + f.path;
    refuse("not a style file of this document: " + jsPlainText(path) +
           " — quv_read_style reads only the files listed in quv_describe.style.paths "
           "(nearest-first: " + listed + ")");
  }
  std::string text;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) text += "\n\n";
    // The first file is marked as the nearest, and a blank line separates each file from the one
    // before.
    text += "=== " + files[i].path + (i == 0 ? " (nearest — wins on conflicts)" : "") + " ===\n" +
            files[i].text;
  }
  return text;
}

Json readStyleMethod(const Call& call) {
  // Called only for its refusal: an unknown `documentId` must fail here, or it would read as a
  // document without style.
  resolveTargetEditor(call);
  const std::optional<DescribeContext> context =
      call.host.getDescribeContext ? call.host.getDescribeContext() : std::nullopt;
  const DescribeTab* tab = context ? contextTab(*context, call.param("documentId")) : nullptr;
  std::vector<StyleFile> files;
  // Without an anchor or a finder the list stays empty and the text says that no style is defined.
  // Unlike in the description, a failing finder ends this request.
  if (const auto anchor = styleAnchor(context, tab); anchor && call.services.findStyleFiles)
    files = call.services.findStyleFiles(*anchor);
  return styleText(files, call.param("path"));
}

// ---- reference -----------------------------------------------------------------------

Json getReferenceMethod(const Call& call) {
  if (!resolveTargetEditor(call).active)
    refuse("the reference underlay is view state of the ACTIVE document — omit documentId or "
           "ask the user to focus that tab");
  double maxPx = 1024;
  if (const Json* given = call.param("maxPx"); given != nullptr && !given->is_null()) {
    // The integer test comes first, so `get<double>` is reached only for numbers; 64 and 2048
    // themselves are allowed.
    if (!jsIsInteger(*given) || given->get<double>() < 64 || given->get<double>() > 2048)
      refuse("maxPx must be an integer in 64..2048, got: " + jsPlainText(given));
    maxPx = given->get<double>();
  }
  if (!call.host.getReference) refuse("reference read unavailable in this build");
  std::optional<Json> image = call.host.getReference(maxPx);
  if (!image)
    refuse("no reference underlay on the active document — quv_describe.reference tells you "
           "when one exists; place one with quv_set_reference, or the user can lay an image "
           "from a reference window");
  return *image;
}

Json setReferenceMethod(const Call& call) {
  if (!call.host.setReference) refuse("reference placement unavailable in this build");
  return call.host.setReference(call.params);
}

// ---- files ---------------------------------------------------------------------------

constexpr const char* kNoFileAccess = "file access unavailable in this build";

// The document host's member, or a refusal when the build has none.
template <class Member>
const Member& fileAccess(const Call& call, Member DocumentHost::*member) {
  DocumentHost* docs = call.host.getHost ? call.host.getHost() : nullptr;
  // Covers both a build without a document host and a host that leaves this one function unset.
  if (docs == nullptr || !(docs->*member)) refuse(kNoFileAccess);
  // Returns a reference into the host, so the function is not copied and must be used while the
  // host lives.
  return docs->*member;
}

std::optional<Json> documentIdParam(const Call& call) {
  const Json* id = call.param("documentId");
  // Keeps an explicit null apart from an absent id, so the host can tell them apart as
  // `resolveTargetEditor` does.
  return id != nullptr ? std::optional<Json>(*id) : std::nullopt;
}

Json openDocumentMethod(const Call& call) {
  const auto& open = fileAccess(call, &DocumentHost::openDocument);
  const Json* path = call.param("path");
  // A missing path is passed on as null, which leaves the answer for it to the host.
  return open(path != nullptr ? *path : Json());
}

Json saveDocumentMethod(const Call& call) {
  const auto& save = fileAccess(call, &DocumentHost::saveDocument);
  const Target target = resolveTargetEditor(call);
  // Stays empty when there is no touches table or no agent has changed this document; otherwise it
  // is the revision from before the agent's first change, looked up by the root editor.
  std::optional<std::int64_t> touch;
  if (call.services.touches != nullptr)
    touch = agentTouchRevision(*call.services.touches, *target.history);
  return save(documentIdParam(call), touch);
}

Json exportFileMethod(const Call& call) {
  return fileAccess(call, &DocumentHost::exportFile)(documentIdParam(call), call.params);
}

// ---- the table -----------------------------------------------------------------------

struct Method {
  std::string_view name;
  Json (*run)(const Call&);
  // The same answer as JSON text, written without the value, for a tool's text answer.
  std::string (*text)(const Call&) = nullptr;
};

// Declared ahead because of a cycle: `callToolMethod` looks methods up in the table, and the table
// holds `callToolMethod`.
const Method* findMethod(std::string_view name);

Json listToolsMethod(const Call&) { return mcpTools(); }

Json callToolMethod(const Call& call) {
  const Json* name = call.param("name");
  const Json* args = call.param("args");
  // A tool called without arguments, or with null, gets an empty object, so the tools can look up
  // members without a special case.
  const Json given = args != nullptr && !args->is_null() ? *args : Json::object();
  return dispatchTool(jsPlainText(name), given, [&](const std::string& method, const Json& p) {
    // A text answer passes through the tool's text block as it is.
    if (const Method* m = findMethod(method); m != nullptr && m->text != nullptr && p.is_object())
      return Json(m->text(Call{call.host, call.services, p}));
    // Everything else runs as an ordinary request with the same host and services, so a tool meets
    // the same checks as a direct call.
    return handleBridgeMethod(call.host, call.services, method, p);
  });
}


// Rows that leave out the third member have a null `text` and answer with a value only. Names must
// be unique, since the first match wins.
const Method kMethods[] = {
    {"describe", describeMethod, describeText},
    {"readStyle", readStyleMethod},
    {"applyOp", applyOpMethod},
    {"applyOps", applyOpsMethod},
    {"readPixels", readPixelsMethod},
    {"screenshot", screenshotMethod},
    {"exportSpriteSheet", exportSpriteSheetMethod},
    {"undo", [](const Call& c) { return historyStep(c, true); }},
    {"redo", [](const Call& c) { return historyStep(c, false); }},
    {"openDocument", openDocumentMethod},
    {"saveDocument", saveDocumentMethod},
    {"exportFile", exportFileMethod},
    {"getReference", getReferenceMethod},
    {"setReference", setReferenceMethod},
    {"listTools", listToolsMethod},
    {"callTool", callToolMethod},
};

const Method* findMethod(std::string_view name) {
  for (const Method& m : kMethods)
    if (m.name == name) return &m;
  return nullptr;
}

}  // namespace

Json handleBridgeMethod(const BridgeHost& host, const BridgeServices& services,
                        const std::string& method, const Json& params) {
  // A named local, because `Call` keeps a reference to its parameters and a temporary would be
  // gone before the method runs.
  const Json none = Json::object();
  const Call call{host, services, params.is_null() ? none : params};
  // `refuse` does not return, so the function needs no value after it for an unknown method.
  if (const Method* m = findMethod(method)) return m->run(call);
  refuse("unknown method: " + method);
}

}  // namespace dad
