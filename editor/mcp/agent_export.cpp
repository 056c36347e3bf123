// The export tool's files beside the document: the planner form (a saved recipe, or an
// ad-hoc one for split, template, dir and psd), or one of the direct kinds. Direct
// outputs are written one by one; the planner form refuses a collision before writing.
#include <cmath>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/formats/export/export_recipe.h"
#include "editor/core/render/region_render.h"
#include "editor/core/values/app_version.h"
#include "editor/core/values/file_naming.h"
#include "editor/core/values/js_value.h"
#include "editor/core/values/json_text.h"
#include "editor/formats/export/export_encoder.h"
#include "editor/formats/export/autotile_sheet.h"
#include "editor/formats/export/export_kinds.h"
#include "editor/formats/export/export_plan.h"
#include "editor/formats/export/gif_writer.h"
#include "editor/formats/export/png_codec.h"
#include "editor/formats/export/sprite_sheet.h"
#include "editor/formats/export/tileset_files.h"
#include "editor/mcp/document_host.h"
#include "editor/state/files/export_files.h"

namespace dad {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Throws instead of returning, so a helper at any depth can end the export. Files already written
// by then stay where they are, since nothing here removes them.
[[noreturn]] void refuseExport(const std::string& message) { throw std::runtime_error(message); }

template <class T>
T exportOrRefuse(Result<T> result) {
  // The failure text goes out unchanged as the exception's message. The result was taken by value,
  // so its content can be moved out below.
  if (!result) refuseExport(result.error());
  return std::move(*result);
}

// A member that is there and not null.
const Json* given(const Json& params, const char* key) {
  // Callers that use `jsonMember` directly tell an explicit null from an absent member; callers of
  // this helper treat the two alike.
  const Json* v = jsonMember(params, key);
  return v && !v->is_null() ? v : nullptr;
}

std::optional<std::string> givenText(const Json& params, const char* key) {
  // A value of another type reads as absent, so a numeric `tagName` gives nothing here and causes
  // no refusal.
  const Json* v = given(params, key);
  if (v && v->is_string()) return v->get<std::string>();
  return std::nullopt;
}

bool exportEndsWith(std::string_view text, std::string_view suffix) {
  // The length test must come first: the sizes are unsigned, and a text shorter than the suffix
  // would wrap the subtraction.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string lastSegment(const std::string& path) {
  // Only '/' separates segments: "out/hero.png" gives "hero.png", and a path without a slash comes
  // back whole.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withExtension(const std::string& pngPath, const char* ext) {
  // The path must end in ".png", because four characters are cut without looking at them.
  // `sheetTarget` has checked this for the callers here: "sheets/a.png" with ".json" becomes
  // "sheets/a.json".
  return pngPath.substr(0, pngPath.size() - 4) + ext;
}

std::string joined(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  // The separator is added once some text has been collected, so {"a", "b"} with ", " gives "a, b"
  // and an empty list gives an empty string.
  for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
  return out;
}

// Copies the characters one for one: no terminator or byte order mark is added and line ends stay
// as they are.
Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The one way to disk for both export forms. It refers to the caller's path and invoke function,
// so it must not outlive the `exportAgentFiles` call, and it gathers the command's answers in the
// order the files were written.
struct Writer {
  const std::string& docPath;
  const InvokeCommand& invoke;
  Json written = Json::array();

  // Only the refusal matters, and the resolved target is dropped. It takes Json so that a `to` of
  // the wrong type can be passed on as it came.
  void check(const Json& rel) const { exportOrRefuse(resolveExportTarget(docPath, rel)); }

  void write(const std::string& rel, Bytes bytes) {
    // Checked again even where the caller has done so, because default names, planned paths and
    // sequence files reach the writer without an earlier check.
    check(rel);
    if (!invoke) refuseExport("agent_write_file is not available outside the desktop shell");
    // The bytes travel as a binary Json value, not as an array of numbers, and are moved in, so
    // large images are not copied here.
    CommandReply reply =
        invoke("agent_write_file", Json{{"docPath", docPath}, {"rel", rel}, {"bytes", Json::binary(std::move(bytes))}});
    // A failed command ends the export before anything is added to `written`, so that list holds
    // successful writes only.
    if (!reply.ok) refuseExport(reply.error);
    written.push_back(std::move(reply.value));
  }
};

// ---- the planner form ------------------------------------------------------------------


std::string recipeNames(const Document& doc) {
  // A document without a recipe list and one with an empty list both answer "none", which keeps
  // the refusal below readable.
  std::vector<std::string> names;
  if (doc.exports)
    for (const ExportRecipe& r : *doc.exports) names.push_back(r.name);
  return names.empty() ? "none" : joined(names, ", ");
}

ExportRecipe savedRecipe(const Document& doc, const Json& name) {
  // The type is tested first because `get<std::string>` throws its own error on other types. A
  // `recipe` that is null also ends here, as the planner form is chosen by the member's presence.
  if (!name.is_string()) refuseExport("recipe must be the name of a saved recipe (see quv_describe.exports)");
  const ExportRecipe* recipe = findRecipe(doc, name.get<std::string>());
  if (!recipe)
    refuseExport("unknown recipe: " + name.get<std::string>() + " (saved recipes: " + recipeNames(doc) +
           " \u2014 see quv_describe.exports)");
  return *recipe;
}

ExportRecipe adhocRecipe(const Json& params) {
  // Presence alone refuses, even with a null value, so a caller mixing the two forms is told so
  // and its `to` is not silently ignored.
  if (jsonMember(params, "to"))
    refuseExport("split/template/psd exports take 'dir' (a folder) + 'template' (a file-name pattern), not 'to'");
  if (jsonMember(params, "frameIds"))
    refuseExport("split/template/psd exports pick frames by tagName (or split:\"tags\"; psd always writes every frame); "
           "drop frameIds");
  // Refuses only a kind that the export table knows and the recipe table does not. A wholly
  // unknown kind goes on to `normalizeRecipe`.
  const std::optional<std::string> kind = givenText(params, "kind");
  if (kind && findExportKind(*kind) && !findRecipeKind(*kind))
    refuseExport(*kind + " has no split/template form \u2014 call it without those parameters");
  Json recipe{{"name", "adhoc"}};
  // The recipe's field is on the left and the tool's parameter on the right. They differ only for
  // the tag, which the tool calls `tagName`.
  static const std::pair<const char*, const char*> fields[] = {
      {"kind", "kind"},   {"tag", "tagName"},   {"split", "split"},         {"scale", "scale"},
      {"template", "template"}, {"dir", "dir"}, {"sheet", "sheet"},         {"writeJson", "writeJson"},
      {"psdFrames", "psdFrames"}, {"parts", "parts"}};
  // An absent parameter leaves its field out of the recipe altogether, while a null one is copied
  // as null for `normalizeRecipe` to deal with.
  for (const auto& [field, param] : fields)
    if (const Json* v = jsonMember(params, param)) recipe[field] = *v;
  return exportOrRefuse(normalizeRecipe(recipe));
}

Json exportPlanned(const Document& doc, const std::string& stem, const Json& params, Writer& out) {
  // A named recipe wins outright: `split`, `template`, `dir` and the other ad-hoc parameters are
  // not read when `recipe` is there.
  const Json* name = jsonMember(params, "recipe");
  const ExportRecipe recipe = name ? savedRecipe(doc, *name) : adhocRecipe(params);
  ExportPlan plan = planRecipe(doc, recipe, {stem, std::string(kAppVersion)});
  // Both refusals come before the first render, so a plan that collides or is empty writes no
  // file.
  if (plan.collision) refuseExport("refused: " + joined(plan.warnings, "; "));
  if (plan.entries.empty())
    refuseExport("nothing to export" + (plan.warnings.empty() ? "" : " (" + joined(plan.warnings, "; ") + ")"));
  // Each entry is rendered, encoded and written before the next one starts, so one output is
  // worked on at a time. A failure at the third entry leaves the first two files written.
  for (ExportEntry& entry : plan.entries) {
    if (!entry.render) refuseExport("the export has no renderer");
    RenderedOutput output = exportOrRefuse(entry.render());
    out.write(entry.path, exportOrRefuse(encodeExportEntry(std::move(output))));
  }
  // Built after the loop, because `out.written` is filled by the writes.
  Json result{{"written", out.written}, {"units", plan.units}};
  if (!plan.warnings.empty()) result["warnings"] = plan.warnings;
  return result;
}

// ---- the direct form -------------------------------------------------------------------

struct Direct {
  const Document& doc;
  const std::string& stem;
  const Json& params;
  int scale = 1;
  // Nothing means that no choice was made and every frame counts; an empty list is a choice of no
  // frames.
  std::optional<std::vector<std::string>> frameIds;
  Writer& out;
};

std::string target(const Direct& d, const std::string& fallback) {
  const Json* to = given(d.params, "to");
  // A `to` that is there but not a string becomes empty text, which then fails the caller's
  // extension test.
  return to ? (to->is_string() ? to->get<std::string>() : std::string()) : fallback;
}

// A png or gif target carries its kind's extension, so no export takes the name of a
// document or of any other file.
std::string kindTarget(const Direct& d, const std::string& fallback, const char* kind) {
  // The raw value is checked first, so a bad target is refused as a path before its extension is
  // looked at. The default name is checked later, by the writer.
  if (const Json* to = given(d.params, "to")) d.out.check(*to);
  const std::string rel = target(d, fallback);
  const std::string ext = std::string(".") + kind;
  // The comparison is case-sensitive: "hero.png" passes for png and "hero.PNG" is refused.
  if (!exportEndsWith(rel, ext)) refuseExport(std::string(kind) + " 'to' must end in " + ext + ": " + rel);
  return rel;
}

bool isFrame(const Document& doc, const std::string& id) {
  for (const FrameP& f : doc.frames)
    if (f->id == id) return true;
  return false;
}

std::optional<std::vector<std::string>> checkedFrameIds(const Document& doc, const Json& params) {
  // Nothing is returned for an absent or null list. Otherwise the order and any repeats are kept
  // as the caller gave them.
  const Json* ids = given(params, "frameIds");
  if (!ids) return std::nullopt;
  if (!ids->is_array()) refuseExport("frameIds must be an array of frame ids");
  std::vector<std::string> out;
  for (const Json& id : *ids) {
    // The type test guards the `get` beside it, and the first bad id refuses the whole list.
    if (!id.is_string() || !isFrame(doc, id.get<std::string>())) refuseExport("unknown frame: " + jsPlainText(&id));
    out.push_back(id.get<std::string>());
  }
  return out;
}

bool writesJson(const Json& params) {
  const Json* v = jsonMember(params, "writeJson");
  // Only a literal false turns the JSON off; absent, null, 0 and the text "false" all leave it on.
  return !(v && *v == false);
}

void writeFrame(Direct& d, const std::string& frameId, const std::string& rel) {
  RenderedImage image = renderFrame(d.doc, frameId, d.scale);
  d.out.write(rel, exportOrRefuse(encodePng(image.rgba, image.width, image.height)));
}

Json exportPng(Direct& d) {
  const Json* frame = given(d.params, "frameId");
  // The frame asked for, else the document's first. With no frames at all the id stays null and
  // the next line refuses it.
  const Json id = frame ? *frame : d.doc.frames.empty() ? Json() : Json(d.doc.frames.front()->id);
  if (!id.is_string() || !isFrame(d.doc, id.get<std::string>())) refuseExport("unknown frame: " + jsPlainText(frame ? &id : nullptr));
  // `kindTarget` runs as an argument, so a bad target is refused before the frame is rendered.
  writeFrame(d, id.get<std::string>(), kindTarget(d, d.stem + ".png", "png"));
  return Json::object();
}

Json exportGif(Direct& d) {
  // The target is settled first, so a bad `to` costs no encoding.
  const std::string rel = kindTarget(d, gifFileName(d.stem, givenText(d.params, "tagName")), "gif");
  GifOptions options;
  options.scale = d.scale;
  options.frameIds = d.frameIds;
  std::set<std::string> chosen;
  if (d.frameIds) chosen.insert(d.frameIds->begin(), d.frameIds->end());
  int frames = 0;
  // Counted over the document's frames, not over the list, so repeats count once: frames a, b, c
  // with the ids c, c, a give 2.
  for (const FrameP& f : d.doc.frames) frames += !d.frameIds || chosen.count(f->id);
  d.out.write(rel, exportOrRefuse(encodeDocumentGif(d.doc, options)));
  return Json{{"frames", frames}};
}

Json exportSequence(Direct& d) {
  // Here `to` names a folder, not a file, so there is no extension to test. An empty or absent one
  // puts the files directly beside the document.
  const Json* to = given(d.params, "to");
  if (to && !to->is_string()) d.out.check(*to);
  const std::string folder = to ? to->get<std::string>() : "";
  SequenceNameOptions naming{d.frameIds, d.stem, givenText(d.params, "tagName")};
  // Frames are rendered and written one at a time: folder "out" and file name "a.png" make
  // "out/a.png". The writer checks each path just before its write.
  for (const SequenceFileName& file : sequenceFileNames(d.doc, naming))
    writeFrame(d, file.frameId, folder.empty() ? file.filename : folder + "/" + file.filename);
  return Json::object();
}

// The PNG target of a sheet: ends in ".png" and passes the target check before rendering.
std::string sheetTarget(Direct& d, const std::string& fallback, const char* kind) {
  const Json* to = given(d.params, "to");
  const std::string rel = to ? (to->is_string() ? to->get<std::string>() : std::string()) : fallback;
  if (!exportEndsWith(rel, ".png")) refuseExport(std::string(kind) + " 'to' must end in .png (the JSON lands beside it)");
  d.out.check(rel);
  return rel;
}

SheetWrap wrapFrom(const Json* v) {
  SheetWrap wrap;
  if (!v || !v->is_object()) return wrap;
  if (const Json* kind = jsonMember(*v, "kind"); kind && kind->is_string()) wrap.kind = kind->get<std::string>();
  // Fractions round down before the conversion, so 3.7 columns become 3. A value that is not a
  // number leaves the member as it was.
  if (const Json* n = jsonMember(*v, "columns"); n && n->is_number()) wrap.columns = toIntChecked(std::floor(n->get<double>()));
  if (const Json* n = jsonMember(*v, "maxWidth"); n && n->is_number()) wrap.maxWidth = toIntChecked(std::floor(n->get<double>()));
  return wrap;
}

// The members of `sheet` over the renderer's defaults; values of the wrong shape keep
// the default.
SpriteSheetOptions sheetOptionsFrom(const Json* sheet) {
  SpriteSheetOptions options;
  if (!sheet || !sheet->is_object()) return options;
  // Only these three names are taken over, so a misspelt layout falls back to the default without
  // a refusal.
  if (const Json* v = jsonMember(*sheet, "layout"); v && (*v == "rows" || *v == "hstrip" || *v == "vstrip"))
    options.layout = v->get<std::string>();
  options.wrap = wrapFrom(jsonMember(*sheet, "wrap"));
  // A number that `toIntChecked` cannot turn into an int becomes 0, whereas a value that is no
  // number keeps the default.
  if (const Json* v = jsonMember(*sheet, "spacing"); v && v->is_number())
    options.spacing = toIntChecked(std::floor(v->get<double>())).value_or(0);
  options.mergeDuplicates = jsTruthy(jsonMember(*sheet, "mergeDuplicates"));
  if (const Json* v = jsonMember(*sheet, "listType"); v && *v == "array") options.listType = "array";
  return options;
}

Json exportSpritesheet(Direct& d) {
  // The target comes first because the sheet's JSON names its image, and that name is the last
  // segment of this path.
  const std::string rel = sheetTarget(d, d.stem + ".png", "spritesheet");
  SpriteSheetOptions options = sheetOptionsFrom(jsonMember(d.params, "sheet"));
  options.frameIds = d.frameIds;
  options.scale = d.scale;
  options.imageFileName = lastSegment(rel);
  options.appVersion = std::string(kAppVersion);
  const SpriteSheet sheet = renderSpriteSheet(d.doc, options);
  // Tested before `sheet.error`, so a render without cells always gives the hint about `frameIds`,
  // even if it carries an error too.
  if (sheet.cells == 0) refuseExport("no frames to export (check frameIds against quv_describe)");
  if (!sheet.error.empty()) refuseExport(sheet.error);
  d.out.write(rel, exportOrRefuse(encodePng(sheet.rgba, static_cast<int>(sheet.width), static_cast<int>(sheet.height))));
  if (writesJson(d.params)) d.out.write(withExtension(rel, ".json"), textBytes(spriteSheetJsonText(sheet)));
  return Json{{"width", sheet.width}, {"height", sheet.height}, {"frames", sheet.frames}};
}

// A slice by id, then by name; anything else is handed on as an id for the renderer to refuse.
AutotileSource autotileSource(const Document& doc, const Json& params) {
  const Json* source = given(params, "source");
  if (!source || *source == "document") return {};
  const std::string value = source->is_string() ? source->get<std::string>() : jsPlainText(source);
  // Two passes let an id win over a name whatever the slice order: for "s2", a slice with that id
  // is chosen even if an earlier slice is named "s2".
  for (const Slice& s : doc.slices)
    if (s.id == value) return {"slice", s.id};
  for (const Slice& s : doc.slices)
    if (s.name == value) return {"slice", s.id};
  return {"slice", value};
}

Json exportAutotile(Direct& d) {
  const std::string rel = sheetTarget(d, d.stem + "-autotile.png", "autotile");
  AutotileOptions options;
  options.source = autotileSource(d.doc, d.params);
  if (const Json* spacing = given(d.params, "spacing")) {
    // The check must precede the cast, which would otherwise cut a fraction to an int without a
    // word.
    if (!isSheetSpacing(*spacing)) refuseExport("spacing must be one of 0, 1, 2");
    options.spacing = static_cast<int>(spacing->get<double>());
  }
  options.frameId = givenText(d.params, "frameId");
  options.scale = d.scale;
  options.imageFileName = lastSegment(rel);
  options.appVersion = std::string(kAppVersion);
  AutotileSheetResult rendered = renderAutotileSheet(d.doc, options);
  if (!rendered.sheet) refuseExport(rendered.error);
  const AutotileSheet& sheet = *rendered.sheet;
  d.out.write(rel, exportOrRefuse(encodePng(sheet.rgba, sheet.width, sheet.height)));
  if (writesJson(d.params)) d.out.write(withExtension(rel, ".json"), textBytes(jsonTextPretty(sheet.json)));
  // An empty terrain name counts as none, and the document's stem takes its place.
  const std::optional<std::string> terrain = givenText(d.params, "terrainName");
  const TilesetInputs inputs{lastSegment(rel), terrain && !terrain->empty() ? *terrain : d.stem,
                             dominantColorHex(sheet, d.doc.palette->colors)};
  // Only a literal true asks for the extra files. They follow the PNG and the JSON, so a refusal
  // while building one leaves those two written.
  if (jsonMember(d.params, "godot") && *jsonMember(d.params, "godot") == true)
    d.out.write(withExtension(rel, ".tres"), textBytes(exportOrRefuse(godotTileSet(sheet.json, inputs))));
  if (jsonMember(d.params, "tiled") && *jsonMember(d.params, "tiled") == true)
    d.out.write(withExtension(rel, ".tsx"), textBytes(exportOrRefuse(tiledTileset(sheet.json, inputs))));
  // Each step tolerates a missing member, so sheet JSON without meta.autotile.tiles reports 0
  // tiles.
  const Json* tiles = jsonMember(sheet.json, "meta");
  tiles = tiles ? jsonMember(*tiles, "autotile") : nullptr;
  tiles = tiles ? jsonMember(*tiles, "tiles") : nullptr;
  return Json{{"width", sheet.width}, {"height", sheet.height}, {"tile", sheet.tile},
              {"tiles", tiles && tiles->is_array() ? tiles->size() : 0}};
}

using DirectExport = Json (*)(Direct&);

// The kinds the tool writes from its own parameters (to, frameId, frameIds); each is a
// row of the export kinds' table.
const std::pair<const char*, DirectExport> kDirectKinds[] = {
    {"png", exportPng},
    {"gif", exportGif},
    {"sequence", exportSequence},
    {"spritesheet", exportSpritesheet},
    {"autotile", exportAutotile},
};

DirectExport directWriter(const Json* kind) {
  // A missing kind, or one that is not a string, matches no row and gives null.
  for (const auto& [name, fn] : kDirectKinds)
    if (kind && *kind == name) return fn;
  return nullptr;
}

// A kind without a writer of its own here is planned like a recipe.
bool takesPlannerForm(const Json& params) {
  // The member's presence decides, whatever its value, so `template` set to null still selects the
  // planner form.
  for (const char* key : {"recipe", "split", "template", "dir"})
    if (jsonMember(params, key)) return true;
  const Json* kind = jsonMember(params, "kind");
  // A kind missing from the export table is not planned: it goes to `exportDirect`, whose refusal
  // lists the valid names.
  return kind && kind->is_string() && findExportKind(kind->get_ref<const std::string&>()) && !directWriter(kind);
}

Json exportDirect(const Document& doc, const std::string& stem, const Json& params, Writer& out) {
  const Json* kind = jsonMember(params, "kind");
  const DirectExport run = directWriter(kind);
  if (!run) refuseExport("unknown kind: " + jsPlainText(kind) + " (expected " + exportKindNames(" | ", false) + ")");
  Direct d{doc, stem, params, 1, std::nullopt, out};
  if (const Json* scale = given(params, "scale")) {
    if (!isExportScale(*scale)) refuseExport("scale must be one of 1, 2, 4, 8");
    d.scale = static_cast<int>(scale->get<double>());
  }
  // Checked for each direct kind, so an unknown id is refused even for png and autotile, which do
  // not use the list.
  d.frameIds = checkedFrameIds(doc, params);
  // Must run before the result is built, because running the kind is what fills `out.written`.
  Json extra = run(d);
  Json result{{"written", out.written}};
  for (auto& [key, value] : extra.items()) result[key] = value;
  return result;
}

}  // namespace

Json exportAgentFiles(const Document& doc, const std::string& docPath, const Json& params,
                      const InvokeCommand& invoke) {
  // One writer serves whichever form runs; `docPath` and `invoke` belong to the caller and stay
  // valid for the whole call.
  Writer out{docPath, invoke};
  const std::string stem = documentStem(docPath);
  return takesPlannerForm(params) ? exportPlanned(doc, stem, params, out) : exportDirect(doc, stem, params, out);
}

}  // namespace dad
