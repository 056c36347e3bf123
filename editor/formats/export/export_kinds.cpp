/*
 * Holds the table of export kinds and the functions that plan the files of one unit. A plan
 * function appends entries, each a path and a closure that renders later, so no image is made
 * while planning. The closures own copies or shared pointers of what they need, because the
 * UnitFiles they are built from is gone by the time they run. The two entries of a sprite sheet
 * share one description of it. The lookups at the end read the same table, and a row without a
 * plan function stays out of recipes.
 */
#include "editor/formats/export/export_kinds.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "editor/core/render/region_render.h"
#include "editor/formats/export/export_plan.h"
#include "editor/formats/export/gif_writer.h"
#include "editor/formats/export/sprite_sheet.h"
#include "editor/formats/psd/psd_writer.h"

namespace dad {

namespace {

RenderResult pngOf(RenderedImage image, const std::string& path) {
  RenderedOutput out;
  out.kind = "png";
  out.path = path;
  out.width = image.width;
  out.height = image.height;
  out.rgba = std::move(image.rgba);
  return out;
}

RenderedOutput bytesOf(const std::string& path, std::vector<std::uint8_t> bytes) {
  RenderedOutput out;
  out.kind = "bytes";
  out.path = path;
  out.bytes = std::move(bytes);
  return out;
}

void planPng(const UnitFiles& u, ExportPlan& plan) {
  const std::string path = u.prefix + u.base + ".png";
  // Shows the unit's first frame alone. front() needs a non-empty list, which planUnit ensures by
  // skipping units without frames.
  plan.entries.push_back({path, [view = u.view, frame = u.frames.front(), scale = u.recipe.scale.value_or(1), path] {
                            return pngOf(renderFrame(*view, frame, scale), path);
                          }});
}

void planSequence(const UnitFiles& u, ExportPlan& plan) {
  const int scale = u.recipe.scale.value_or(1);
  for (std::size_t i = 0; i < u.frames.size(); ++i) {
    // Each frame fills the template anew from its own copy of the values, since u.base was filled
    // before any frame number was known. The first file gets 1 for {frame} and 0 for {frame0},
    // both padded by the unit's frame count.
    TemplateValues numbered = u.values;
    numbered["frame"] = frameNumber(i, u.frames.size(), false);
    numbered["frame0"] = frameNumber(i, u.frames.size(), true);
    const std::string path = u.prefix + fillTemplate(u.templ, numbered) + ".png";
    plan.entries.push_back({path, [view = u.view, frame = u.frames[i], scale, path] {
                              return pngOf(renderFrame(*view, frame, scale), path);
                            }});
  }
}

void planGif(const UnitFiles& u, ExportPlan& plan) {
  const std::string path = u.prefix + u.base + ".gif";
  // The return type is spelled out because the lambda returns both a RenderedOutput and a failure.
  // TRY hands on an error the encoder returns; the catch turns one it throws into the same kind of
  // result, so the caller has one path to check.
  plan.entries.push_back({path, [view = u.view, frames = u.frames, scale = u.recipe.scale.value_or(1),
                                 path]() -> RenderResult {
                            GifOptions gif;
                            gif.scale = scale;
                            gif.frameIds = frames;
                            try {
                              return bytesOf(path, TRY(encodeDocumentGif(*view, gif)));
                            } catch (const std::exception& e) {
                              return fail(std::string(e.what()));
                            }
                          }});
}

void planPsd(const UnitFiles& u, ExportPlan& plan) {
  const ExportRecipe& recipe = u.recipe;
  if (recipe.parts)
    for (const auto& entry : *recipe.parts) {
      const std::string& name = entry.first;
      // Parts are matched to clips by exact name. A miss adds a warning at planning time, before
      // anything renders, and the file is still planned.
      bool found = std::any_of(u.view->clips.begin(), u.view->clips.end(),
                               [&](const ClipP& c) { return c->name == name; });
      if (!found) plan.warnings.push_back("part '" + name + "' not found \u2014 its setting is ignored");
    }
  const std::string path = u.prefix + u.base + ".psd";
  PsdEncodeOptions psd;
  psd.parts = partExportModes(*u.view, recipe.parts);
  psd.frameId = u.frames.front();
  // An unset psdFrames means "animation": readPsdFields drops that value when a recipe spells it
  // out.
  psd.frames = recipe.psdFrames.value_or("animation");
  plan.entries.push_back({path, [view = u.view, psd, path]() -> RenderResult {
                            PsdBytes written = TRY(encodePsd(*view, psd));
                            return bytesOf(path, std::move(written));
                          }});
}

// The sheet both entries of a unit share, described at the first render of either. Its
// pixels are never held whole: the PNG entry hands out a row writer that composites each
// row of cells while the encoder takes the rows.
struct SharedSheet {
  std::shared_ptr<const Document> view;
  SpriteSheetOptions options;
  std::optional<SpriteSheet> described;

  // Describes the sheet on the first call and keeps the result, errors included, so the second
  // entry repeats neither the work nor a different answer. The returned reference lives as long as
  // this object. No lock guards the first call, so the two entries must not render at the same
  // time.
  const SpriteSheet& get() {
    if (!described) described = describeSpriteSheet(*view, options);
    return *described;
  }
};

PngRowWriter sheetRowWriter(const std::shared_ptr<SharedSheet>& shared) {
  auto rows = std::make_shared<SpriteSheetRows>(*shared->view, shared->options);
  // Capturing shared keeps the view and options that the row maker was built from alive while the
  // encoder pulls rows. Copies of the lambda use the same row maker through its shared pointer.
  return [shared, rows](int y, std::span<std::uint8_t> row) {
    try {
      rows->row(y, row);
    } catch (const std::bad_alloc&) {
      // Replaces the bare allocation error with one whose text can be shown to the user.
      throw std::runtime_error("not enough memory for the sprite sheet");
    }
  };
}

RenderResult sheetPng(const std::shared_ptr<SharedSheet>& shared, const std::string& path) {
  const SpriteSheet& sheet = shared->get();
  if (!sheet.error.empty()) return fail(sheet.error);
  RenderedOutput out;
  out.kind = "png";
  out.path = path;
  out.width = static_cast<int>(sheet.width);
  out.height = static_cast<int>(sheet.height);
  // Sets rows and leaves rgba empty, which makes encodeExportEntry take the row-by-row encoder.
  out.rows = sheetRowWriter(shared);
  return out;
}

// Needs no image: if this entry renders first, or alone, get() describes the sheet here.
RenderResult sheetJson(const std::shared_ptr<SharedSheet>& shared, const std::string& path) {
  const SpriteSheet& sheet = shared->get();
  if (!sheet.error.empty()) return fail(sheet.error);
  RenderedOutput out;
  out.kind = "text";
  out.path = path;
  out.text = spriteSheetJsonText(sheet);
  return out;
}

void planSpriteSheet(const UnitFiles& u, ExportPlan& plan) {
  const ExportRecipe& recipe = u.recipe;
  // False only when writeJson is present and false; unset and true both write the JSON.
  const bool json = !(recipe.writeJson && !*recipe.writeJson);
  auto shared = std::make_shared<SharedSheet>();
  shared->view = u.view;
  shared->options = spriteSheetOptionsFrom(recipe.sheet.value_or(SheetOptions{}));
  shared->options.frameIds = u.frames;
  shared->options.scale = recipe.scale.value_or(1);
  // The bare file name, without the folder, as the JSON lands beside the image. With prefix "out/"
  // and base "hero" the entries are "out/hero.png" and "out/hero.json", and the name given here is
  // "hero.png".
  shared->options.imageFileName = u.base + ".png";
  shared->options.appVersion = u.options.appVersion;
  const std::string pngPath = u.prefix + u.base + ".png";
  plan.entries.push_back({pngPath, [shared, pngPath] { return sheetPng(shared, pngPath); }});
  if (json) {
    const std::string jsonPath = u.prefix + u.base + ".json";
    plan.entries.push_back({jsonPath, [shared, jsonPath] { return sheetJson(shared, jsonPath); }});
  }
}

// The table rows hold spans over these arrays, so the arrays need static storage like the table
// itself.
constexpr std::string_view kPngFiles[] = {"png"};
constexpr std::string_view kGifFiles[] = {"gif"};
constexpr std::string_view kSheetFiles[] = {"png", "json"};
// The sheet, its JSON and the Godot and Tiled tilesets.
constexpr std::string_view kAutotileFiles[] = {"png", "json", "tres", "tsx"};
constexpr std::string_view kPsdFiles[] = {"psd"};

// A new kind is one row here and its plan function above.
constexpr ExportKind kKinds[] = {
    {.name = "png", .label = "PNG", .plan = planPng, .extensions = kPngFiles},
    {.name = "gif", .label = "GIF", .plan = planGif, .extensions = kGifFiles},
    {.name = "sequence", .label = "dialog.exportRecipe.kindSequence", .labelIsKey = true, .numbered = true,
     .plan = planSequence, .extensions = kPngFiles},
    {.name = "spritesheet", .label = "dialog.exportRecipe.kindSheet", .labelIsKey = true, .sideJson = true,
     .plan = planSpriteSheet, .extensions = kSheetFiles},
    {.name = "autotile", .label = "", .sideJson = true, .extensions = kAutotileFiles},
    {.name = "psd", .label = "PSD", .wholeDocument = true, .plan = planPsd, .extensions = kPsdFiles},
};

}  // namespace

std::span<const ExportKind> exportKinds() { return kKinds; }

// Matches the exact name and returns a pointer into the static table, valid for the whole run, or
// null. It also finds kinds that recipes cannot use.
const ExportKind* findExportKind(std::string_view name) {
  for (const ExportKind& kind : kKinds)
    if (kind.name == name) return &kind;
  return nullptr;
}

// For "autotile", whose row has no plan function, this gives null while findExportKind gives the
// row.
const ExportKind* findRecipeKind(std::string_view name) {
  const ExportKind* kind = findExportKind(name);
  return kind && kind->plan ? kind : nullptr;
}

std::vector<std::string> exportKindList(bool recipesOnly) {
  std::vector<std::string> names;
  for (const ExportKind& kind : kKinds)
    if (!recipesOnly || kind.plan) names.emplace_back(kind.name);
  return names;
}

std::string exportKindNames(std::string_view separator, bool recipesOnly) {
  std::string out;
  // The separator goes in front of every name but the first, told by out still being empty. With "
  // | " and recipesOnly the result is "png | gif | sequence | spritesheet | psd", which
  // normalizeRecipe shows in its error for a bad kind.
  for (const std::string& name : exportKindList(recipesOnly)) out += (out.empty() ? "" : std::string(separator)) + name;
  return out;
}

}  // namespace dad
