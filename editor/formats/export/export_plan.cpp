/*
 * Turns a recipe and a document into a list of files to render. planRecipe splits the document
 * into units, completes the name template with the tokens the split and kind need, lets the kind's
 * plan function add entries for each unit, then looks for two entries on one path. Trouble that
 * need not stop planning is collected as warnings in the plan. Apart from that,
 * resolveExportTarget checks a relative target path and places it in the document's folder,
 * returning an error for a path it refuses.
 */
#include "editor/formats/export/export_plan.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "editor/core/values/file_naming.h"
#include "editor/core/animation/frame_tags.h"
#include "editor/core/render/region_render.h"
#include "editor/formats/export/export_kinds.h"

namespace dad {

namespace {

std::vector<std::string> everyFrame(const Document& doc) {
  std::vector<std::string> ids;
  for (const FrameP& f : doc.frames) ids.push_back(f->id);
  return ids;
}

// Both fields are set or both are empty; empty frames later stand for every frame.
struct TagChoice {
  std::optional<std::string> name;
  std::optional<std::vector<std::string>> frames;
};

// The first tag of the wanted name wins. An unknown name does not fail the export but widens it to
// all frames, with a warning.
TagChoice recipeTag(const Document& doc, const ExportRecipe& recipe, std::vector<std::string>& warnings) {
  if (!recipe.tag) return {};
  for (const FrameTagP& tag : doc.tags)
    if (tag->name == *recipe.tag) return {recipe.tag, tagFrameIds(doc, *tag)};
  warnings.push_back("tag '" + *recipe.tag + "' not found \u2014 exporting every frame");
  return {};
}

void planUnit(const ExportUnit& unit, const ExportKind& kind, const ExportRecipe& recipe, const std::string& templ,
              const std::string& prefix, const PlanOptions& options, ExportPlan& plan) {
  // One copy of the view is shared by all entries of the unit, whose closures keep it alive after
  // the units are gone.
  const auto view = std::make_shared<Document>(unit.view);
  std::vector<std::string> frames = unit.frameIds ? *unit.frameIds : everyFrame(*view);
  // Keeps the promise that UnitFiles::frames is never empty, on which the plan functions' front()
  // calls rest. Such a unit adds no entry.
  if (frames.empty()) return;
  TemplateValues values{{"title", options.title}, {"tag", unit.tag.value_or("")}, {"layer", unit.layer.value_or("")}};
  std::string base = fillTemplate(templ, values);
  kind.plan({view, std::move(frames), recipe, options, templ, std::move(values), std::move(base), prefix}, plan);
}

bool hasToken(const std::string& templ, const char* token) { return templ.find(token) != std::string::npos; }

}  // namespace


Document isolateLayer(const Document& doc, const std::string& layerId) {
  std::unordered_set<std::string> keep{layerId};
  for (const LayerP& a : ancestorLayers(doc, layerId)) keep.insert(a->id);
  Document view = doc;
  for (LayerP& layer : view.layers) {
    if (keep.count(layer->id) || !layer->visible) continue;
    // The copied document still shares its layers with the original, so a layer is cloned before
    // it is hidden; changing it in place would hide it in the caller's document too.
    auto hidden = std::make_shared<Layer>(*layer);
    hidden->visible = false;
    layer = std::move(hidden);
  }
  return view;
}

std::vector<ExportUnit> splitExportUnits(const Document& doc, const ExportRecipe& recipe,
                                         std::vector<std::string>& warnings) {
  TagChoice tag = recipeTag(doc, recipe, warnings);
  const std::string split = recipe.split.value_or("none");
  std::vector<ExportUnit> units;
  if (split == "tags") {
    if (doc.tags.empty()) {
      warnings.push_back("document has no tags \u2014 exporting every frame as one unit");
      // Without tags there is still one unit, with every frame; {tag} then fills with an empty
      // text. The loop below adds nothing.
      units.push_back({doc, std::nullopt, std::nullopt, std::nullopt});
    }
    for (const FrameTagP& t : doc.tags) units.push_back({doc, t->name, std::nullopt, tagFrameIds(doc, *t)});
    return units;
  }
  if (split == "layers") {
    // Groups and layers that are not effectively visible make no unit. Each remaining layer keeps
    // the recipe's tag, so a tag limits the frames of every layer's files.
    for (const LayerP& layer : doc.layers)
      if (layer->kind != LayerKind::Group && isEffectivelyVisible(doc, *layer))
        units.push_back({isolateLayer(doc, layer->id), tag.name, layer->name, tag.frames});
    if (units.empty()) warnings.push_back("document has no visible image layer \u2014 nothing to export");
    return units;
  }
  units.push_back({doc, tag.name, std::nullopt, tag.frames});
  return units;
}

// Both numberings take their width from count, so a run's names are padded alike whichever token
// is used.
std::string frameNumber(std::size_t index, std::size_t count, bool zeroBased) {
  return paddedFrameNumber(zeroBased ? index : index + 1, frameNumberWidth(count));
}

ExportPlan planRecipe(const Document& doc, const ExportRecipe& recipe, const PlanOptions& options) {
  ExportPlan plan;
  const std::string split = recipe.split.value_or("none");
  std::vector<ExportUnit> units = splitExportUnits(doc, recipe, plan.warnings);
  std::string templ = recipe.templ.value_or(defaultTemplate(recipe.kind));
  // Units of one split differ in name only through their token; without it they would all claim
  // the same path.
  if (split == "tags") templ = appendTemplateTokens(templ, {"tag"});
  if (split == "layers") templ = appendTemplateTokens(templ, {"layer"});
  // Either frame token is enough to tell the files apart, so a template with {frame0} does not get
  // {frame} as well.
  if (const ExportKind* kind = findExportKind(recipe.kind); kind && kind->numbered && !hasToken(templ, "{frame}") && !hasToken(templ, "{frame0}"))
    templ = appendTemplateTokens(templ, {"frame"});
  const std::string prefix = recipe.dir && !recipe.dir->empty() ? *recipe.dir + "/" : "";
  // The normaliser lets no other kind into a recipe.
  if (const ExportKind* kind = findRecipeKind(recipe.kind))
    for (const ExportUnit& unit : units) planUnit(unit, *kind, recipe, templ, prefix, options, plan);
  // Counts the units of the split, even those that added no entry.
  plan.units = static_cast<int>(units.size());
  std::unordered_set<std::string> seen;
  // Stops at the first clash. Two tags of the same name, for example, fill the template alike and
  // end here.
  for (const ExportEntry& entry : plan.entries)
    if (!seen.insert(entry.path).second) {
      plan.collision = entry.path;
      plan.warnings.push_back("two outputs would land on the same path: " + entry.path);
      break;
    }
  return plan;
}

// The pointer leads into the document's own list, so it holds only while that list is unchanged.
const ExportRecipe* findRecipe(const Document& doc, const std::string& name) {
  if (!doc.exports) return nullptr;
  for (const ExportRecipe& r : *doc.exports)
    if (r.name == name) return &r;
  return nullptr;
}

// "/art/hero.x" gives "/art"; a path with no separator, or only a leading one, gives "/".
std::string parentFolder(const std::string& path) {
  const std::size_t at = path.find_last_of("/\\");
  if (at == std::string::npos || at == 0) return "/";
  return path.substr(0, at);
}

Result<std::string> resolveExportTarget(const std::string& documentPath, const Json& target) {
  if (!target.is_string() || target.get_ref<const std::string&>().empty())
    return fail("target path must be a non-empty string");
  const std::string& t = target.get_ref<const std::string&>();
  if (t.find('\0') != std::string::npos) return fail("target path contains a NUL byte");
  // Must come before the segment check, which splits at '/' alone and would take "..\x" for one
  // ordinary name.
  if (t.find('\\') != std::string::npos) return fail("target path must use '/' separators (no backslashes)");
  // A drive letter makes a path absolute without a leading '/', as in "C:/x".
  const bool drive = t.size() >= 2 && t[1] == ':' && ((t[0] >= 'a' && t[0] <= 'z') || (t[0] >= 'A' && t[0] <= 'Z'));
  if (t[0] == '/' || drive)
    return fail("absolute paths are not allowed \u2014 exports land next to the document (" +
                parentFolder(documentPath) + "); pass a path relative to it");
  std::size_t start = 0;
  for (;;) {
    // Walks the segments, the last one included. "a//b" yields an empty segment in the middle and
    // "a/" one at the end, so both are refused.
    const std::size_t end = t.find('/', start);
    const std::string segment = t.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (segment.empty() || segment == "." || segment == "..")
      return fail("target path must be plain relative segments (no '', '.', or '..')");
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parentFolder(documentPath) + "/" + t;
}

}  // namespace dad
