/*
 * Builds the JSON list of tools that agents are offered, with behaviour hints, prose manuals and
 * argument schemas. Small schema helpers return Json fragments, toolEntry joins them with a name
 * and hints, and buildTools appends the finished entries in the order they will be listed.
 * mcpTools runs buildTools on first use and keeps the result in a function-local static, so
 * findMcpTool can hand out pointers into it. The prose goes to agents as written, which makes an
 * edit to a string here a change of behaviour. A tool added here also needs a route in kRoutes
 * before dispatchTool will run it.
 */
#include "editor/mcp/tool_catalogue.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/formats/export/export_kinds.h"
#include "editor/mcp/op_catalogue.h"

namespace dad {

namespace {

// Takes the schema by value so that callers can move theirs in and get it back extended. With
// nullopt the key is left out altogether instead of being set to null, which keeps an undescribed
// property as short as {type: "string"}. An empty string counts as a value and would still add the
// key.
Json withDescription(Json schema, const std::optional<std::string>& description) {
  if (description) schema["description"] = *description;
  return schema;
}

// Base for the single-type builders; nullableStringSchema is the exception, as it needs a list of
// types. The type name goes in unchecked, so it must be one that JSON Schema knows, such as
// "integer" or "object".
Json typedSchema(const char* type, const std::optional<std::string>& description) {
  Json schema = Json::object();
  schema["type"] = type;
  return withDescription(std::move(schema), description);
}

// enumSchema({"index", "hex"}, std::nullopt) gives {type: "string", enum: ["index", "hex"]}, in
// the order written. Agents copy these spellings and dispatchTool passes them on unchanged, so
// they have to be the ones the bridge method understands.
Json enumSchema(std::initializer_list<const char*> values,
                const std::optional<std::string>& description) {
  Json schema = stringSchema();
  // Created before the loop so that an empty list still leaves an array under enum and not a
  // missing key.
  schema["enum"] = Json::array();
  for (const char* v : values) schema["enum"].push_back(v);
  return withDescription(std::move(schema), description);
}

// Every export kind, in the table's order.
Json exportKindSchema() {
  Json schema = stringSchema();
  // The kinds are taken from exportKindList and not typed out here, so the schema follows that
  // list when it changes. What a kind does is told in the description of quv_export_file, which
  // has to be edited by hand.
  schema["enum"] = exportKindList(false);
  return withDescription(std::move(schema), std::nullopt);
}

// Integer twin of enumSchema for options whose legal values have gaps: {1, 2, 4, 8} could not be
// given as a minimum and a maximum without also admitting 3. The values are stored as numbers, so
// the string "2" does not match.
Json integerEnumSchema(std::initializer_list<int> values,
                       const std::optional<std::string>& description) {
  Json schema = typedSchema("integer", std::nullopt);
  schema["enum"] = Json::array();
  for (int v : values) schema["enum"].push_back(v);
  return withDescription(std::move(schema), description);
}

// Both bounds are inclusive under JSON Schema, so integerRangeSchema(1, 32, ...) admits 1 and 32.
// Their order is not checked here: swapped bounds would describe a range that no integer fits.
Json integerRangeSchema(int minimum, int maximum, const std::optional<std::string>& description) {
  Json schema = typedSchema("integer", std::nullopt);
  schema["minimum"] = minimum;
  schema["maximum"] = maximum;
  return withDescription(std::move(schema), description);
}

// Describes the elements by their type alone: arraySchema("object", ...) gives {type: "array",
// items: {type: "object"}}, and the shape of those objects has to come from the tool's prose. The
// description is put on the array, not on items.
Json arraySchema(const char* itemType, const std::optional<std::string>& description) {
  Json schema = typedSchema("array", std::nullopt);
  schema["items"] = typedSchema(itemType, std::nullopt);
  return withDescription(std::move(schema), description);
}

// With "null" in the type list an explicit null is a legal argument and differs from a missing
// key. quv_set_reference depends on that: png is required there, and null is how a caller asks for
// removal.
Json nullableStringSchema(const std::optional<std::string>& description) {
  Json schema = Json::object();
  schema["type"] = Json::array({"string", "null"});
  return withDescription(std::move(schema), description);
}

// readOnly, destructive (only when not read-only), idempotent; never open-world.
struct Hints {
  // True means that the tool leaves its surroundings unchanged; annotations then drops the
  // destructive flag.
  bool readOnly;
  // Whether a change may overwrite or remove something, as opposed to merely adding to it.
  bool destructive;
  // Whether repeating a call with the same arguments has no further effect.
  bool idempotent;
};

// The presets are positional, in the field order readOnly, destructive, idempotent. Reordering the
// struct would change their meaning without an error, since the three fields are all bool.
Hints readOnly() { return {true, false, true}; }
Hints destructive() { return {false, true, false}; }
// For calls that replace a file on disk: the first may lose the old content, a repeat on an
// unchanged document writes the same again.
Hints destructiveIdempotent() { return {false, true, true}; }
Hints idempotentChange() { return {false, false, true}; }
// For steps through the history, where a second call goes one step further.
Hints plainChange() { return {false, false, false}; }

// readOnly() becomes {readOnlyHint: true, idempotentHint: true, openWorldHint: false}, with no
// destructiveHint.
Json annotations(const Hints& hints) {
  Json a = Json::object();
  a["readOnlyHint"] = hints.readOnly;
  // MCP lets clients assume the worst when a hint is missing: destructive and open-world both
  // default to true. A tool that changes things harmlessly therefore has to say false outright,
  // and so does openWorldHint below.
  if (!hints.readOnly) a["destructiveHint"] = hints.destructive;
  a["idempotentHint"] = hints.idempotent;
  a["openWorldHint"] = false;
  return a;
}

using Property = std::pair<const char*, Json>;

// Property schemas and required names come in separately and are not compared, so a required name
// without a property would go unnoticed; keep the two in step by hand. The properties and the
// description are taken by value because they are moved into the result.
Json toolEntry(const char* name, const Hints& hints, std::string description,
               std::vector<Property> properties, std::vector<const char*> required) {
  Json schema = Json::object();
  schema["type"] = "object";
  // Set before the loop so that a tool without properties would still carry an empty object here,
  // not null.
  schema["properties"] = Json::object();
  // Bound by reference so that the move takes the nested schema out of the vector instead of out
  // of a copy. A key listed twice keeps the later schema.
  for (auto& [key, value] : properties) schema["properties"][key] = std::move(value);
  // An empty list leaves the key out, which under JSON Schema makes the arguments optional. Older
  // drafts of the standard also forbid an empty required array.
  if (!required.empty()) {
    schema["required"] = Json::array();
    for (const char* r : required) schema["required"].push_back(r);
  }
  Json tool = Json::object();
  tool["name"] = name;
  tool["annotations"] = annotations(hints);
  tool["description"] = std::move(description);
  tool["inputSchema"] = std::move(schema);
  return tool;
}

// The op manual is appended from the op catalogue, so the ops are not described a second time
// here. quv_apply_ops has no copy either and sends the reader to quv_apply_op in words.
std::string applyOpDescription() {
  // The TXT delimiter lets the prose hold quotes, parentheses and backslashes unescaped. The
  // literal ends at a closing parenthesis followed directly by TXT and a quote, so that sequence
  // must not occur in the text.
  std::string text = R"TXT(Apply one operation to the document open in Dad Oderov (undoable, applied live to the user's editor).)TXT";
  text += "\n\n";
  text += opCatalogueText();
  return text;
}

// A trailing {} in a call below is an empty required list. Names have to be unique, since
// findMcpTool stops at the first match, and spelt exactly like the tool field of their route.
Json buildTools() {
  Json tools = Json::array();
  // This text explains the ids that the other tools take as arguments: layers, frames, clips and
  // tabs are all looked up in this result first. It is also where agents learn of a field, so a
  // field added to, renamed in or dropped from the describe result needs the same edit here.
  tools.push_back(toolEntry("quv_describe", readOnly(),
      R"TXT(Get the structure of the document open in Dad Oderov: canvas size, the full palette (index-aligned hex strings, [0]='transparent' — the colors you may draw with under the default reject policy) with paletteNames (index-aligned user-given slot names, null = unnamed — aim single colors by name), layers/frames/deformers with their ids and names (a frame's layerOrder is the layer-id stack bottom→top that this frame DECLARES, holding until the next frame that declares one; null = inherits the previous declaration, or the `layers` order when there is none — set it with setFrameLayerOrder), linked-cel groups (links: [{layerId, frameIds}] — frames sharing one image; editing any of them edits all), tween spans (tweens: [{id, layerId, from, to, frameIds, kind, easing}] — frameIds are derived, pixel-locked inbetweens; re-pose via setTweenSpan, unlock via bakeTweenSpan), frame tags (tags: [{id, name, from, to, frameIds, direction, color}] — named animation ranges; the time-axis aim: "make run 2 frames faster" = setFrameDuration over tags[].frameIds), palette ramps (ramps: [{id, name, indices, colors}] — named ordered color runs; the color-axis aim for shadePixels: "1段暗く" = shadePixels {ramp: id, step:-1}), saved selections (selections: [{id, name, pixels, bounds}] — named shapes the user keeps; aim any masked op with mask:{saved:name}), named export regions (slices: [{id, name, x, y, w, h, export}] — the space-axis aim: read a rect and target it with mask:{rect}; export:false marks a data region like a hitbox, not a picture), saved custom brushes (brushes: [{id, name, w, h}] — stamp them via drawStroke brush:{kind:'pattern', brushId}), the document type (meta: {perspective?, baseSize?, role?} — what the artwork IS: "32px-based side-view character"; absent fields = not declared. Read it before drawing instead of guessing from the canvas size; set it with setDocMeta), terrains (terrains: [{id, name, tile, baseLayerId, baseX, baseY, cols, rows, cells, error?}] — autotile check grids that hold no picture, only an arrow at a 2:3 base block and a table of painted cells, shown in the Terrain View window; paint them with paintTerrain in CELL coordinates), parts (clips: [{id, name, width, height, frames, layers, links, usedBy}] — reusable mini-animations shown by placement layers, layers[].placement = {clipId, from, to, phase, repeat, x, y, path, easing}; edit inside a part by adding clipId to an op; present only when the document has parts, with clipDepth and, past 8 levels, clipDepthWarning), the tile-mode topology (tile: 'x'|'y'|'both' — the canvas is a ring on those axes, so keep the edges continuous; absent = a plain bounded canvas), which layer/frame the user is currently looking at (activeLayerId/activeFrameId), the user's current selection (selection: {count, bounds, points} or null) — the user's way of pointing at pixels; target it with mask:{selection:true} on deform ops — the user's currently selected drawing colors (activeColor: {fg, bg} — the color-axis aim for "この色で" / "いま選んでいる色を基準に": fg is the toolbar foreground color, global across tabs) — and the current reference underlay (reference: {name, imageWidth, imageHeight, placed:{x,y,scale,opacity,above,desaturate,visible}} or null — the view-only rough laid under the canvas; place or replace it with quv_set_reference, read the image itself with quv_get_reference) — and the project's art-style contract (style: {paths, rules, canon, templates, note?} — present when VEVURORU.md files live in the document's folder or its ancestors (they cascade like nested config files: paths lists every file nearest-first, and rules is their merge with the NEAREST file winning per key — e.g. a project-root VEVURORU.md plus a characters/ one). rules = the machine-readable constraints (palette lock, outline per part, canvas, proportions) you MUST follow when drawing in this project; canon = the .quv files that define the look — open them and imitate their pixels rather than guessing; templates = starter .quv files to COPY (never overwrite) when creating a new document; and the full natural-language rules and their rationale live in the files at style.paths — read them nearest-first before drawing new art (with your own file-read tool, or via quv_read_style when your tools are restricted). No style field = no project rules found). Call this first to aim every other tool. Every tool takes documentId (a tabs[].id — tabs carry {id, title, active, path, dirty}) to target a background document; omitted = the active tab. Open more files with quv_open_document, save with quv_save_document, write real files next to the .quv with quv_export_file.)TXT",
      {
        {"documentId", documentIdSchema()},
      },
      {}));
  // path narrows the answer to one file and may be left out. Both properties also stand in the key
  // list of the quv_read_style route; one missing there would be dropped before the method runs.
  tools.push_back(toolEntry("quv_read_style", readOnly(),
      R"TXT(Read the FULL VEVURORU.md style-guide text for a document — the natural-language rules and their rationale that quv_describe.style deliberately leaves out (describe carries only the parsed-frontmatter merge plus the file list, never the body). Default: returns every file on quv_describe.style.paths nearest-first, each under a '=== <absolute path> ===' header (on conflicting guidance the nearest file wins — same cascade as style.rules); pass `path` (one exact entry of style.paths) to read a single file. Only the files listed in style.paths are readable — any other path is refused: this is the style contract's delivery slot, not a general file reader (agents with their own file-read tools can equally read style.paths directly and skip this tool). A document with no VEVURORU.md in its folder or its ancestors gets a plain 'no style defined' notice, not an error. Read this before drawing new art whenever quv_describe carries a style field.)TXT",
      {
        {"path", stringSchema(R"TXT(One entry of quv_describe.style.paths (exact match) to read just that file. Omit for all files, nearest-first)TXT")},
        {"documentId", documentIdSchema()},
      },
      {}));
  // op is declared as a bare object because its fields depend on the op's name; the text from
  // applyOpDescription carries them. The hints have to hold for whatever op is sent, hence
  // destructive and not idempotent.
  tools.push_back(toolEntry("quv_apply_op", destructive(),
      applyOpDescription(),
      {
        {"op", typedSchema("object", R"TXT(One Op object, see the catalog in the tool description)TXT")},
        {"documentId", documentIdSchema()},
      },
      {"op"}));
  // Even a single op has to be sent as an array, as in {ops: [{...}]}. The promise of one undo
  // step and full rollback is the contract of applyOps in editor/ops/apply_op.cpp, so the wording
  // has to change if that does.
  tools.push_back(toolEntry("quv_apply_ops", destructive(),
      R"TXT(Apply several ops as ONE transaction: they become a single undo step, and if any op fails the whole batch is rolled back. Same op shapes as quv_apply_op. Prefer this when a change needs multiple ops (e.g. add a layer, then draw on it). Each results[i] carries the same payload a lone quv_apply_op returns — changed plus any generated id (frameId / layerId / tagId / sliceId / rampId / tweenId / deformerId) — so "duplicate 3 frames" in one transaction hands you the 3 new frameIds to aim the follow-up ops.)TXT",
      {
        {"ops", arraySchema("object", R"TXT(Ops applied in order)TXT")},
        {"documentId", documentIdSchema()},
      },
      {"ops"}));
  // Nothing is required: a call with {} asks for the composite in the active tab. layerId and
  // frameId have no description of their own, so the tool text and the note on clipId explain
  // them; with clipId set they name layers and frames of that part, not of the stage.
  tools.push_back(toolEntry("quv_read_pixels", readOnly(),
      R"TXT(Read exact pixel data (structured, lossless — unlike a screenshot). Omit layerId for the composite of visible layers (a placement layer reads as the picture it shows). Pass clipId to read inside a part. format 'index' (default) returns palette indices plus the palette as hex strings (index 0 = transparent; semi-transparent colors are 8-digit '#rrggbbaa'); 'hex' returns color strings directly. Values are identity — a pixel set to '#00000080' reads back as '#00000080', never blended.)TXT",
      {
        {"clipId", stringSchema(R"TXT(Read inside this part (quv_describe.clips[].id); layerId/frameId are then the part's. Omit for the stage)TXT")},
        {"layerId", stringSchema(std::nullopt)},
        {"frameId", stringSchema(std::nullopt)},
        {"format", enumSchema({"index", "hex"}, std::nullopt)},
        {"documentId", documentIdSchema()},
      },
      {}));
  // At scale 8 a 32 x 32 canvas comes back as 256 x 256 pixels, at the upper bound of 32 as 1024 x
  // 1024. The default of 8 is told in the prose because the schema helpers write no default
  // keyword.
  tools.push_back(toolEntry("quv_screenshot", readOnly(),
      R"TXT(Render the composite of one frame as a PNG (your "eyes"). Nearest-neighbor upscaled (scale, default 8) so pixels are visible. Use quv_read_pixels when you need exact values.)TXT",
      {
        {"frameId", stringSchema(std::nullopt)},
        {"scale", integerRangeSchema(1, 32, std::nullopt)},
        {"documentId", documentIdSchema()},
      },
      {}));
  // Read-only although it is an export, because the sheet is returned as base64 and the caller
  // does the writing, unlike with quv_export_file. wrap is a bare object, so its form {kind,
  // columns?, maxWidth?} is given in the prose alone. The value sets of spacing and scale are
  // repeated in quv_export_file and need the same edit there.
  tools.push_back(toolEntry("quv_export_spritesheet", readOnly(),
      R"TXT(Build a sprite sheet (PNG + TexturePacker/Aseprite-dialect JSON) from the document and RETURN it as base64 for YOU to write — prefer quv_export_file {kind:'spritesheet'} when the files should simply land next to the document. The result is one JSON text block: {png: base64, json: {...}, width, height, columns, rows, cells, frames, skippedSlices}. Write `png` decoded (e.g. `base64 -d > hero.png`) and `json` pretty-printed next to it — meta.image already names the PNG, so keep the base names matching. Layout is a uniform grid in frame order, so an engine can also just slice by index × cell size. frames keys are 0-based frame numbers of the EXPORTED set; meta.frameTags carries the animation names (renumbered), meta.slices every slice including export:false hitboxes. Options: frameIds (default all — pass a tag's frameIds from quv_describe.tags to export one animation), layout 'rows'|'hstrip'|'vstrip', wrap {kind:'auto'|'columns'|'maxWidth', columns?, maxWidth?} (rows only), spacing 0|1|2, scale 1|2|4|8 (pixel replication, never mints a color), mergeDuplicates (frames with the same picture share one cell — every frame still gets an entry, but cell position stops matching frame number, so the JSON becomes required), listType 'hash'|'array', imageFileName (goes into meta.image, default 'spritesheet.png'). Big sheets are rejected rather than blowing up the response — scale down or export fewer frames if that happens.)TXT",
      {
        {"frameIds", arraySchema("string", std::nullopt)},
        {"layout", enumSchema({"rows", "hstrip", "vstrip"}, std::nullopt)},
        {"wrap", typedSchema("object", std::nullopt)},
        {"spacing", integerEnumSchema({0, 1, 2}, std::nullopt)},
        {"scale", integerEnumSchema({1, 2, 4, 8}, std::nullopt)},
        {"mergeDuplicates", typedSchema("boolean", std::nullopt)},
        {"listType", enumSchema({"hash", "array"}, std::nullopt)},
        {"imageFileName", stringSchema(std::nullopt)},
        {"documentId", documentIdSchema()},
      },
      {}));
  // png is required so that a call has to say which it wants, a picture to place or null to remove
  // the present one. The rest may be left out and falls back to the defaults in the text. For the
  // fit, a 1024 px rough on a 32 px canvas gives 32 / 1024 = 0.03125, the 0.03 quoted there.
  tools.push_back(toolEntry("quv_set_reference", idempotentChange(),
      R"TXT(Place a reference image (an underlay, 下絵) on the user's canvas for them to draw over — the agent-native pixel-over loop: you supply a rough (a sketch, a generated concept, a photo — any PNG), the human decides the pixels. View-only: it never enters layers, the palette, exports, or quv_read_pixels; it IS saved into the .quv file, and shows under the artwork at the given opacity. The user can move, hide, or remove it in the GUI — re-read quv_describe (reference field) before assuming yours is still there. Placement is in canvas pixels: scale = canvas px per image px; defaults fit the image inside the canvas, centered, at opacity 0.5. The image is kept at most 2048px on its long side. Pass png:null to remove the current reference. Remember the canvas is tiny next to your image — a 1024px rough on a 32px canvas lands at scale≈0.03.)TXT",
      {
        {"png", nullableStringSchema(R"TXT(Base64 PNG (no data: prefix), or null to remove the current reference)TXT")},
        {"name", stringSchema(R"TXT(Label shown in the GUI (default "reference"))TXT")},
        {"x", typedSchema("number", R"TXT(Left edge in canvas px (default: centered))TXT")},
        {"y", typedSchema("number", R"TXT(Top edge in canvas px (default: centered))TXT")},
        {"scale", typedSchema("number", R"TXT(Canvas px per image px (default: fit inside the canvas))TXT")},
        {"opacity", typedSchema("number", R"TXT(0.05–1 (default 0.5))TXT")},
        {"above", typedSchema("boolean", R"TXT(Show above the artwork instead of under it (to check lines through it))TXT")},
        {"desaturate", typedSchema("boolean", R"TXT(Show desaturated — keeps the rough from being mistaken for placed colors)TXT")},
      },
      {"png"}));
  // The answer is a picture plus a text block, which is why the route uses Wrap::Image. The
  // formula undoes the downscaling before it applies the placement: with imageWidth 2048, width
  // 1024, placed.scale 0.015625 and placed.x 0, the returned px 512 lands at 512 * 2 * 0.015625 =
  // 16 on the canvas.
  tools.push_back(toolEntry("quv_get_reference", readOnly(),
      R"TXT(Read the reference underlay (下絵) currently laid on the user's canvas — the counterpart of quv_set_reference, and the input for "この下絵をドット絵にして" / "pixel this rough": fetch the rough as an image, then draw over it with the ordinary drawing ops (the underlay itself is view-only and never appears in exports or quv_read_pixels). Works whether the agent placed it or the human laid an image from a reference window. Returns an image block (PNG; the stored source is kept at up to 2048px on its long side and is downscaled to fit maxPx, default 1024) plus a text block {name, imageWidth, imageHeight, width, height, placed:{x, y, scale, opacity, above, desaturate, visible}} — imageWidth/imageHeight are the stored source size, width/height the returned image. To aim at the canvas: a point (px, py) on the RETURNED image sits at canvas (placed.x + px*(imageWidth/width)*placed.scale, placed.y + py*(imageHeight/height)*placed.scale). The underlay is view state of the ACTIVE document (like the selection), so documentId may only name the active tab; quv_describe.reference tells you whether one exists before you call.)TXT",
      {
        {"maxPx", integerRangeSchema(64, 2048, R"TXT(Long-side cap of the returned image (default 1024))TXT")},
        {"documentId", documentIdSchema()},
      },
      {}));
  // Not destructive, as quv_redo can bring the change back, and not idempotent, as a second call
  // undoes one change more. The step back may hit an edit of the user's, which the text says
  // openly.
  tools.push_back(toolEntry("quv_undo", plainChange(),
      R"TXT(Undo the last change in Dad Oderov (yours or the user's).)TXT",
      {
        {"documentId", documentIdSchema()},
      },
      {}));
  // Carries the same hints as quv_undo for the same reason: two calls redo two changes.
  tools.push_back(toolEntry("quv_redo", plainChange(),
      R"TXT(Redo the last undone change in Dad Oderov.)TXT",
      {
        {"documentId", documentIdSchema()},
      },
      {}));
  // Idempotent because a file that is already open gets its tab focused and no second tab appears.
  // There is no documentId property, since the id is what this call returns for use with the other
  // tools.
  tools.push_back(toolEntry("quv_open_document", idempotentChange(),
      R"TXT(Open a .quv file as a new tab (visible to the user — agent-opened documents are ordinary tabs) and return its documentId for targeting other tools. If the file is already open this focuses its tab instead. Batch workflows ("recolor every file in this folder") = open each file, run ops with its documentId, then quv_save_document. v1 opens .quv only — .psd/.ase go through the GUI import flow.)TXT",
      {
        {"path", stringSchema(R"TXT(Absolute path to a .quv file)TXT")},
      },
      {"path"}));
  // Destructive because the file on disk is overwritten, idempotent because a second save of the
  // same document writes it again. The two refusals are told in the text so that an agent knows to
  // turn to the user and not to retry.
  tools.push_back(toolEntry("quv_save_document", destructiveIdempotent(),
      R"TXT(Save a document back to its own .quv file (overwrite). Guard: if the document carried unsaved USER changes from before this session first touched it, the save is refused — ask the user to save or discard first (their un-checkpointed work is not yours to commit). A document that has never been saved has no path and is also refused (the user picks where it lives). Returns {path}.)TXT",
      {
        {"documentId", documentIdSchema()},
      },
      {}));
  // One flat set of properties serves several kinds, so many descriptions open with the kinds they
  // apply to. Nothing is required, not even kind, because a call that names a recipe may leave it
  // out. Rules between properties, such as never giving to together with split, are beyond what
  // the helpers above can express and stand in the prose.
  tools.push_back(toolEntry("quv_export_file", destructiveIdempotent(),
      R"TXT(Write real export files NEXT TO the document's .quv (same folder; subfolders allowed via '/'; anywhere else is refused — this boundary is the deal that lets exports run without confirmation dialogs). The document must have been saved at least once. kind: 'png' (one frame composite — frameId, default first), 'gif' (animation; frameIds for a tag subset, cycles export at phase 0), 'sequence' (one PNG per frame, named {stem}_{tag}_{001}.png, 1-based zero-padded — 'to' is a target FOLDER here, default the document's), 'spritesheet' (PNG + JSON pair like quv_export_spritesheet but written to disk — 'to' must end in .png, JSON lands beside it; sheet options via 'sheet', writeJson:false skips the JSON), 'psd' (the whole document as one layered .psd, written as '{stem}.psd' or by template/dir — psdFrames:'animation' (default; a Photoshop frame animation) | 'groups' (every frame as a 'Frame N' folder) | 'current' (the first frame only). Parts (design-part-layer): each placement layer is written either EXPLODED — a folder named after the placement holding the part's own layers, switching drawings per frame — or BAKED into one plain layer; the choice the user last made in the GUI's PSD export dialog is remembered per part (quv_describe.clips[].exportMode), and parts:{'<part name>':'explode'|'bake'} overrides it for this call. psd takes no frameIds/tagName/split/scale/to), 'autotile' (expand a 2:3 A2 base block — 2 columns x 3 rows of tiles, top-left cell is the unused sample — into a blob-47 tile sheet, PNG + JSON, 'to' must end in .png. 8 columns x 6 rows in ascending neighbourhood-mask order, the 48th cell blank; meta.autotile carries the bit values and the mask of every tile, so an engine can index by peering bits. Pixels are copied quadrant by quadrant IN PALETTE INDICES, so the sheet mints no color. source: 'document' (default) or a slice id/name from quv_describe.slices; frameId picks the frame; spacing 0|1|2. Refused with a reason when the base is not 2:3, its tile size is odd, or the slice hangs off the canvas. godot:true also writes a Godot 4 TileSet .tres beside the PNG with a Terrain Set (Match Corners and Sides) and all 47 peering bits wired — assign it as a TileMapLayer's tile_set and paint with terrains. tiled:true also writes a Tiled external tileset .tsx with a mixed wangset wired the same way (readable by Tiled and every TMX/TSX loader). terrainName names the terrain in either file, default the document stem). Common: to (relative path/folder, default derived from the document name), frameIds + tagName (subset + its name in filenames — take both from quv_describe.tags), scale 1|2|4|8 (pixel replication, never mints a color). BATCH / SPLIT form (the same engine as the GUI's Export Recipes and `dadoderov -b`): pass split:'tags' (one output per frame tag) or split:'layers' (one per visible image layer, each rendered alone) and/or template (a file-name pattern without extension using {title} {tag} {layer} {frame} {frame0} — {frame} is 1-based zero-padded; tokens that resolve empty vanish with their separator; missing split tokens are appended automatically) and dir (an output subfolder). In this form use tagName instead of frameIds to narrow to one tag, and never 'to'. Or run a recipe the user saved in the document: recipe:'<name>' (names in quv_describe.exports) — every other parameter is ignored. Two outputs landing on one path refuse the whole call (nothing half-written). Output pixels are byte-identical to the GUI's own exports (same pure functions). Returns {written: [absolute paths], units?, warnings?}.)TXT",
      {
        {"kind", exportKindSchema()},
        {"to", stringSchema(R"TXT(Relative to the .quv's folder. File name for png/gif/spritesheet/autotile; folder for sequence)TXT")},
        {"frameId", stringSchema(R"TXT(png/autotile only: which frame (default the document's first))TXT")},
        {"frameIds", arraySchema("string", R"TXT(gif/sequence/spritesheet: subset in order (e.g. a tag’s frameIds))TXT")},
        {"tagName", stringSchema(R"TXT(Names the subset in generated filenames)TXT")},
        {"scale", integerEnumSchema({1, 2, 4, 8}, std::nullopt)},
        {"sheet", typedSchema("object", R"TXT(spritesheet only: layout/wrap/spacing/mergeDuplicates/listType (same shapes as quv_export_spritesheet))TXT")},
        {"source", stringSchema(R"TXT(autotile only: 'document' (default) or the id (or name) of the slice holding the 2:3 base block)TXT")},
        {"spacing", integerEnumSchema({0, 1, 2}, R"TXT(autotile only: transparent gap between and around tiles)TXT")},
        {"writeJson", typedSchema("boolean", R"TXT(spritesheet/autotile only: default true)TXT")},
        {"godot", typedSchema("boolean", R"TXT(autotile only: also write a Godot 4 TileSet .tres beside the PNG (terrain set + peering bits wired))TXT")},
        {"tiled", typedSchema("boolean", R"TXT(autotile only: also write a Tiled external tileset .tsx beside the PNG (mixed wangset wired))TXT")},
        {"terrainName", stringSchema(R"TXT(autotile+godot only: terrain name in the .tres (default: document stem))TXT")},
        {"psdFrames", enumSchema({"animation", "groups", "current"}, R"TXT(psd only: how a multi-frame document is written (default 'animation'))TXT")},
        {"parts", typedSchema("object", R"TXT(psd only: {partName: 'explode' | 'bake'} — overrides the remembered per-part choice (quv_describe.clips[].exportMode); unlisted parts keep it (default explode))TXT")},
        {"recipe", stringSchema(R"TXT(Run a saved export recipe by name (quv_describe.exports[].name); other parameters are ignored. kind may be omitted)TXT")},
        {"split", enumSchema({"none", "tags", "layers"}, R"TXT(png/gif/sequence/spritesheet: 'tags' = one output per frame tag, 'layers' = one per visible image layer rendered alone)TXT")},
        {"template", stringSchema(R"TXT(png/gif/sequence/spritesheet: file-name pattern without extension, tokens {title} {tag} {layer} {frame} {frame0}; default {title}_{tag}_{layer}(_{frame}))TXT")},
        {"dir", stringSchema(R"TXT(png/gif/sequence/spritesheet with split/template: output subfolder relative to the .quv's folder (default: the folder itself))TXT")},
        {"documentId", documentIdSchema()},
      },
      {}));
  return tools;
}

}  // namespace

// Defined outside the anonymous namespace because the header offers it to other code; the builders
// above reach it through that declaration. It gives no bounds on length or content, so limits on a
// string belong in its description.
Json stringSchema(std::optional<std::string> description) {
  return typedSchema("string", description);
}

// No entry above lists documentId as required, which matches the wording here: a call without it
// means the active tab. Tools that take it share this one text, so an edit reaches them together.
Json documentIdSchema() {
  return stringSchema(
      "Target document: a tab id from quv_describe.tabs. Omit for the active tab (the one the "
      "user is looking at)");
}

const Json& mcpTools() {
  // Built by whoever calls first; C++ makes concurrent first calls wait for that one
  // initialisation. As the list is const and not rebuilt, references and element pointers stay
  // valid until static objects are destroyed.
  static const Json tools = buildTools();
  return tools;
}

// The match is exact and case-sensitive, so "Quv_undo" finds nothing, and neither does an empty
// name. The pointer refers into the shared list and must not be freed.
const Json* findMcpTool(std::string_view name) {
  // Reading a key from a const Json requires the key to exist, which toolEntry ensures by setting
  // name on each entry. get_ref compares the stored string in place, without a copy per entry.
  for (const Json& tool : mcpTools())
    if (tool["name"].get_ref<const std::string&>() == name) return &tool;
  return nullptr;
}

}  // namespace dad
