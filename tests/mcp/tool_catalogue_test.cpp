/*
 * Pins the tool list and the op catalogue that agents read, down to order and wording. The first
 * tests compare each tool's keys, hints and schema with tables written out here. The later ones
 * parse the catalogue's prose: every {op:'name', ...} sketch is cut into its keys and matched with
 * the op registry in both directions, and each op must stand under its section heading. Adding or
 * changing an op therefore means updating the registry, the catalogue text and the section table
 * together.
 */
#include "editor/mcp/tool_catalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "editor/mcp/op_catalogue.h"
#include "editor/ops/op_registry.h"

namespace dad {
namespace {

// Returns the keys in iteration order. The expectations below are not alphabetical, so they hold
// only while Json keeps the order of insertion.
std::vector<std::string> catalogueKeys(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST(ToolCatalogue, ListsTheFourteenToolsInOrderWithTheirKeysInOrder) {
  const std::vector<std::string> names = {
      "quv_describe",      "quv_read_style",         "quv_apply_op",      "quv_apply_ops",
      "quv_read_pixels",   "quv_screenshot",         "quv_export_spritesheet",
      "quv_set_reference", "quv_get_reference",      "quv_undo",          "quv_redo",
      "quv_open_document", "quv_save_document",      "quv_export_file"};
  // Stops the test on a mismatch, because the loop indexes mcpTools() by the positions in `names`.
  ASSERT_EQ(mcpTools().size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Json& tool = mcpTools()[i];
    EXPECT_EQ(tool["name"], names[i]);
    EXPECT_EQ(catalogueKeys(tool),
              (std::vector<std::string>{"name", "annotations", "description", "inputSchema"}));
    // Compares addresses: the lookup must return the entry in the list itself, not a copy of it.
    EXPECT_EQ(findMcpTool(names[i]), &tool);
  }
  EXPECT_EQ(findMcpTool("quv_nope"), nullptr);
}

TEST(ToolCatalogue, HintsFollowTheTable) {
  // name -> readOnly, destructive (absent when read-only), idempotent
  struct Row {
    const char* name;
    bool readOnly;
    bool destructive;
    bool idempotent;
  };
  // Undo and redo are not idempotent, as a second call moves one more step. Opening the same path
  // or saving twice ends in the same state, so those two are.
  const Row rows[] = {
      {"quv_describe", true, false, true},       {"quv_read_style", true, false, true},
      {"quv_apply_op", false, true, false},      {"quv_apply_ops", false, true, false},
      {"quv_read_pixels", true, false, true},    {"quv_screenshot", true, false, true},
      {"quv_export_spritesheet", true, false, true},
      {"quv_set_reference", false, false, true}, {"quv_get_reference", true, false, true},
      {"quv_undo", false, false, false},         {"quv_redo", false, false, false},
      {"quv_open_document", false, false, true}, {"quv_save_document", false, true, true},
      {"quv_export_file", false, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A name in the table that no tool has would dereference null here, so the rows must match the
    // list in the first test.
    const Json& a = (*findMcpTool(row.name))["annotations"];
    EXPECT_EQ(a["readOnlyHint"], row.readOnly);
    if (row.readOnly) {
      // A read-only tool leaves destructiveHint out altogether; it does not carry it as false.
      EXPECT_EQ(catalogueKeys(a), (std::vector<std::string>{"readOnlyHint", "idempotentHint",
                                                     "openWorldHint"}));
    } else {
      EXPECT_EQ(catalogueKeys(a), (std::vector<std::string>{"readOnlyHint", "destructiveHint",
                                                     "idempotentHint", "openWorldHint"}));
      EXPECT_EQ(a["destructiveHint"], row.destructive);
    }
    EXPECT_EQ(a["idempotentHint"], row.idempotent);
    EXPECT_EQ(a["openWorldHint"], false);
  }
}

TEST(ToolCatalogue, SchemasCarryDocumentIdLastAndRequiredOnlyWhereNeeded) {
  // Maps a tool to its one required parameter. Tools not listed here must have no "required" key
  // at all, not even an empty array.
  const std::map<std::string, std::string> required = {{"quv_apply_op", "op"},
                                                       {"quv_apply_ops", "ops"},
                                                       {"quv_set_reference", "png"},
                                                       {"quv_open_document", "path"}};
  for (const Json& tool : mcpTools()) {
    const std::string name = tool["name"];
    SCOPED_TRACE(name);
    const Json& schema = tool["inputSchema"];
    EXPECT_EQ(schema["type"], "object");
    // The schemas do not state whether unknown parameters are allowed.
    EXPECT_FALSE(schema.contains("additionalProperties"));
    const std::vector<std::string> props = catalogueKeys(schema["properties"]);
    // These two tools take no target document: one sets the reference, the other is given a path.
    const bool untargeted = name == "quv_set_reference" || name == "quv_open_document";
    if (untargeted) {
      EXPECT_FALSE(schema["properties"].contains("documentId"));
    } else {
      // Calling back() on an empty vector is undefined, so this check has to stop the test.
      ASSERT_FALSE(props.empty());
      EXPECT_EQ(props.back(), "documentId");
      EXPECT_EQ(schema["properties"]["documentId"], documentIdSchema());
    }
    auto it = required.find(name);
    if (it == required.end()) {
      EXPECT_FALSE(schema.contains("required"));
    } else {
      EXPECT_EQ(schema["required"], Json::array({it->second}));
    }
  }
  const Json& shot = (*findMcpTool("quv_screenshot"))["inputSchema"]["properties"]["scale"];
  EXPECT_EQ(shot["minimum"], 1);
  EXPECT_EQ(shot["maximum"], 32);
  const Json& opacity = (*findMcpTool("quv_set_reference"))["inputSchema"]["properties"]["opacity"];
  EXPECT_EQ(opacity["description"], "0.05–1 (default 0.5)");
  EXPECT_EQ(documentIdSchema()["description"],
            "Target document: a tab id from quv_describe.tabs. Omit for the active tab (the one "
            "the user is looking at)");
}

TEST(ToolCatalogue, ApplyOpDescriptionOpensWithItsSentenceAndTheCatalogue) {
  const std::string text = (*findMcpTool("quv_apply_op"))["description"];
  const std::string head =
      "Apply one operation to the document open in Dad Oderov (undoable, applied live to the "
      "user's editor).\n\nOp is a JSON object discriminated by \"op\".";
  // Starting rfind at 0 allows a match only at the very beginning, which makes this a prefix test.
  EXPECT_EQ(text.rfind(head, 0), 0u);
  const std::string tail = "each with optional jitter (see the deform ops)";
  // If the text were shorter than `tail`, the subtraction would wrap around and substr would throw
  // std::out_of_range, failing the test.
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  const char* sections[] = {"\nDrawing:", "\nShared optional params on the draw ops listing them:",
                            "\nPixel-perfect deformation (deterministic, zero anti-aliasing):",
                            "\nLayers:", "\nTerrain (paint cells, get tiles",
                            "\nDeformer library (saved, reusable deformations):",
                            "\nFrames / animation:", "\nTween spans", "\nFrame tags",
                            "\nPalette", "\nPalette variants", "\nPalette ramps", "\nSlices",
                            "\nSaved selections", "\nDocument type", "\nParts and placements",
                            "\nDeformerParams:"};
  // Each search starts just past the previous title, so the titles must appear in this order. The
  // leading newline ties a title to the start of a line, and "\nPalette" finds the plain section
  // first because it comes before the variants and ramps.
  std::size_t at = 0;
  for (const char* s : sections) {
    SCOPED_TRACE(s);
    const std::size_t found = text.find(s, at);
    ASSERT_NE(found, std::string::npos);
    at = found + 1;
  }
}

// Splits an op sketch's body at its top-level commas.
std::vector<std::string> topLevelParts(const std::string& body) {
  std::vector<std::string> parts;
  std::string current;
  // Counts open braces, brackets and parentheses alike. In "op:'drawPixels', pixels:[{x,y,color}]"
  // only the first comma is at depth 0, so the result is two parts.
  int depth = 0;
  bool quoted = false;
  for (char c : body) {
    // The quote state changes before the other tests, so brackets and commas inside a quoted value
    // neither nest nor split.
    if (c == '\'') quoted = !quoted;
    if (!quoted && (c == '{' || c == '[' || c == '(')) ++depth;
    if (!quoted && (c == '}' || c == ']' || c == ')')) --depth;
    if (c == ',' && depth == 0 && !quoted) {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // The last part has no comma after it. Adding it unconditionally also means the result is never
  // empty, which sketchedKeys relies on when it reads parts[0].
  parts.push_back(current);
  return parts;
}

// Every {op:'name', ...} sketch in the text, with the keys it names.
std::map<std::string, std::set<std::string>> sketchedKeys(const std::string& text) {
  std::map<std::string, std::set<std::string>> result;
  const std::string marker = "{op:'";
  for (std::size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + 1)) {
    int depth = 0;
    std::size_t end = at;
    // Walks to the brace that closes the sketch, so nested objects such as {x,y,color} stay
    // inside. If none closes it, `end` stops at the end of the text.
    for (; end < text.size(); ++end) {
      if (text[end] == '{') ++depth;
      if (text[end] == '}' && --depth == 0) break;
    }
    const std::string body = text.substr(at + 1, end - at - 1);
    std::vector<std::string> parts = topLevelParts(body);
    // The first part has the form op:'name'. Four characters come before the name and one quote
    // after it: op:'fill' is 9 long, so substr(4, 4) gives "fill".
    const std::string name = parts[0].substr(4, parts[0].size() - 5);
    // An op sketched more than once collects the keys of all its sketches in one set.
    std::set<std::string>& keys = result[name];
    for (std::size_t i = 1; i < parts.size(); ++i) {
      // Takes the leading word of a part and drops the optional mark and the type, so "
      // palette?:'add'|'snap'" gives "palette". A part that does not start with a letter or digit
      // adds no key.
      static const std::regex key(R"(^\s*([A-Za-z0-9]+))");
      std::smatch m;
      if (std::regex_search(parts[i], m, key)) keys.insert(m[1]);
    }
  }
  return result;
}

TEST(ToolCatalogue, OpCatalogueSketchesEveryRegistryOpWithExactlyItsKeys) {
  const auto sketched = sketchedKeys(std::string(opCatalogueText()));
  ASSERT_EQ(opRegistry().size(), static_cast<std::size_t>(kOpCount));
  for (const OpSpec& spec : opRegistry()) {
    const std::string name(spec.name);
    SCOPED_TRACE(name);
    auto it = sketched.find(name);
    ASSERT_NE(it, sketched.end());
    std::set<std::string> expected(spec.keys.begin(), spec.keys.end());
    // Equality catches both a key the catalogue forgot and one the registry does not know.
    EXPECT_EQ(it->second, expected);
  }
  // The reverse direction: the catalogue must not sketch an op that the registry lacks.
  for (const auto& [name, keys] : sketched) EXPECT_NE(findOpSpec(name), nullptr) << name;
}

// Where the first sketch of `op` starts, or npos.
std::size_t sketchAt(const std::string& text, std::string_view op) {
  // The closing quote is part of the search, otherwise looking for moveFrame could stop at
  // moveFrames.
  return text.find("{op:'" + std::string(op) + "'");
}

TEST(ToolCatalogue, OpCatalogueFilesEveryRegistryOpUnderItsSection) {
  // Section titles in catalogue order, each with the ops it covers.
  struct Section {
    const char* title;
    std::vector<std::string_view> ops;
  };
  // An op must be listed in the order its sketch has in the text. The two sections with no ops
  // still matter, as their titles mark where the section before them ends.
  const std::vector<Section> sections = {
      {"\nDrawing:",
       {"drawPixels", "drawShape", "drawPolygon", "drawIsoShape", "drawStroke", "fill",
        "drawGradient", "mirrorHalf", "drawText", "clearLayer", "translatePixels", "flipPixels"}},
      {"\nShared optional params on the draw ops listing them:", {}},
      {"\nPixel-perfect deformation (deterministic, zero anti-aliasing):",
       {"rotateLayer", "meshWarpLayer", "bezierMeshWarpLayer", "puppetWarpLayer",
        "freeTransformLayer"}},
      {"\nLayers:",
       {"addLayer", "duplicateLayer", "deleteLayer", "moveLayer", "setLayerVisible", "renameLayer",
        "setLayerLocked", "setLayerAlphaLocked", "setLayerOpacity", "setLayerClipped",
        "groupLayers", "ungroupLayers", "mergeLayers", "setLayerLabel", "setLayerCollapsed"}},
      {"\nTerrain (paint cells, get tiles",
       {"addTerrain", "paintTerrain", "setTerrain", "deleteTerrain", "bakeTerrain",
        "setLayerOutline"}},
      {"\nDeformer library (saved, reusable deformations):",
       {"saveDeformer", "deleteDeformer", "renameDeformer", "duplicateDeformer", "applyDeformer",
        "applyDeformerTween"}},
      {"\nFrames / animation:",
       {"addFrame", "duplicateFrame", "deleteFrame", "moveFrame", "moveFrames", "copyFrames",
        "moveCels", "copyCels", "clearCels", "setFrameDuration", "setFrameLayerOrder",
        "generateInbetweens", "linkCels", "unlinkCels"}},
      {"\nTween spans", {"addTweenSpan", "setTweenSpan", "bakeTweenSpan"}},
      {"\nFrame tags", {"addTag", "setTag", "deleteTag", "removeFrameFromTag"}},
      {"\nPalette:",
       {"setPaletteColor", "addPaletteColor", "removePaletteColor", "movePaletteColor",
        "importPalette", "setPaletteColorName", "placePaletteColor", "sortPaletteColors",
        "setPaletteGridCols", "setPaletteGridRows"}},
      {"\nPalette variants",
       {"addVariant", "setVariant", "deleteVariant", "setVariantColor", "shiftVariantColors"}},
      {"\nPalette ramps", {"addRamp", "setRamp", "deleteRamp", "setRampCycle", "shadePixels"}},
      {"\nSlices", {"addSlice", "setSlice", "deleteSlice"}},
      {"\nSaved selections", {"saveSelection", "renameSelection", "deleteSelection"}},
      {"\nDocument type", {"setDocMeta", "setTileMode", "resizeCanvas", "scaleDocument"}},
      {"\nParts and placements",
       {"makeClip", "setPlacement", "detachClip", "bakePlacement", "resizeClip", "renameClip"}},
      {"\nDeformerParams:", {}},
  };
  const std::string text(opCatalogueText());
  std::vector<std::size_t> starts;
  for (const Section& section : sections) {
    // Searching on from the previous title makes the table's order binding.
    const std::size_t at = text.find(section.title, starts.empty() ? 0 : starts.back() + 1);
    ASSERT_NE(at, std::string::npos) << section.title;
    starts.push_back(at);
  }
  std::set<std::string_view> filed;
  // Stops one short because each section needs the start of the next as its end. The last entry
  // has no ops and serves only as that end.
  for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
    std::size_t previous = starts[i];
    for (std::string_view op : sections[i].ops) {
      SCOPED_TRACE(std::string(op));
      const std::size_t at = sketchAt(text, op);
      // A missing sketch gives npos, which passes this check but fails the next one, as npos is
      // not below any section start.
      EXPECT_GT(at, previous);  // in the section, in the section's order
      EXPECT_LT(at, starts[i + 1]);
      previous = at;
      filed.insert(op);
    }
  }
  // Closes the gap left by the loop above, which looks only at ops in the table: a registry op
  // that no section lists fails here.
  for (const OpSpec& spec : opRegistry()) EXPECT_TRUE(filed.count(spec.name)) << spec.name;
}

TEST(ToolCatalogue, OpCatalogueQuotesItsFixedLines) {
  const std::string text(opCatalogueText());
  // The newlines at both ends are part of each search, so a line must match whole, with nothing
  // added before or after it.
  for (const char* line :
       {"\n- {op:'drawPixels', layerId, frameId?, pixels:[{x,y,color}], palette?:'add'|'snap'|'reject'}\n",
        "\n- {op:'addFrame', afterFrameId?, durationMs?} — adds an EMPTY frame. To carry the "
        "artwork over (the usual want when animating) use duplicateFrame; addFrame takes no "
        "copy-from parameter.\n",
        "\nAfter creating an animation (addFrame×N + drawing), declare it with addTag so humans "
        "and engines can target it by name.\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace dad
