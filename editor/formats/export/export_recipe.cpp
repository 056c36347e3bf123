/*
 * Checks a recipe given as JSON and builds an ExportRecipe from it. normalizeRecipe runs the
 * reader steps in a fixed order over one record and stops at the first failure, so a single
 * problem is reported. Later steps rely on earlier ones: the PSD step looks up the stored kind and
 * tests the tag, split and scale already read. Split, scale, writeJson and psdFrames are stored
 * only when they differ from their default, so an unset field means the default. Keys that no step
 * asks for are neither reported nor kept.
 */
#include "editor/formats/export/export_recipe.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "editor/core/values/file_naming.h"
#include "editor/core/values/js_value.h"
#include "editor/formats/export/export_kinds.h"

namespace dad {

namespace {

using J = Json;

// The string test must come first, since get_ref throws on any other type and the normaliser
// promises never to throw.
template <std::size_t N>
bool isOneOf(const J& v, const std::array<std::string_view, N>& list) {
  return v.is_string() &&
         std::find(list.begin(), list.end(), v.get_ref<const std::string&>()) != list.end();
}

// A JavaScript-style object: null fails, arrays count as objects without fields.
bool isObjectLike(const J& v) { return v.is_object() || v.is_array(); }

// Null for a missing key and for anything but an object, so an array reads as an object without
// fields. A key whose value is JSON null gives a pointer to that null, not a missing field. The
// pointer leads into obj and copies nothing.
const J* member(const J& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// Compares as double, so 2 and 2.0 are equal.
bool isNumberEqual(const J& v, double x) {
  return v.is_number() && v.get<double>() == x;
}

// A missing field, a fraction, a number that does not convert to int and anything below 1 all come
// back as nothing.
std::optional<int> wholeAtLeastOne(const J* v) {
  if (!v || !jsIsInteger(*v)) return std::nullopt;
  const std::optional<int> n = toIntChecked(*v);
  if (!n || *n < 1) return std::nullopt;
  return n;
}

const char* const kWrapError =
    "sheet.wrap must be {kind:'auto'} | {kind:'columns', columns} | {kind:'maxWidth', maxWidth}";

// Gives nothing for an unknown kind or a bad number, which readSheet reports with the one text
// above. {kind:'columns', columns:4} gives 4 columns and columns:0 gives nothing. Fields that the
// chosen kind does not use are dropped.
std::optional<SheetWrap> parseWrap(const J& v) {
  const J* kind = member(v, "kind");
  if (!kind || !kind->is_string()) return std::nullopt;
  const std::string& k = kind->get_ref<const std::string&>();
  SheetWrap wrap;
  wrap.kind = k;
  if (k == "auto") return wrap;
  if (k == "columns") {
    wrap.columns = wholeAtLeastOne(member(v, "columns"));
    return wrap.columns ? std::optional(wrap) : std::nullopt;
  }
  if (k == "maxWidth") {
    wrap.maxWidth = wholeAtLeastOne(member(v, "maxWidth"));
    return wrap.maxWidth ? std::optional(wrap) : std::nullopt;
  }
  return std::nullopt;
}

Result<> readSheet(const J& v, std::optional<SheetOptions>& out) {
  if (!isObjectLike(v)) return fail("recipe.sheet must be an object");
  SheetOptions sheet;
  // Set once a known field is read. A sheet of {} or of unknown keys alone leaves out unset, so
  // the recipe stores no sheet at all.
  bool any = false;
  if (const J* layout = member(v, "layout")) {
    if (!isOneOf(*layout, sheetLayouts)) return fail("sheet.layout must be rows | hstrip | vstrip");
    sheet.layout = layout->get<std::string>();
    any = true;
  }
  if (const J* wrap = member(v, "wrap")) {
    if (!isObjectLike(*wrap)) return fail("sheet.wrap must be an object");
    sheet.wrap = parseWrap(*wrap);
    if (!sheet.wrap) return fail(kWrapError);
    any = true;
  }
  if (const J* spacing = member(v, "spacing")) {
    if (!isNumberEqual(*spacing, 0) && !isNumberEqual(*spacing, 1) && !isNumberEqual(*spacing, 2))
      return fail("sheet.spacing must be 0 | 1 | 2");
    // The cast is exact, as only 0, 1 and 2 get this far.
    sheet.spacing = static_cast<int>(spacing->get<double>());
    any = true;
  }
  if (const J* merge = member(v, "mergeDuplicates")) {
    if (!merge->is_boolean()) return fail("sheet.mergeDuplicates must be a boolean");
    sheet.mergeDuplicates = merge->get<bool>();
    any = true;
  }
  if (const J* list = member(v, "listType")) {
    if (!isOneOf(*list, sheetListTypes)) return fail("sheet.listType must be hash | array");
    sheet.listType = list->get<std::string>();
    any = true;
  }
  if (any) out = std::move(sheet);
  return {};
}

Result<> readNameKindTag(const J& v, ExportRecipe& r) {
  const J* name = member(v, "name");
  if (!name || !name->is_string() || jsTrim(name->get_ref<const std::string&>()).empty())
    return fail("recipe.name must be a non-empty string");
  // Stored trimmed: "  Hero  " becomes "Hero", and a name of blanks alone has already failed.
  r.name = jsTrim(name->get_ref<const std::string&>());
  const J* kind = member(v, "kind");
  // Asks for a kind with a plan function, so a name like "autotile" is refused although the table
  // has it.
  if (!kind || !kind->is_string() || !findRecipeKind(kind->get_ref<const std::string&>()))
    return fail("recipe.kind must be one of " + exportKindNames(" | ", true));
  r.kind = kind->get<std::string>();
  if (const J* tag = member(v, "tag")) {
    if (!tag->is_string() || tag->get_ref<const std::string&>().empty())
      return fail("recipe.tag must be a non-empty string");
    r.tag = tag->get<std::string>();
  }
  return {};
}

Result<> readSplitScale(const J& v, ExportRecipe& r) {
  // An explicit "none" is accepted but not stored, so from here on a set split means a real one.
  if (const J* split = member(v, "split"); split && !(split->is_string() && *split == "none")) {
    if (!isOneOf(*split, recipeSplits)) return fail("recipe.split must be one of none | tags | layers");
    r.split = split->get<std::string>();
  }
  // Needs the tag from the step before and the split just stored. A tag split already makes one
  // unit per tag, which leaves a single tag nothing to choose.
  if (r.split == "tags" && r.tag) return fail("recipe.tag cannot be combined with split:'tags'");
  if (const J* scale = member(v, "scale"); scale && !isNumberEqual(*scale, 1)) {
    // Takes the value from the list instead of converting the input, so 2.0 is stored as the int
    // 2.
    const auto it = std::find_if(exportScales.begin(), exportScales.end(),
                                 [&](int s) { return isNumberEqual(*scale, s); });
    if (it == exportScales.end()) return fail("recipe.scale must be one of 1, 2, 4, 8");
    r.scale = *it;
  }
  return {};
}

Result<> readNaming(const J& v, ExportRecipe& r) {
  if (const J* templ = member(v, "template")) {
    // The validator answers with the text of a problem, so a set result means failure. With no
    // template the field stays unset and planRecipe uses the default for the kind.
    if (auto p = validateTemplate(*templ)) return fail(*p);
    r.templ = templ->get<std::string>();
  }
  // An empty folder counts as none; the validator never sees it.
  if (const J* dir = member(v, "dir"); dir && !(dir->is_string() && dir->get_ref<const std::string&>().empty())) {
    if (auto p = validateRecipeDir(*dir)) return fail(*p);
    r.dir = dir->get<std::string>();
  }
  return {};
}

// These fields are accepted for every kind, though of the plan functions only planSpriteSheet
// reads them.
Result<> readSheetAndJson(const J& v, ExportRecipe& r) {
  if (const J* sheet = member(v, "sheet"))
    TRY(readSheet(*sheet, r.sheet));
  if (const J* writeJson = member(v, "writeJson")) {
    if (!writeJson->is_boolean()) return fail("recipe.writeJson must be a boolean");
    if (!writeJson->get<bool>()) r.writeJson = false;
  }
  return {};
}

Result<> readParts(const J& parts, ExportRecipe& r) {
  // Stricter than the checks of the recipe and the sheet: an array fails here. An empty object
  // passes and leaves parts unset.
  if (!parts.is_object()) return fail("recipe.parts must be an object {partName: 'explode' | 'bake'}");
  std::vector<std::pair<std::string, std::string>> modes;
  for (auto it = parts.begin(); it != parts.end(); ++it) {
    const J& mode = it.value();
    if (!(mode.is_string() && (mode == "explode" || mode == "bake")))
      return fail("recipe.parts['" + it.key() + "'] must be 'explode' or 'bake'");
    modes.emplace_back(it.key(), mode.get<std::string>());
  }
  if (!modes.empty()) r.parts = std::move(modes);
  return {};
}

Result<> readPsdFields(const J& v, ExportRecipe& r) {
  const J* frames = member(v, "psdFrames");
  const J* parts = member(v, "parts");
  // The lookup is used without a null check because readNameKindTag has already accepted the kind,
  // so this step must stay after it.
  if (!findExportKind(r.kind)->wholeDocument) {
    if (frames || parts) return fail("psdFrames / parts apply to kind:\"psd\" only");
    return {};
  }
  // Works on stored values, where defaults are gone: a psd recipe with scale 1 and split "none"
  // passes, one with scale 2 fails.
  if (r.tag || r.split || r.scale)
    return fail("psd writes the whole document as one file: drop tag / split / scale");
  if (frames) {
    if (!isOneOf(*frames, psdFrameModes))
      return fail("recipe.psdFrames must be one of animation | current | groups");
    if (*frames != "animation") r.psdFrames = frames->get<std::string>();
  }
  if (parts) return readParts(*parts, r);
  return {};
}

}  // namespace

SheetWrap defaultSheetWrap() { return SheetWrap{}; }

Result<ExportRecipe> normalizeRecipe(const J& value) {
  // Null, numbers and strings stop here. An array gets through and then fails for its missing
  // name.
  if (!isObjectLike(value)) return fail("recipe must be an object");
  using Step = Result<> (*)(const J&, ExportRecipe&);
  // The order also decides which problem is told when there are several: a recipe with no name and
  // a wrong scale reports the name.
  static constexpr Step steps[] = {readNameKindTag, readSplitScale, readNaming, readSheetAndJson,
                                   readPsdFields};
  ExportRecipe recipe;
  for (Step step : steps)
    TRY(step(value, recipe));
  return recipe;
}

}  // namespace dad
