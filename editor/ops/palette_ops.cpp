// The palette ops: colours, names, grid cells, sorting and grid size, the palette
// variants, and the colour ramps with their cycles.
//
// Every executor checks all of its parameters before it changes anything. The
// undoable ones apply one command (or one composite named after the op); the others
// change the document in place and leave the revision to the op frame.
//
// A palette is shared by the document and every part in it, so pixel usage and the
// remapping of removals and moves cover the parts' images as well as the document's.
// Each distinct image buffer is read once, however many cels link to it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "editor/core/color.h"
#include "editor/core/command.h"
#include "editor/core/document.h"
#include "editor/core/js_value.h"
#include "editor/core/palette.h"
#include "editor/ops/palette_ops.h"
#include "editor/ops/palette_checks.h"

namespace dad {

namespace {

constexpr int kMaxVariants = 16;
constexpr int kMaxNameLength = 64;
constexpr int kMaxGridCols = 64;
constexpr int kMaxGridRows = 256;
constexpr int kMinCycleStepMs = 20;

// ---- reading parameters ----------------------------------------------------------------

const OpJson* field(const OpJson& record, const char* key) { return opField(record, key); }

// Optional parameters: absent and null both mean "not given".
const OpJson* given(const OpJson& record, const char* key) { return opGiven(record, key); }

std::string plain(const OpJson* v) { return jsPlainText(v); }
std::string plainInt(int v) { return std::to_string(v); }

bool isOpaque(Color c) { return (c & 0xFFu) != 0; }

Palette& paletteOf(OpContext& ctx) { return *ctx.doc().palette; }

// The palette changed in place (part views share it), as a direct command.
template <class Change>
void editPalette(OpContext& ctx, const char* opName, Change change) {
  ctx.apply(directEditCommand<Palette>(
      opName, [](Document& d) { return d.palette.get(); }, std::move(change)));
}

// The ramps changed in place, as a direct command.
template <class Change>
void editRamps(OpContext& ctx, const char* opName, Change change) {
  ctx.apply(directEditCommand<std::vector<Ramp>>(
      opName, [](Document& d) { return &d.ramps; }, std::move(change)));
}
int paletteCount(const Palette& palette) { return static_cast<int>(palette.colors.size()); }

// The colour a text parameter names; 0 (invalid) for anything that is not text.
Color colorParam(const OpJson* v) {
  if (!v || !v->is_string()) return 0;
  return parseColor(v->get_ref<const std::string&>());
}

// Trimmed text, or empty for a value that is not text.
std::string trimmedText(const OpJson* v) {
  if (!v || !v->is_string()) return {};
  return jsTrim(v->get_ref<const std::string&>());
}

// ---- images and usage --------------------------------------------------------------------

// One distinct image buffer; document images carry the cel that addresses them.
struct ImageRef {
  PixelsPtr pixels;
  bool inDocument = false;
  std::string layerId;
  std::string frameId;
};

std::vector<ImageRef> distinctImages(const Document& doc) {
  std::vector<ImageRef> out;
  std::set<const Pixels*> seen;
  auto visit = [&](const CelMap& cels, bool inDocument) {
    for (const auto& [key, cel] : cels) {
      if (!cel || !cel->pixels || !seen.insert(cel->pixels.get()).second) continue;
      out.push_back({cel->pixels, inDocument, cel->layerId, cel->frameId});
    }
  };
  visit(doc.cels, true);
  for (const ClipP& clip : doc.clips) {
    if (clip) visit(clip->cels, false);
  }
  return out;
}

std::array<std::int64_t, 256> paletteUsageCounts(const Document& doc) {
  std::array<std::int64_t, 256> counts{};
  for (const ImageRef& image : distinctImages(doc)) {
    for (std::uint8_t v : *image.pixels) ++counts[v];
  }
  return counts;
}

std::int64_t countIndexUses(const Document& doc, int index) {
  if (index < 0 || index > 255) return 0;
  return paletteUsageCounts(doc)[static_cast<std::size_t>(index)];
}

// Writes the listed bytes of one part image directly into its buffer; document images
// go through pixel-delta commands addressed by their cel.
Command bufferDeltaCommand(PixelsPtr pixels, std::vector<int> indices, Pixels before,
                           Pixels after) {
  struct Delta {
    PixelsPtr pixels;
    std::vector<int> indices;
    Pixels before, after;
  };
  auto d = std::make_shared<const Delta>(
      Delta{std::move(pixels), std::move(indices), std::move(before), std::move(after)});
  auto write = [d](const Pixels& values) {
    Pixels& px = *d->pixels;
    for (std::size_t k = 0; k < d->indices.size(); ++k) {
      auto i = static_cast<std::size_t>(d->indices[k]);
      if (i < px.size()) px[i] = values[k];
    }
  };
  Command command;
  command.name = "pixelDelta";
  command.apply = [write, d](Document&) { write(d->after); };
  command.undo = [write, d](Document&) { write(d->before); };
  return command;
}

// One pixel-delta command per image that the table changes; answers the number of
// pixels rewritten.
std::int64_t remapImages(const Document& doc, const std::vector<std::uint8_t>& table,
                         std::vector<Command>& out) {
  std::int64_t total = 0;
  for (const ImageRef& image : distinctImages(doc)) {
    const Pixels& px = *image.pixels;
    std::vector<int> indices;
    Pixels before, after;
    for (std::size_t i = 0; i < px.size(); ++i) {
      std::uint8_t v = px[i];
      std::uint8_t w = v < table.size() ? table[v] : v;
      if (v == w) continue;
      indices.push_back(static_cast<int>(i));
      before.push_back(v);
      after.push_back(w);
    }
    if (indices.empty()) continue;
    total += static_cast<std::int64_t>(indices.size());
    if (image.inDocument) {
      out.push_back(pixelDeltaCommand(image.layerId, image.frameId, std::move(indices),
                                      std::move(before), std::move(after)));
    } else {
      out.push_back(bufferDeltaCommand(image.pixels, std::move(indices), std::move(before),
                                       std::move(after)));
    }
  }
  return total;
}

void applyAsOneStep(OpContext& ctx, std::vector<Command> commands, const std::string& name) {
  if (commands.empty()) return;
  if (commands.size() == 1) {
    ctx.apply(std::move(commands.front()));
  } else {
    ctx.apply(compositeCommand(std::move(commands), name));
  }
}

// ---- shared checks -------------------------------------------------------------------------

// The index, or the message.
std::variant<int, std::string> validatePaletteIndex(const Palette& palette, const OpJson* v) {
  int n = paletteCount(palette);
  std::optional<int> index = v ? toIntChecked(*v) : std::nullopt;
  if (!index || *index < 0 || *index >= n) {
    return "palette index out of range: " + plain(v) + " (palette has " + plainInt(n) + " entries)";
  }
  if (*index == 0) return std::string("palette index 0 is the reserved transparent slot");
  return *index;
}

std::variant<std::string, std::string> nameOrError(std::string name) {
  return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(name));
}
std::variant<std::string, std::string> nameError(std::string message) {
  return std::variant<std::string, std::string>(std::in_place_index<1>, std::move(message));
}

// Index 0: the trimmed name; index 1: the message.
std::variant<std::string, std::string> validateRampName(const Document& doc, const OpJson* v,
                                                        const std::string* ownId) {
  std::string name = trimmedText(v);
  if (name.empty()) return nameError("ramp name must not be empty");
  for (const Ramp& ramp : doc.ramps) {
    if (ownId && ramp.id == *ownId) continue;
    if (ramp.name == name) return nameError("duplicate ramp name: " + name);
  }
  return nameOrError(std::move(name));
}

std::variant<std::string, std::string> validateVariantName(const Palette& palette, const OpJson* v,
                                                           const std::string* ownId) {
  std::string name = trimmedText(v);
  if (name.empty()) return nameError("variant name must not be empty");
  if (utf16Length(name) > static_cast<std::size_t>(kMaxNameLength)) {
    return nameError("variant name too long (max 64 characters)");
  }
  for (const PaletteVariant& variant : paletteVariants(palette)) {
    if (ownId && variant.id == *ownId) continue;
    if (variant.name == name) return nameError("duplicate variant name: " + name);
  }
  return nameOrError(std::move(name));
}

std::variant<RampCycle, std::string> validateRampCycle(const OpJson* cycle) {
  const OpJson* stepMs = cycle && cycle->is_object() ? field(*cycle, "stepMs") : nullptr;
  std::optional<int> step = stepMs ? toIntChecked(*stepMs) : std::nullopt;
  if (!step || *step < kMinCycleStepMs || *step > kMaxCycleStepMs) {
    return "cycle stepMs must be an integer 20.." + plainInt(kMaxCycleStepMs) +
           ", got: " + plain(stepMs);
  }
  RampCycle out;
  out.stepMs = *step;
  if (const OpJson* direction = given(*cycle, "direction")) {
    const bool known =
        direction->is_string() &&
        (*direction == "forward" || *direction == "reverse" || *direction == "pingpong");
    if (!known) {
      return "cycle direction must be forward | reverse | pingpong, got: " + plain(direction);
    }
    out.direction = direction->get<std::string>();
  }
  const OpJson* enabled = field(*cycle, "enabled");
  out.enabled = !(enabled && enabled->is_boolean() && !enabled->get<bool>());
  return out;
}

const Ramp* findRamp(const Document& doc, const OpJson* id) {
  if (!id || !id->is_string()) return nullptr;
  for (const Ramp& ramp : doc.ramps) {
    if (ramp.id == id->get_ref<const std::string&>()) return &ramp;
  }
  return nullptr;
}

int rampPosition(const Document& doc, const Ramp* ramp) {
  return static_cast<int>(ramp - doc.ramps.data());
}

const PaletteVariant* findVariantParam(const Palette& palette, const OpJson* id) {
  if (!id || !id->is_string()) return nullptr;
  return findVariant(palette, id->get_ref<const std::string&>());
}

int variantPosition(const Palette& palette, const PaletteVariant* variant) {
  return static_cast<int>(variant - paletteVariants(palette).data());
}

std::variant<std::vector<int>, std::string> resolveVariantTarget(const Document& doc,
                                                                 const OpJson* target) {
  const Palette& palette = *doc.palette;
  if (!target || (target->is_string() && *target == "all")) {
    std::vector<int> all;
    for (int i = 1; i < paletteCount(palette); ++i) all.push_back(i);
    return all;
  }
  if (target->is_object()) {
    if (const OpJson* rampId = field(*target, "rampId")) {
      const Ramp* ramp = findRamp(doc, rampId);
      if (!ramp) return "unknown ramp: " + plain(rampId);
      return ramp->indices;
    }
    const OpJson* indices = field(*target, "indices");
    if (indices && indices->is_array()) {
      std::vector<int> out;
      for (const OpJson& entry : *indices) {
        auto checked = validatePaletteIndex(palette, &entry);
        if (auto* message = std::get_if<std::string>(&checked)) return *message;
        out.push_back(std::get<int>(checked));
      }
      return out;
    }
  }
  return std::string("target must be 'all', { indices }, or { rampId }");
}

OpResult withIndex(OpResult result, int index) {
  result.with("index", index);
  return result;
}

OpResult withVariant(OpResult result, const std::string& id) {
  result.with("variantId", id);
  return result;
}

template <class T>
void moveEntry(std::vector<T>& list, int from, int to) {
  T item = std::move(list[static_cast<std::size_t>(from)]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(item));
}

// ---- colours (undoable) ------------------------------------------------------------------

}  // namespace

OpResult runSetPaletteColor(OpContext& ctx, const OpJson& op) {
  Palette& palette = paletteOf(ctx);
  auto checked = validatePaletteIndex(palette, field(op, "index"));
  if (auto* message = std::get_if<std::string>(&checked)) return opError(*message);
  const int index = std::get<int>(checked);
  const OpJson* colorValue = field(op, "color");
  const Color color = colorParam(colorValue);
  if (!isOpaque(color)) {
    return opError("invalid color: " + plain(colorValue) +
                   " (to free a slot use removePaletteColor)");
  }
  if (palette.colors[static_cast<std::size_t>(index)] == color) {
    return withIndex(opSuccess(0), index);
  }
  if (int other = paletteIndexOf(palette, color); other >= 0) {
    return opError("color " + formatColor(color) + " is already at palette index " +
                   plainInt(other) + " \u2014 merge via removePaletteColor {mergeTo}");
  }
  std::vector<Color> after = palette.colors;
  after[static_cast<std::size_t>(index)] = color;
  ctx.apply(setPaletteCommand(palette.colors, std::move(after)));
  return withIndex(opSuccess(countIndexUses(ctx.doc(), index)), index);
}

OpResult runAddPaletteColor(OpContext& ctx, const OpJson& op) {
  Palette& palette = paletteOf(ctx);
  const OpJson* colorValue = field(op, "color");
  const Color color = colorParam(colorValue);
  if (!isOpaque(color)) return opError("invalid color: " + plain(colorValue));
  if (int existing = paletteIndexOf(palette, color); existing >= 0) {
    return opError("color " + formatColor(color) + " is already at palette index " +
                   plainInt(existing));
  }
  if (paletteCount(palette) >= kMaxPaletteSize) {
    return opError("palette is full (255 opaque colors): remove a color first");
  }
  std::vector<Color> after = palette.colors;
  after.push_back(color);
  const int index = paletteCount(palette);
  ctx.apply(setPaletteCommand(palette.colors, std::move(after)));
  return withIndex(opSuccess(0), index);
}

OpResult runRemovePaletteColor(OpContext& ctx, const OpJson& op) {
  Document& doc = ctx.doc();
  Palette& palette = *doc.palette;
  auto checked = validatePaletteIndex(palette, field(op, "index"));
  if (auto* message = std::get_if<std::string>(&checked)) return opError(*message);
  const int index = std::get<int>(checked);
  const int n = paletteCount(palette);
  const std::int64_t uses = countIndexUses(doc, index);

  int target = 0;
  if (uses > 0) {
    const OpJson* onUsed = field(op, "onUsed");
    if (!onUsed || (onUsed->is_string() && *onUsed == "error")) {
      return opError("palette index " + plainInt(index) + " (" +
                     formatColor(palette.colors[static_cast<std::size_t>(index)]) +
                     ") is used by " + std::to_string(uses) +
                     " pixels \u2014 pass onUsed:'clear' or onUsed:{mergeTo}");
    }
    if (!(onUsed->is_string() && *onUsed == "clear")) {
      // Any other value merges; a value without a usable mergeTo reads as the
      // transparent colour and so clears the pixels.
      const OpJson* mergeTo = onUsed->is_object() ? field(*onUsed, "mergeTo") : nullptr;
      int found = -1;
      if (mergeTo && mergeTo->is_number()) {
        std::optional<int> asIndex = toIntChecked(*mergeTo);
        if (asIndex && *asIndex >= 0 && *asIndex < n) found = *asIndex;
      } else {
        const std::string text = plain(mergeTo);
        found = paletteIndexOf(palette, text == "transparent" ? Color{0} : parseColor(text));
      }
      if (found < 0) return opError("mergeTo is not in the palette: " + plain(mergeTo));
      if (found == index) return opError("mergeTo must differ from the removed index");
      target = found;
    }
  }

  std::vector<Command> commands;
  remapImages(doc, removalRemapTable(n, index, target), commands);

  const auto at = static_cast<std::ptrdiff_t>(index);
  std::vector<Color> colors = palette.colors;
  colors.erase(colors.begin() + at);
  PaletteNames names = paletteNames(palette);
  PaletteNames namesAfter = names;
  namesAfter.erase(namesAfter.begin() + at);
  PalettePositions positions = palettePositions(palette);
  PalettePositions positionsAfter = positions;
  positionsAfter.erase(positionsAfter.begin() + at);
  commands.push_back(setPaletteCommand(palette.colors, std::move(colors), std::move(names),
                                       std::move(namesAfter), std::move(positions),
                                       std::move(positionsAfter)));

  std::vector<Ramp> ramps;
  bool rampsChanged = false;
  for (const Ramp& ramp : doc.ramps) {
    Ramp next = ramp;
    next.indices.clear();
    for (int i : ramp.indices) {
      if (i == index) continue;
      next.indices.push_back(i > index ? i - 1 : i);
    }
    if (next.indices != ramp.indices) rampsChanged = true;
    if (next.indices.size() < 2) {
      rampsChanged = true;
      continue;
    }
    ramps.push_back(std::move(next));
  }
  if (rampsChanged) commands.push_back(setRampsCommand(doc.ramps, std::move(ramps)));

  if (palette.variants && !palette.variants->empty()) {
    std::vector<PaletteVariant> variants = *palette.variants;
    for (PaletteVariant& variant : variants) {
      variant.colors = variantOverrides(palette, variant);
      variant.colors.erase(variant.colors.begin() + at);
    }
    commands.push_back(setVariantsCommand(palette.variants, std::move(variants)));
  }

  applyAsOneStep(ctx, std::move(commands), "removePaletteColor");
  return opSuccess(uses);
}

OpResult runMovePaletteColor(OpContext& ctx, const OpJson& op) {
  Document& doc = ctx.doc();
  Palette& palette = *doc.palette;
  auto fromChecked = validatePaletteIndex(palette, field(op, "from"));
  if (auto* message = std::get_if<std::string>(&fromChecked)) return opError(*message);
  auto toChecked = validatePaletteIndex(palette, field(op, "to"));
  if (auto* message = std::get_if<std::string>(&toChecked)) return opError(*message);
  const int from = std::get<int>(fromChecked);
  const int to = std::get<int>(toChecked);
  if (from == to) return withIndex(opSuccess(0), to);

  const int n = paletteCount(palette);
  const std::vector<std::uint8_t> table = moveRemapTable(n, from, to);
  std::vector<Command> commands;
  const std::int64_t rewritten = remapImages(doc, table, commands);

  std::vector<Color> colors = palette.colors;
  moveEntry(colors, from, to);
  PaletteNames names = paletteNames(palette);
  PaletteNames namesAfter = names;
  moveEntry(namesAfter, from, to);
  PalettePositions positions = palettePositions(palette);
  PalettePositions positionsAfter = positions;
  moveEntry(positionsAfter, from, to);
  commands.push_back(setPaletteCommand(palette.colors, std::move(colors), std::move(names),
                                       std::move(namesAfter), std::move(positions),
                                       std::move(positionsAfter)));

  std::vector<Ramp> ramps = doc.ramps;
  bool rampsChanged = false;
  for (Ramp& ramp : ramps) {
    for (int& i : ramp.indices) {
      if (i < 0 || i >= static_cast<int>(table.size())) continue;
      int mapped = table[static_cast<std::size_t>(i)];
      if (mapped != i) rampsChanged = true;
      i = mapped;
    }
  }
  if (rampsChanged) commands.push_back(setRampsCommand(doc.ramps, std::move(ramps)));

  if (palette.variants && !palette.variants->empty()) {
    std::vector<PaletteVariant> variants = *palette.variants;
    for (PaletteVariant& variant : variants) {
      variant.colors = variantOverrides(palette, variant);
      moveEntry(variant.colors, from, to);
    }
    commands.push_back(setVariantsCommand(palette.variants, std::move(variants)));
  }

  applyAsOneStep(ctx, std::move(commands), "movePaletteColor");
  return withIndex(opSuccess(rewritten), to);
}

OpResult runImportPalette(OpContext& ctx, const OpJson& op) {
  Palette& palette = paletteOf(ctx);
  const OpJson* colorsValue = field(op, "colors");
  if (!colorsValue || !colorsValue->is_array() || colorsValue->empty()) {
    return opError("importPalette needs a non-empty colors array");
  }
  const OpJson* namesValue = given(op, "names");
  if (namesValue && (!namesValue->is_array() || namesValue->size() != colorsValue->size())) {
    return opError("importPalette names must align with colors (same length)");
  }

  const int n = paletteCount(palette);
  PaletteNames names = paletteNames(palette);
  bool namedExisting = false;
  std::vector<Color> added;
  PaletteNames addedNames;
  for (std::size_t k = 0; k < colorsValue->size(); ++k) {
    const OpJson& value = (*colorsValue)[k];
    const std::string text = plain(&value);
    const Color color = parseColor(text);
    if (!isOpaque(color)) return opError("invalid color: " + text);
    std::optional<std::string> name;
    if (namesValue) {
      std::string trimmed = trimmedText(&(*namesValue)[k]);
      if (!trimmed.empty()) name = std::move(trimmed);
    }
    // The last slot holding the colour, if the palette has it.
    int existing = -1;
    for (int i = n - 1; i >= 1; --i) {
      if (palette.colors[static_cast<std::size_t>(i)] == color) {
        existing = i;
        break;
      }
    }
    if (existing >= 0) {
      auto& slot = names[static_cast<std::size_t>(existing)];
      if (!slot && name) {
        slot = std::move(name);
        namedExisting = true;
      }
      continue;
    }
    if (std::find(added.begin(), added.end(), color) != added.end()) continue;
    added.push_back(color);
    addedNames.push_back(std::move(name));
  }

  if (added.empty() && !namedExisting) return opSuccess(0);
  if (n + static_cast<int>(added.size()) > kMaxPaletteSize) {
    return opError("importPalette exceeds the palette limit: " + plainInt(n - 1) + " + " +
                   std::to_string(added.size()) + " new > 255 opaque colors");
  }

  std::vector<Color> colors = palette.colors;
  colors.insert(colors.end(), added.begin(), added.end());
  names.insert(names.end(), addedNames.begin(), addedNames.end());
  ctx.apply(setPaletteCommand(palette.colors, std::move(colors), paletteNames(palette),
                              std::move(names)));
  return opSuccess(static_cast<std::int64_t>(added.size()));
}

namespace {

// ---- names and arrangement (direct) ----------------------------------------------------

}  // namespace

OpResult runSetPaletteColorName(OpContext& ctx, const OpJson& op) {
  Palette& palette = paletteOf(ctx);
  auto checked = validatePaletteIndex(palette, field(op, "index"));
  if (auto* message = std::get_if<std::string>(&checked)) return opError(*message);
  const int index = std::get<int>(checked);
  const OpJson* nameValue = field(op, "name");
  if (!nameValue || !nameValue->is_string()) {
    return opError("name must be a string (\"\" clears the name)");
  }
  std::string name = jsTrim(nameValue->get_ref<const std::string&>());
  if (utf16Length(name) > static_cast<std::size_t>(kMaxNameLength)) {
    return opError("name too long (max 64 characters)");
  }
  PaletteNames names = paletteNames(palette);
  names[static_cast<std::size_t>(index)] =
      name.empty() ? std::nullopt : std::optional<std::string>(std::move(name));
  editPalette(ctx, "setPaletteColorName",
              [names = std::move(names)](Palette& p) { p.names = names; });
  return withIndex(opSuccess(0), index);
}

OpResult runPlacePaletteColor(OpContext& ctx, const OpJson& op) {
  Palette& palette = paletteOf(ctx);
  auto checked = validatePaletteIndex(palette, field(op, "index"));
  if (auto* message = std::get_if<std::string>(&checked)) return opError(*message);
  const auto index = static_cast<std::size_t>(std::get<int>(checked));
  PalettePositions positions = palettePositions(palette);

  const OpJson* cell = given(op, "cell");
  auto place = [&ctx](PalettePositions list) {
    editPalette(ctx, "placePaletteColor",
                [list = std::move(list)](Palette& p) { p.positions = list; });
  };
  if (!cell) {
    positions[index] = std::nullopt;
    place(std::move(positions));
    return withIndex(opSuccess(0), static_cast<int>(index));
  }
  const int cols = paletteGridCols(palette);
  const int rows = palette.gridRows.value_or(kMaxGridRows);
  const OpJson* xValue = field(*cell, "x");
  const OpJson* yValue = field(*cell, "y");
  std::optional<int> x = xValue ? toIntChecked(*xValue) : std::nullopt;
  if (!x || *x < 0 || *x >= cols) {
    return opError("cell x out of range: " + plain(xValue) + " (grid has " + plainInt(cols) +
                   " columns)");
  }
  std::optional<int> y = yValue ? toIntChecked(*yValue) : std::nullopt;
  if (!y || *y < 0 || *y >= rows) {
    return opError("cell y out of range: " + plain(yValue) + " (0.." + plainInt(rows - 1) + ")");
  }
  const Cell target{*x, *y};
  if (positions[index] != target) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
      if (i != index && positions[i] == target) positions[i] = positions[index];
    }
    positions[index] = target;
    place(std::move(positions));
  }
  return withIndex(opSuccess(0), static_cast<int>(index));
}

OpResult runSortPaletteColors(OpContext& ctx, const OpJson& op) {
  Palette& palette = paletteOf(ctx);
  const OpJson* indicesValue = field(op, "indices");
  if (!indicesValue || !indicesValue->is_array()) {
    return opError("indices must be an array of palette indices");
  }
  const OpJson* byValue = field(op, "by");
  std::optional<PaletteSortKey> key;
  if (byValue && byValue->is_string()) key = paletteSortKeyFromName(byValue->get<std::string>());
  if (!key) {
    std::string accepted;
    for (std::string_view name : paletteSortKeys) {
      if (!accepted.empty()) accepted += ", ";
      accepted += name;
    }
    return opError("unknown sort key: " + plain(byValue) + " (accepted: " + accepted + ")");
  }
  std::vector<double> indices;
  for (const OpJson& entry : *indicesValue) {
    if (!entry.is_number()) return opError("index out of range: " + plain(&entry));
    indices.push_back(entry.get<double>());
  }
  auto plan = planPaletteSort(palette, activeVariant(palette), indices, *key);
  if (auto* message = std::get_if<std::string>(&plan)) return opError(*message);
  PalettePositions positions = palettePositions(palette);
  for (const PaletteSortMove& move : std::get<std::vector<PaletteSortMove>>(plan)) {
    positions[static_cast<std::size_t>(move.index)] = move.cell;
  }
  editPalette(ctx, "sortPaletteColors",
              [positions = std::move(positions)](Palette& p) { p.positions = positions; });
  return opSuccess(0);
}

namespace {

// Shared by the two grid-size ops: `axis` picks the cell coordinate compared.
OpResult setGridSize(OpContext& ctx, const OpJson& op, const char* key, int max, bool columns) {
  Palette& palette = paletteOf(ctx);
  const OpJson* value = field(op, key);
  std::optional<int> size = value ? toIntChecked(*value) : std::nullopt;
  const std::string what = key;
  if (!size || *size < 1 || *size > max) {
    return opError(what + " must be an integer 1.." + plainInt(max) + ", got: " + plain(value));
  }
  int beyond = 0;
  for (const auto& cell : palettePositions(palette)) {
    if (cell && (columns ? cell->x : cell->y) >= *size) ++beyond;
  }
  if (beyond > 0) {
    return opError("cannot shrink the grid to " + plainInt(*size) +
                   (columns ? " columns: " : " rows: ") + plainInt(beyond) +
                   " placed colors sit beyond it \u2014 move them first");
  }
  editPalette(ctx, columns ? "setPaletteGridCols" : "setPaletteGridRows",
              [columns, n = *size](Palette& p) { (columns ? p.gridCols : p.gridRows) = n; });
  return opSuccess(0);
}

}  // namespace

OpResult runSetPaletteGridCols(OpContext& ctx, const OpJson& op) {
  return setGridSize(ctx, op, "cols", kMaxGridCols, true);
}

OpResult runSetPaletteGridRows(OpContext& ctx, const OpJson& op) {
  return setGridSize(ctx, op, "rows", kMaxGridRows, false);
}

namespace {

// ---- variants ------------------------------------------------------------------------------

}  // namespace

OpResult runAddVariant(OpContext& ctx, const OpJson& op) {
  Palette& palette = paletteOf(ctx);
  auto checked = validateVariantName(palette, field(op, "name"), nullptr);
  if (checked.index() == 1) return opError(std::get<1>(checked));
  if (static_cast<int>(paletteVariants(palette).size()) >= kMaxVariants) {
    return opError("palette variant limit reached (16)");
  }
  std::vector<std::optional<Color>> colors;
  if (const OpJson* from = given(op, "from")) {
    const PaletteVariant* source = findVariantParam(palette, from);
    if (!source) return opError("unknown variant: " + plain(from));
    colors = variantOverrides(palette, *source);
  }
  PaletteVariant variant{newId("variant"), std::get<0>(std::move(checked)), std::move(colors)};
  const std::string id = variant.id;
  editPalette(ctx, "addVariant", [variant = std::move(variant)](Palette& p) {
    if (!p.variants) p.variants.emplace();
    p.variants->push_back(variant);
  });
  return withVariant(opSuccess(0), id);
}

OpResult runSetVariant(OpContext& ctx, const OpJson& op) {
  Palette& palette = paletteOf(ctx);
  const OpJson* idValue = field(op, "variantId");
  const PaletteVariant* variant = findVariantParam(palette, idValue);
  if (!variant) return opError("unknown variant: " + plain(idValue));
  const std::string id = variant->id;
  std::optional<std::string> name;
  if (const OpJson* nameValue = given(op, "name")) {
    auto checked = validateVariantName(palette, nameValue, &id);
    if (checked.index() == 1) return opError(std::get<1>(checked));
    name = std::get<0>(std::move(checked));
  }
  const int count = static_cast<int>(paletteVariants(palette).size());
  std::optional<int> order;
  if (const OpJson* orderValue = given(op, "order")) {
    order = toIntChecked(*orderValue);
    if (!order || *order < 0 || *order >= count) {
      return opError("order out of range: " + plain(orderValue) + " (0.." + plainInt(count - 1) +
                     ")");
    }
  }
  const int position = variantPosition(palette, variant);
  editPalette(ctx, "setVariant", [position, name, order](Palette& p) {
    std::vector<PaletteVariant>& variants = *p.variants;
    if (name) variants[static_cast<std::size_t>(position)].name = *name;
    if (order && *order != position) moveEntry(variants, position, *order);
  });
  return withVariant(opSuccess(0), id);
}

OpResult runDeleteVariant(OpContext& ctx, const OpJson& op) {
  Palette& palette = paletteOf(ctx);
  const OpJson* idValue = field(op, "variantId");
  const PaletteVariant* variant = findVariantParam(palette, idValue);
  if (!variant) return opError("unknown variant: " + plain(idValue));
  const std::string id = variant->id;
  const int position = variantPosition(palette, variant);
  editPalette(ctx, "deleteVariant", [position, id](Palette& p) {
    p.variants->erase(p.variants->begin() + position);
    if (p.activeVariantId == id) p.activeVariantId.reset();
  });
  return opSuccess(0);
}

OpResult runSetVariantColor(OpContext& ctx, const OpJson& op) {
  Palette& palette = paletteOf(ctx);
  const OpJson* idValue = field(op, "variantId");
  const PaletteVariant* variant = findVariantParam(palette, idValue);
  if (!variant) return opError("unknown variant: " + plain(idValue));
  auto checked = validatePaletteIndex(palette, field(op, "index"));
  if (auto* message = std::get_if<std::string>(&checked)) return opError(*message);
  const int index = std::get<int>(checked);
  const std::string id = variant->id;

  std::optional<Color> color;
  const OpJson* colorValue = field(op, "color");
  if (!colorValue || !colorValue->is_null()) {
    if (!colorValue || !colorValue->is_string()) {
      return opError("color must be a hex string or null");
    }
    const Color parsed = parseColor(colorValue->get_ref<const std::string&>());
    if (!isOpaque(parsed)) {
      return opError("invalid color: " + plain(colorValue) +
                     " (null returns the slot to the base color)");
    }
    color = parsed;
  }

  std::vector<std::optional<Color>> overrides = variantOverrides(palette, *variant);
  auto slot = static_cast<std::size_t>(index);
  if (overrides[slot] == color) {
    return withIndex(withVariant(opSuccess(0), id), index);
  }
  overrides[slot] = color;
  std::vector<PaletteVariant> after = *palette.variants;
  after[static_cast<std::size_t>(variantPosition(palette, variant))].colors = std::move(overrides);
  ctx.apply(setVariantsCommand(palette.variants, std::move(after)));
  return withIndex(withVariant(opSuccess(countIndexUses(ctx.doc(), index)), id), index);
}

OpResult runShiftVariantColors(OpContext& ctx, const OpJson& op) {
  Document& doc = ctx.doc();
  Palette& palette = *doc.palette;
  const OpJson* idValue = field(op, "variantId");
  const PaletteVariant* variant = findVariantParam(palette, idValue);
  if (!variant) return opError("unknown variant: " + plain(idValue));
  const std::string id = variant->id;

  std::array<double, 3> deltas{};
  const std::array<const char*, 3> keys{"dh", "ds", "dl"};
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const OpJson* value = given(op, keys[k]);
    if (!value) continue;
    if (!jsIsFiniteNumber(*value)) return opError("dh/ds/dl must be finite numbers");
    deltas[k] = value->get<double>();
  }
  auto target = resolveVariantTarget(doc, given(op, "target"));
  if (auto* message = std::get_if<std::string>(&target)) return opError(*message);
  if (deltas[0] == 0 && deltas[1] == 0 && deltas[2] == 0) return withVariant(opSuccess(0), id);

  std::vector<std::optional<Color>> before = variantOverrides(palette, *variant);
  std::vector<std::optional<Color>> after = shiftVariantColorsList(
      palette, variant, std::get<std::vector<int>>(target), deltas[0], deltas[1], deltas[2]);
  after.resize(before.size());
  const auto counts = paletteUsageCounts(doc);
  std::int64_t changed = 0;
  bool any = false;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    any = true;
    if (i < counts.size()) changed += counts[i];
  }
  if (!any) return withVariant(opSuccess(0), id);
  std::vector<PaletteVariant> variants = *palette.variants;
  variants[static_cast<std::size_t>(variantPosition(palette, variant))].colors = std::move(after);
  ctx.apply(setVariantsCommand(palette.variants, std::move(variants)));
  return withVariant(opSuccess(changed), id);
}

namespace {

// ---- ramps (direct) -------------------------------------------------------------------------

OpResult withRamp(OpResult result, const std::string& id) {
  result.with("rampId", id);
  return result;
}

}  // namespace

OpResult runAddRamp(OpContext& ctx, const OpJson& op) {
  Document& doc = ctx.doc();
  auto name = validateRampName(doc, field(op, "name"), nullptr);
  if (name.index() == 1) return opError(std::get<1>(name));
  auto indices = validateRampIndices(*doc.palette, field(op, "indices"));
  if (auto* message = std::get_if<std::string>(&indices)) return opError(*message);
  Ramp ramp{newId("ramp"), std::get<0>(std::move(name)), std::get<std::vector<int>>(indices), {}};
  const std::string id = ramp.id;
  editRamps(ctx, "addRamp", [ramp = std::move(ramp)](std::vector<Ramp>& ramps) { ramps.push_back(ramp); });
  return withRamp(opSuccess(0), id);
}

OpResult runSetRamp(OpContext& ctx, const OpJson& op) {
  Document& doc = ctx.doc();
  const OpJson* idValue = field(op, "rampId");
  const Ramp* ramp = findRamp(doc, idValue);
  if (!ramp) return opError("unknown ramp: " + plain(idValue));
  const std::string id = ramp->id;
  std::optional<std::string> name;
  if (const OpJson* nameValue = given(op, "name")) {
    auto checked = validateRampName(doc, nameValue, &id);
    if (checked.index() == 1) return opError(std::get<1>(checked));
    name = std::get<0>(std::move(checked));
  }
  std::optional<std::vector<int>> indices;
  if (const OpJson* indicesValue = given(op, "indices")) {
    auto checked = validateRampIndices(*doc.palette, indicesValue);
    if (auto* message = std::get_if<std::string>(&checked)) return opError(*message);
    indices = std::get<std::vector<int>>(std::move(checked));
  }
  const auto at = static_cast<std::size_t>(rampPosition(doc, ramp));
  editRamps(ctx, "setRamp", [at, name, indices](std::vector<Ramp>& ramps) {
    if (name) ramps[at].name = *name;
    if (indices) ramps[at].indices = *indices;
  });
  return withRamp(opSuccess(0), id);
}

OpResult runDeleteRamp(OpContext& ctx, const OpJson& op) {
  Document& doc = ctx.doc();
  const OpJson* idValue = field(op, "rampId");
  const Ramp* ramp = findRamp(doc, idValue);
  if (!ramp) return opError("unknown ramp: " + plain(idValue));
  const int at = rampPosition(doc, ramp);
  editRamps(ctx, "deleteRamp", [at](std::vector<Ramp>& ramps) { ramps.erase(ramps.begin() + at); });
  return opSuccess(0);
}

OpResult runSetRampCycle(OpContext& ctx, const OpJson& op) {
  Document& doc = ctx.doc();
  const OpJson* idValue = field(op, "rampId");
  const Ramp* ramp = findRamp(doc, idValue);
  if (!ramp) return opError("unknown ramp: " + plain(idValue));
  const std::string id = ramp->id;
  const auto at = static_cast<std::size_t>(rampPosition(doc, ramp));
  const OpJson* cycle = field(op, "cycle");
  if (cycle && cycle->is_null()) {
    editRamps(ctx, "setRampCycle", [at](std::vector<Ramp>& ramps) { ramps[at].cycle.reset(); });
    return withRamp(opSuccess(0), id);
  }
  auto checked = validateRampCycle(cycle);
  if (auto* message = std::get_if<std::string>(&checked)) return opError(*message);
  editRamps(ctx, "setRampCycle", [at, c = std::get<RampCycle>(std::move(checked))](std::vector<Ramp>& ramps) {
    ramps[at].cycle = c;
  });
  return withRamp(opSuccess(0), id);
}


std::variant<std::vector<int>, std::string> validateRampIndices(const Palette& palette,
                                                                const OpJson* v) {
  if (!v || !v->is_array() || v->size() < 2) {
    return std::string("ramp needs at least 2 palette indices");
  }
  int n = paletteCount(palette);
  std::vector<int> out;
  for (const OpJson& entry : *v) {
    std::optional<int> index = toIntChecked(entry);
    if (!index || *index < 0 || *index >= n) return "palette index out of range: " + plain(&entry);
    if (*index == 0)
      return std::string("ramp cannot contain index 0 (the reserved transparent slot)");
    if (std::find(out.begin(), out.end(), *index) != out.end()) {
      return "duplicate index in ramp: " + plainInt(*index);
    }
    out.push_back(*index);
  }
  return out;
}

}  // namespace dad
