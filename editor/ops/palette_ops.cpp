// The palette ops: colours, names, grid cells, sorting and grid size, the palette
// variants, and the colour ramps with their cycles.
//
// Each op's parse checks all of its parameters against the document; its execute
// changes it. The undoable ones apply one command (or one composite named after the
// op); the others change the document in place and leave the revision to the op frame.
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

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/values/js_value.h"
#include "editor/core/colour/palette.h"
#include "editor/core/values/result.h"
#include "editor/ops/palette_ops.h"
#include "editor/ops/palette_checks.h"
#include "editor/ops/run_parsed.h"

namespace dad {

namespace {

// Some of these limits are also written as digits in messages: 64 in validateVariantName and
// parseSetPaletteColorName, 16 in parseAddVariant and 20 in validateRampCycle. Changing a value
// here means changing those texts too.
constexpr int kMaxVariants = 16;
constexpr int kMaxNameLength = 64;
constexpr int kMaxGridCols = 64;
constexpr int kMaxGridRows = 256;
constexpr int kMinCycleStepMs = 20;

// ---- reading parameters ----------------------------------------------------------------

const OpJson* paletteField(const OpJson& record, const char* key) { return opField(record, key); }

// Optional parameters: absent and null both mean "not given".
const OpJson* given(const OpJson& record, const char* key) { return opGiven(record, key); }

std::string plain(const OpJson* v) { return jsPlainText(v); }
std::string plainInt(int v) { return std::to_string(v); }

// Only the low byte counts, so any nonzero value there passes, not just 0xFF. The 0 that
// colorParam gives for a value that is not text fails, which lets callers reject bad and fully
// transparent colours with one test.
bool isOpaque(Color c) { return (c & 0xFFu) != 0; }

Palette& paletteOf(OpContext& ctx) { return *ctx.doc().palette; }

// The palette changed in place (part views share it), as a direct command.
template <class Change>
void editPalette(OpContext& ctx, const char* opName, Change change) {
  // The command fetches the palette from the document it is applied to and hands it to the change.
  // Callers work out their lists and positions beforehand, so a change must be applied before
  // anything else reorders the palette.
  ctx.apply(directEditCommand<Palette>(
      opName, [](Document& d, LayerStack&) { return d.palette.get(); }, std::move(change)));
}

// The ramps changed in place, as a direct command.
template <class Change>
void editRamps(OpContext& ctx, const char* opName, Change change) {
  ctx.apply(directEditCommand<std::vector<Ramp>>(
      opName, [](Document& d, LayerStack&) { return &d.ramps; }, std::move(change)));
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
  // A shared pointer, so a command that takes it over keeps the buffer alive after the cel that
  // led here is gone.
  PixelsPtr pixels;
  bool inDocument = false;
  std::string layerId;
  std::string frameId;
};

// By image id: unlinked cels may share one buffer while their images are equal, and
// each is still an image of its own.
std::vector<ImageRef> distinctImages(const Document& doc) {
  std::vector<ImageRef> out;
  std::set<std::string> seen;
  auto visit = [&](const CelMap& cels, bool inDocument) {
    for (const auto& [key, cel] : cels) {
      // The insert both tests and records the id, so only the first cel that shows an image yields
      // an entry. Cels without pixels are passed over before their id is recorded.
      if (!cel || !cel->pixels || !seen.insert(cel->imageId).second) continue;
      out.push_back({cel->pixels, inDocument, cel->layerId, cel->frameId});
    }
  };
  // The document goes first, so an image id that occurs in the document and in a part is listed as
  // a document image and is rewritten through its cel address.
  visit(doc.cels, true);
  for (const ClipP& clip : doc.clips) {
    if (clip) visit(clip->cels, false);
  }
  return out;
}

// Counts how many pixels hold each index, over the document and its parts. The 256 slots cover
// each value a byte can have, so the pixel can serve as the subscript without a check. An image
// shown by several cels counts once.
std::array<std::int64_t, 256> paletteUsageCounts(const Document& doc) {
  std::array<std::int64_t, 256> counts{};
  for (const ImageRef& image : distinctImages(doc)) {
    for (std::uint8_t v : *image.pixels) ++counts[v];
  }
  return counts;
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
  // Apply and undo share this one constant record, so copying the command does not copy the pixel
  // lists. The bytes are stored as absolute values, so if two images share a buffer and both write
  // it, the second write leaves the same result.
  auto d = std::make_shared<const Delta>(
      Delta{std::move(pixels), std::move(indices), std::move(before), std::move(after)});
  auto write = [d](const Pixels& values) {
    Pixels& px = *d->pixels;
    for (std::size_t k = 0; k < d->indices.size(); ++k) {
      auto i = static_cast<std::size_t>(d->indices[k]);
      // Positions past the end are skipped, so a buffer that is shorter than when the delta was
      // recorded is not written out of bounds.
      if (i < px.size()) px[i] = values[k];
    }
  };
  Command command;
  command.name = "pixelDelta";
  command.apply = [write, d](Document&, LayerStack&) { write(d->after); };
  command.undo = [write, d](Document&, LayerStack&) { write(d->before); };
  return command;
}

// One pixel-delta command per image that the table changes; answers the number of
// pixels rewritten.
std::int64_t remapImages(const Document& doc, const std::vector<std::uint8_t>& table,
                         std::vector<Command>& out) {
  // Only reads the images and appends commands; no pixel changes until the caller applies them.
  // With the table {0, 2, 1} the bytes 0 1 2 5 become 0 2 1 5: positions 1 and 2 are recorded, 5
  // lies outside the table and stays, and the answer is 2.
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
    // An image the table leaves alone gets no command, so the undo step holds only real changes.
    if (indices.empty()) continue;
    total += static_cast<std::int64_t>(indices.size());
    // Part images have no cel address in the ImageRef, so their command holds the buffer itself.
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

// Turns the collected commands into at most one undo step. An empty list applies nothing, a single
// command goes in under its own name, and two or more are wrapped in a composite that carries the
// given name.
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
Result<int> validatePaletteIndex(const Palette& palette, const OpJson* v) {
  // Accepts 1 to n - 1. With 4 entries, 1, 2 and 3 pass, 4 and -1 are out of range, and 0 gets its
  // own message because it exists but may not be edited. A missing value or one that is not an
  // integer counts as out of range.
  int n = paletteCount(palette);
  std::optional<int> index = v ? toIntChecked(*v) : std::nullopt;
  if (!index || *index < 0 || *index >= n) {
    return fail("palette index out of range: " + plain(v) + " (palette has " + plainInt(n) + " entries)");
  }
  if (*index == 0) return fail("palette index 0 is the reserved transparent slot");
  return *index;
}


// The trimmed name, or the message.
Result<std::string> validateRampName(const Document& doc, const OpJson* v,
                                     const std::string* ownId) {
  // The comparison uses the trimmed text and is exact, so names that differ only in case are
  // different names. ownId leaves out the ramp being renamed, which may therefore be given the
  // name it already has; null compares against all ramps.
  std::string name = trimmedText(v);
  if (name.empty()) return fail("ramp name must not be empty");
  for (const Ramp& ramp : doc.ramps) {
    if (ownId && ramp.id == *ownId) continue;
    if (ramp.name == name) return fail("duplicate ramp name: " + name);
  }
  return name;
}

// Follows the same pattern as validateRampName, with ownId leaving out the variant being renamed,
// and adds a length limit. Trimming comes first, so surrounding blanks do not count towards the
// limit.
Result<std::string> validateVariantName(const Palette& palette, const OpJson* v,
                                        const std::string* ownId) {
  std::string name = trimmedText(v);
  if (name.empty()) return fail("variant name must not be empty");
  // The length is counted in UTF-16 units, so a character outside the basic plane, such as most
  // emoji, counts as two.
  if (utf16Length(name) > static_cast<std::size_t>(kMaxNameLength)) {
    return fail("variant name too long (max 64 characters)");
  }
  for (const PaletteVariant& variant : paletteVariants(palette)) {
    if (ownId && variant.id == *ownId) continue;
    if (variant.name == name) return fail("duplicate variant name: " + name);
  }
  return name;
}

Result<RampCycle> validateRampCycle(const OpJson* cycle) {
  // A cycle that is missing or not an object gives no stepMs and so fails the range check below.
  // Past that check cycle is known to be an object, which is why the later lines dereference it
  // without testing it again.
  const OpJson* stepMs = cycle && cycle->is_object() ? paletteField(*cycle, "stepMs") : nullptr;
  std::optional<int> step = stepMs ? toIntChecked(*stepMs) : std::nullopt;
  if (!step || *step < kMinCycleStepMs || *step > kMaxCycleStepMs) {
    return fail("cycle stepMs must be an integer 20.." + plainInt(kMaxCycleStepMs) +
                ", got: " + plain(stepMs));
  }
  RampCycle out;
  out.stepMs = *step;
  // An absent or null direction keeps the default that RampCycle starts with; any other value has
  // to be one of the three words exactly.
  if (const OpJson* direction = given(*cycle, "direction")) {
    const bool known =
        direction->is_string() &&
        (*direction == "forward" || *direction == "reverse" || *direction == "pingpong");
    if (!known) {
      return fail("cycle direction must be forward | reverse | pingpong, got: " + plain(direction));
    }
    out.direction = direction->get<std::string>();
  }
  const OpJson* enabled = paletteField(*cycle, "enabled");
  // Only a literal false switches the cycle off. Absent, null, or a value of another type leaves
  // it enabled.
  out.enabled = !(enabled && enabled->is_boolean() && !enabled->get<bool>());
  return out;
}

// The pointer leads into doc.ramps and holds only until that vector changes. Parsed parameters
// therefore carry the ramp's id, and the execute step looks the ramp up again.
const Ramp* findRamp(const Document& doc, const OpJson* id) {
  if (!id || !id->is_string()) return nullptr;
  for (const Ramp& ramp : doc.ramps) {
    if (ramp.id == id->get_ref<const std::string&>()) return &ramp;
  }
  return nullptr;
}

// Works by pointer distance, so the ramp must be an element of this document's own vector; a copy
// of a ramp would give a meaningless number.
int rampPosition(const Document& doc, const Ramp* ramp) {
  return static_cast<int>(ramp - doc.ramps.data());
}

const PaletteVariant* findVariantParam(const Palette& palette, const OpJson* id) {
  if (!id || !id->is_string()) return nullptr;
  return findVariant(palette, id->get_ref<const std::string&>());
}

// The same pointer arithmetic for variants: the pointer has to come from findVariant on this
// palette, before the variant list is edited.
int variantPosition(const Palette& palette, const PaletteVariant* variant) {
  return static_cast<int>(variant - paletteVariants(palette).data());
}

// Turns the target parameter into a list of palette indices. Absent means the same as 'all', which
// starts at 1 to leave out the transparent slot: a palette of 4 entries gives 1, 2, 3.
Result<std::vector<int>> resolveVariantTarget(const Document& doc,
                                              const OpJson* target) {
  const Palette& palette = *doc.palette;
  if (!target || (target->is_string() && *target == "all")) {
    std::vector<int> all;
    for (int i = 1; i < paletteCount(palette); ++i) all.push_back(i);
    return all;
  }
  if (target->is_object()) {
    // rampId is looked at first, so a target that carries both keys uses the ramp and its indices
    // are ignored. An unknown ramp is an error and does not fall back to the indices.
    if (const OpJson* rampId = paletteField(*target, "rampId")) {
      const Ramp* ramp = findRamp(doc, rampId);
      if (!ramp) return fail("unknown ramp: " + plain(rampId));
      return ramp->indices;
    }
    const OpJson* indices = paletteField(*target, "indices");
    if (indices && indices->is_array()) {
      std::vector<int> out;
      for (const OpJson& entry : *indices) {
        // The first bad entry ends the op with its own message, so a list is accepted whole or not
        // at all.
        auto checked = TRY(validatePaletteIndex(palette, &entry));
        out.push_back(checked);
      }
      return out;
    }
  }
  return fail("target must be 'all', { indices }, or { rampId }");
}

OpResult withIndex(OpResult result, int index) {
  result.with("index", index);
  return result;
}

OpResult withVariant(OpResult result, const std::string& id) {
  result.with("variantId", id);
  return result;
}

// Moves one entry so that it ends up at position `to`, counted in the finished list. Moving 1 to 3
// in a b c d gives a c d b, and moving 3 to 1 gives a d b c. Both positions must lie inside the
// list; after the erase, the largest `to` is exactly the end, which insert accepts.
template <class T>
void moveEntry(std::vector<T>& list, int from, int to) {
  T item = std::move(list[static_cast<std::size_t>(from)]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(item));
}

OpResult unknownVariant(const std::string& id) { return opError("unknown variant: " + id); }
OpResult unknownRamp(const std::string& id) { return opError("unknown ramp: " + id); }

const PaletteVariant* variantById(const Palette& palette, const std::string& id) {
  return findVariant(palette, id);
}

// Wraps the id as a JSON text so that the lookup goes through findRamp and follows the same
// matching rule as the parse step.
const Ramp* rampById(const Document& doc, const std::string& id) {
  const OpJson text = id;
  return findRamp(doc, &text);
}

// ---- colours (undoable) ------------------------------------------------------------------

}  // namespace

// Counts the pixels of the document and its parts that hold the index. An index outside 0 to 255
// cannot occur in a byte and answers 0. Each call scans the images in full, so code that needs
// several counts should take paletteUsageCounts once, as executeShiftVariantColors does.
std::int64_t countIndexUses(const Document& doc, int index) {
  if (index < 0 || index > 255) return 0;
  return paletteUsageCounts(doc)[static_cast<std::size_t>(index)];
}

PaletteParse<SetPaletteColorParams> parseSetPaletteColor(const Document& doc, const OpJson& op) {
  const Palette& palette = *doc.palette;
  auto checked = TRY(validatePaletteIndex(palette, paletteField(op, "index")));
  const int index = checked;
  const OpJson* colorValue = paletteField(op, "color");
  const Color color = colorParam(colorValue);
  if (!isOpaque(color)) {
    return fail("invalid color: " + plain(colorValue) + " (to free a slot use removePaletteColor)");
  }
  // The duplicate search is skipped when the slot already has this colour, since it could find the
  // slot itself and refuse the op. Such a repeat passes here, and the execute step answers it with
  // 0 changed.
  if (palette.colors[static_cast<std::size_t>(index)] != color) {
    if (int other = paletteIndexOf(palette, color); other >= 0) {
      return fail("color " + formatColor(color) + " is already at palette index " + plainInt(other) +
                  " \u2014 merge via removePaletteColor {mergeTo}");
    }
  }
  return SetPaletteColorParams{index, color};
}

OpResult executeSetPaletteColor(OpContext& ctx, const SetPaletteColorParams& params) {
  Palette& palette = paletteOf(ctx);
  const int index = params.index;
  // Returning before apply means a repeat of the present colour leaves no undo step behind.
  if (palette.colors[static_cast<std::size_t>(index)] == params.color) {
    return withIndex(opSuccess(0), index);
  }
  std::vector<Color> after = palette.colors;
  after[static_cast<std::size_t>(index)] = params.color;
  ctx.apply(setPaletteCommand(palette.colors, std::move(after)));
  // No pixel byte is rewritten, because images store indices. The count is the number of pixels
  // that show the new colour through this slot, and it comes out the same before or after the
  // command.
  return withIndex(opSuccess(countIndexUses(ctx.doc(), index)), index);
}

OpResult runSetPaletteColor(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseSetPaletteColor, executeSetPaletteColor);
}

PaletteParse<Color> parseAddPaletteColor(const Document& doc, const OpJson& op) {
  const Palette& palette = *doc.palette;
  const OpJson* colorValue = paletteField(op, "color");
  const Color color = colorParam(colorValue);
  if (!isOpaque(color)) return fail("invalid color: " + plain(colorValue));
  // A colour may be added only once. This test comes before the size test, so adding a present
  // colour to a full palette reports where it is and not that the palette is full.
  if (int existing = paletteIndexOf(palette, color); existing >= 0) {
    return fail("color " + formatColor(color) + " is already at palette index " + plainInt(existing));
  }
  if (paletteCount(palette) >= kMaxPaletteSize) {
    return fail("palette is full (255 opaque colors): remove a color first");
  }
  return color;
}

OpResult executeAddPaletteColor(OpContext& ctx, Color color) {
  Palette& palette = paletteOf(ctx);
  std::vector<Color> after = palette.colors;
  after.push_back(color);
  // The new colour's index is the old length, so it has to be read before the command makes the
  // palette longer: with 5 entries, 0 to 4, the new one gets 5.
  const int index = paletteCount(palette);
  ctx.apply(setPaletteCommand(palette.colors, std::move(after)));
  return withIndex(opSuccess(0), index);
}

OpResult runAddPaletteColor(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseAddPaletteColor, executeAddPaletteColor);
}

// Settles what happens to the pixels that use the colour. The answer is the index to remove and
// the index that takes over its pixels, where mergeTo 0 means they turn transparent.
PaletteParse<RemovePaletteColorParams> parseRemovePaletteColor(const Document& doc,
                                                               const OpJson& op) {
  const Palette& palette = *doc.palette;
  auto checked = TRY(validatePaletteIndex(palette, paletteField(op, "index")));
  RemovePaletteColorParams params{checked, 0};
  const int index = params.index;
  const int n = paletteCount(palette);
  const std::int64_t uses = countIndexUses(doc, index);
  // An unused colour needs no decision, so onUsed is not read at all, and even a value that would
  // be refused for a used colour passes.
  if (uses == 0) return params;
  const OpJson* onUsed = paletteField(op, "onUsed");
  if (!onUsed || (onUsed->is_string() && *onUsed == "error")) {
    return fail("palette index " + plainInt(index) + " (" +
                formatColor(palette.colors[static_cast<std::size_t>(index)]) + ") is used by " +
                std::to_string(uses) + " pixels \u2014 pass onUsed:'clear' or onUsed:{mergeTo}");
  }
  if (onUsed->is_string() && *onUsed == "clear") return params;
  // Any other value merges; a value without a usable mergeTo reads as the transparent
  // colour and so clears the pixels.
  const OpJson* mergeTo = onUsed->is_object() ? paletteField(*onUsed, "mergeTo") : nullptr;
  int found = -1;
  // A number is taken as an index and anything else as the text of a colour. The index refers to
  // the palette before the removal, and one outside it leaves found at -1, which fails below.
  // Index 0 is allowed and clears the pixels.
  if (mergeTo && mergeTo->is_number()) {
    std::optional<int> asIndex = toIntChecked(*mergeTo);
    if (asIndex && *asIndex >= 0 && *asIndex < n) found = *asIndex;
  } else {
    const std::string text = plain(mergeTo);
    found = paletteIndexOf(palette, text == "transparent" ? Color{0} : parseColor(text));
  }
  if (found < 0) return fail("mergeTo is not in the palette: " + plain(mergeTo));
  // Merging a colour into itself would leave its pixels without a target once the slot is gone.
  if (found == index) return fail("mergeTo must differ from the removed index");
  params.mergeTo = found;
  return params;
}

// Builds every command from the document as it was before the op and applies them together at the
// end. Applying one earlier would make the later lists start from a palette or images that have
// already changed.
OpResult executeRemovePaletteColor(OpContext& ctx, const RemovePaletteColorParams& params) {
  Document& doc = ctx.doc();
  Palette& palette = *doc.palette;
  const int index = params.index;
  const int n = paletteCount(palette);
  // Counted before anything is applied, because afterwards the same index belongs to the next
  // colour.
  const std::int64_t uses = countIndexUses(doc, index);

  std::vector<Command> commands;
  // The number of rewritten pixels is not used here. The op reports `uses`, the pixels that held
  // the removed colour, and not those that were merely renumbered.
  remapImages(doc, removalRemapTable(n, index, params.mergeTo), commands);


  const auto at = static_cast<std::ptrdiff_t>(index);
  std::vector<Color> colors = palette.colors;
  // Colours, names and positions are parallel lists with one entry per slot, so the same place is
  // erased from all three. Leaving one out would shift its later entries onto the wrong colours.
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

  // Ramps hold indices, so each one above the removed slot drops by one. Removing 3 turns the ramp
  // 2, 3, 5, 6 into 2, 4, 5. The copy keeps the ramp's other fields, and only its indices are
  // rebuilt.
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
    // A ramp needs at least two colours, the rule validateRampIndices also keeps, so one that
    // falls below is deleted. Removing 3 from the ramp 3, 7 leaves only 6, and the ramp goes.
    if (next.indices.size() < 2) {
      rampsChanged = true;
      continue;
    }
    ramps.push_back(std::move(next));
  }
  if (rampsChanged) commands.push_back(setRampsCommand(doc.ramps, std::move(ramps)));

  // Each variant's overrides are fetched as a per-slot list through variantOverrides before the
  // erase, so that the slot can be erased by position. The comparison with the base colours would
  // otherwise be off by one from there on.
  if (palette.variants && !palette.variants->empty()) {
    std::vector<PaletteVariant> variants = *palette.variants;
    for (PaletteVariant& variant : variants) {
      variant.colors = variantOverrides(palette, variant);
      variant.colors.erase(variant.colors.begin() + at);
    }
    commands.push_back(setVariantsCommand(palette.variants, std::move(variants)));
  }

  // The list holds at least the palette command. When images, ramps or variants changed too, the
  // composite makes one undo restore them all together.
  applyAsOneStep(ctx, std::move(commands), "removePaletteColor");
  return opSuccess(uses);
}


OpResult runRemovePaletteColor(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseRemovePaletteColor, executeRemovePaletteColor);
}

PaletteParse<MovePaletteColorParams> parseMovePaletteColor(const Document& doc, const OpJson& op) {
  const Palette& palette = *doc.palette;
  auto fromChecked = TRY(validatePaletteIndex(palette, paletteField(op, "from")));
  auto toChecked = TRY(validatePaletteIndex(palette, paletteField(op, "to")));
  return MovePaletteColorParams{fromChecked, toChecked};
}

// Moves a colour to another slot without changing how any image looks: the palette order changes,
// and pixels, ramps and variants are renumbered to match. As in the removal, all commands are
// built from the old state and applied at the end.
OpResult executeMovePaletteColor(OpContext& ctx, const MovePaletteColorParams& params) {
  Document& doc = ctx.doc();
  Palette& palette = *doc.palette;
  const int from = params.from;
  const int to = params.to;
  if (from == to) return withIndex(opSuccess(0), to);

  const int n = paletteCount(palette);
  // The table has to agree with moveEntry. Moving 2 to 5 puts the old slots 3, 4 and 5 at 2, 3 and
  // 4, so their pixels need new numbers as well as those of slot 2.
  const std::vector<std::uint8_t> table = moveRemapTable(n, from, to);
  std::vector<Command> commands;
  // The answer's changed count includes the pixels of the slots that slid along, not just those of
  // the moved colour.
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

  // A ramp keeps the order of its colours and only the numbers change: moving 2 to 5 turns the
  // ramp 2, 3, 6 into 5, 2, 6. No two slots end up with the same number, so a ramp cannot lose
  // entries here, unlike in a removal.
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
  // The command is left out when no ramp names a slot in the moved range, since the copy is then
  // equal to the original.
  if (rampsChanged) commands.push_back(setRampsCommand(doc.ramps, std::move(ramps)));

  if (palette.variants && !palette.variants->empty()) {
    std::vector<PaletteVariant> variants = *palette.variants;
    for (PaletteVariant& variant : variants) {
      // The overrides have to travel with their slot, or each variant would recolour a different
      // colour after the move.
      variant.colors = variantOverrides(palette, variant);
      moveEntry(variant.colors, from, to);
    }
    commands.push_back(setVariantsCommand(palette.variants, std::move(variants)));
  }

  applyAsOneStep(ctx, std::move(commands), "movePaletteColor");
  return withIndex(opSuccess(rewritten), to);
}


OpResult runMovePaletteColor(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseMovePaletteColor, executeMovePaletteColor);
}

namespace {

// What an import adds, and the names the palette has after it.
struct ImportPlan {
  PaletteNames names;
  // Set when the import gives a name to an unnamed slot the palette already had. It makes the
  // import a change even if no colour is added.
  bool namedExisting = false;
  std::vector<Color> added;
  // Runs parallel to added, with an empty entry for a colour that came without a name.
  PaletteNames addedNames;
};

// Works out the result without changing anything, so that the parse can check the size with it and
// the execute step can build the same plan again. Suppose slot 1 is an unnamed red and the import
// lists red as Brick, then blue, then blue as Sea: slot 1 becomes Brick and one unnamed blue is
// added.
ImportPlan importPlan(const Palette& palette, const ImportPaletteParams& params) {
  const int n = paletteCount(palette);
  ImportPlan plan{paletteNames(palette), false, {}, {}};
  for (std::size_t k = 0; k < params.colors.size(); ++k) {
    const Color color = params.colors[k];
    std::optional<std::string> name = k < params.names.size() ? params.names[k] : std::nullopt;
    // The last slot holding the colour, if the palette has it.
    int existing = -1;
    // The search stops at 1, so the transparent slot is never matched or named.
    for (int i = n - 1; i >= 1; --i) {
      if (palette.colors[static_cast<std::size_t>(i)] == color) {
        existing = i;
        break;
      }
    }
    if (existing >= 0) {
      auto& slot = plan.names[static_cast<std::size_t>(existing)];
      // A name the palette already has wins over the imported one.
      if (!slot && name) {
        slot = std::move(name);
        plan.namedExisting = true;
      }
      continue;
    }
    // A colour repeated within the import is added once, and the name given with the repeat is
    // dropped, even if the first had none.
    if (std::find(plan.added.begin(), plan.added.end(), color) != plan.added.end()) continue;
    plan.added.push_back(color);
    plan.addedNames.push_back(std::move(name));
  }
  return plan;
}

bool changesNothing(const ImportPlan& plan) { return plan.added.empty() && !plan.namedExisting; }

}  // namespace

PaletteParse<ImportPaletteParams> parseImportPalette(const Document& doc, const OpJson& op) {
  const Palette& palette = *doc.palette;
  const OpJson* colorsValue = paletteField(op, "colors");
  if (!colorsValue || !colorsValue->is_array() || colorsValue->empty()) {
    return fail("importPalette needs a non-empty colors array");
  }
  const OpJson* namesValue = given(op, "names");
  if (namesValue && (!namesValue->is_array() || namesValue->size() != colorsValue->size())) {
    return fail("importPalette names must align with colors (same length)");
  }
  ImportPaletteParams params;
  for (std::size_t k = 0; k < colorsValue->size(); ++k) {
    // The entry is turned into plain text first, so the message can quote it whatever its type.
    const std::string text = plain(&(*colorsValue)[k]);
    const Color color = parseColor(text);
    if (!isOpaque(color)) return fail("invalid color: " + text);
    std::optional<std::string> name;
    if (namesValue) {
      // A blank name, or one that is not text, means no name; it does not fail the import.
      std::string trimmed = trimmedText(&(*namesValue)[k]);
      if (!trimmed.empty()) name = std::move(trimmed);
    }
    params.colors.push_back(color);
    params.names.push_back(std::move(name));
  }
  const ImportPlan plan = importPlan(palette, params);
  const int n = paletteCount(palette);
  // Only colours that are really new count against the limit, so a long list of colours already
  // present still passes. The count n includes the transparent slot, which is why the message
  // shows n - 1.
  if (!changesNothing(plan) && n + static_cast<int>(plan.added.size()) > kMaxPaletteSize) {
    return fail("importPalette exceeds the palette limit: " + plainInt(n - 1) + " + " +
                std::to_string(plan.added.size()) + " new > 255 opaque colors");
  }
  return params;
}

OpResult executeImportPalette(OpContext& ctx, const ImportPaletteParams& params) {
  Palette& palette = paletteOf(ctx);
  ImportPlan plan = importPlan(palette, params);
  if (changesNothing(plan)) return opSuccess(0);
  std::vector<Color> colors = palette.colors;
  colors.insert(colors.end(), plan.added.begin(), plan.added.end());
  // The added names go in at the same place as the added colours, which keeps the names aligned
  // with the slots.
  plan.names.insert(plan.names.end(), plan.addedNames.begin(), plan.addedNames.end());
  ctx.apply(setPaletteCommand(palette.colors, std::move(colors), paletteNames(palette),
                              std::move(plan.names)));
  // Counts added colours only, so an import that merely names existing slots answers 0 although it
  // does apply a command.
  return opSuccess(static_cast<std::int64_t>(plan.added.size()));
}

OpResult runImportPalette(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseImportPalette, executeImportPalette);
}

// ---- names and arrangement (direct) ----------------------------------------------------

PaletteParse<SetPaletteColorNameParams> parseSetPaletteColorName(const Document& doc,
                                                                 const OpJson& op) {
  auto checked = TRY(validatePaletteIndex(*doc.palette, paletteField(op, "index")));
  const OpJson* nameValue = paletteField(op, "name");
  if (!nameValue || !nameValue->is_string()) {
    return fail("name must be a string (\"\" clears the name)");
  }
  // An empty name is allowed here, unlike for ramps and variants, because it is how a name is
  // removed. A name of blanks alone trims to the same thing.
  std::string name = jsTrim(nameValue->get_ref<const std::string&>());
  if (utf16Length(name) > static_cast<std::size_t>(kMaxNameLength)) {
    return fail("name too long (max 64 characters)");
  }
  return SetPaletteColorNameParams{checked, std::move(name)};
}

OpResult executeSetPaletteColorName(OpContext& ctx, const SetPaletteColorNameParams& params) {
  PaletteNames names = paletteNames(paletteOf(ctx));
  // An unnamed slot is stored as no value and not as an empty text, which is what importPlan tests
  // when it decides whether a slot may still receive a name.
  names[static_cast<std::size_t>(params.index)] =
      params.name.empty() ? std::nullopt : std::optional<std::string>(params.name);
  editPalette(ctx, "setPaletteColorName",
              [names = std::move(names)](Palette& p) { p.names = names; });
  return withIndex(opSuccess(0), params.index);
}

OpResult runSetPaletteColorName(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseSetPaletteColorName, executeSetPaletteColorName);
}

PaletteParse<PlacePaletteColorParams> parsePlacePaletteColor(const Document& doc,
                                                             const OpJson& op) {
  const Palette& palette = *doc.palette;
  auto checked = TRY(validatePaletteIndex(palette, paletteField(op, "index")));
  PlacePaletteColorParams params{checked, std::nullopt};
  const OpJson* cell = given(op, "cell");
  // A missing or null cell is a valid request: it takes the colour off its grid cell.
  if (!cell) return params;
  const int cols = paletteGridCols(palette);
  // Without a set number of rows the grid is treated as open up to the maximum, so y may be 0 to
  // 255.
  const int rows = palette.gridRows.value_or(kMaxGridRows);
  // A cell that is not a record gives no x and ends in the message for x.
  const OpJson* xValue = paletteField(*cell, "x");
  const OpJson* yValue = paletteField(*cell, "y");
  std::optional<int> x = xValue ? toIntChecked(*xValue) : std::nullopt;
  if (!x || *x < 0 || *x >= cols) {
    return fail("cell x out of range: " + plain(xValue) + " (grid has " + plainInt(cols) +
                " columns)");
  }
  std::optional<int> y = yValue ? toIntChecked(*yValue) : std::nullopt;
  if (!y || *y < 0 || *y >= rows) {
    return fail("cell y out of range: " + plain(yValue) + " (0.." + plainInt(rows - 1) + ")");
  }
  params.cell = Cell{*x, *y};
  return params;
}

OpResult executePlacePaletteColor(OpContext& ctx, const PlacePaletteColorParams& params) {
  const auto index = static_cast<std::size_t>(params.index);
  PalettePositions positions = palettePositions(paletteOf(ctx));
  auto place = [&ctx](PalettePositions list) {
    editPalette(ctx, "placePaletteColor",
                [list = std::move(list)](Palette& p) { p.positions = list; });
  };
  if (!params.cell) {
    positions[index] = std::nullopt;
    place(std::move(positions));
  } else if (positions[index] != *params.cell) {
    // Whoever holds the wanted cell takes over the colour's old one, so that no two colours share
    // a cell. If 3 sits at (0, 0) and moves to (2, 1), where 5 sits, then 5 goes to (0, 0); if 3
    // had no cell, 5 loses its own. The loop has to run before positions[index] is overwritten,
    // since it reads the old place from there.
    for (std::size_t i = 0; i < positions.size(); ++i) {
      if (i != index && positions[i] == *params.cell) positions[i] = positions[index];
    }
    positions[index] = *params.cell;
    place(std::move(positions));
  }
  return withIndex(opSuccess(0), params.index);
}

OpResult runPlacePaletteColor(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parsePlacePaletteColor, executePlacePaletteColor);
}

PaletteParse<SortPaletteColorsParams> parseSortPaletteColors(const Document& doc,
                                                             const OpJson& op) {
  const Palette& palette = *doc.palette;
  const OpJson* indicesValue = paletteField(op, "indices");
  if (!indicesValue || !indicesValue->is_array()) {
    return fail("indices must be an array of palette indices");
  }
  const OpJson* byValue = paletteField(op, "by");
  std::optional<PaletteSortKey> key;
  if (byValue && byValue->is_string()) key = paletteSortKeyFromName(byValue->get<std::string>());
  if (!key) {
    std::string accepted;
    for (std::string_view name : paletteSortKeys) {
      if (!accepted.empty()) accepted += ", ";
      accepted += name;
    }
    return fail("unknown sort key: " + plain(byValue) + " (accepted: " + accepted + ")");
  }
  SortPaletteColorsParams params{{}, *key};
  for (const OpJson& entry : *indicesValue) {
    if (!entry.is_number()) return fail("index out of range: " + plain(&entry));
    // Indices are kept as doubles and passed on unrounded, so planPaletteSort receives the number
    // exactly as it was given.
    params.indices.push_back(entry.get<double>());
  }
  // The plan is made only for its error, so that a list that cannot be sorted is refused before
  // anything changes. The parameters keep the indices and the key, and the execute step plans
  // again.
  auto plan = TRY(planPaletteSort(palette, activeVariant(palette), params.indices, *key));
  return params;
}

OpResult executeSortPaletteColors(OpContext& ctx, const SortPaletteColorsParams& params) {
  const Palette& palette = paletteOf(ctx);
  auto plan = planPaletteSort(palette, activeVariant(palette), params.indices, params.by);
  if (!plan) return opError(plan.error());
  PalettePositions positions = palettePositions(palette);
  // Only the positions change: the palette indices stay as they are, so pixels, ramps and variants
  // need no renumbering. Colours that the plan does not mention keep their cells.
  for (const PaletteSortMove& move : *plan) {
    positions[static_cast<std::size_t>(move.index)] = move.cell;
  }
  editPalette(ctx, "sortPaletteColors",
              [positions = std::move(positions)](Palette& p) { p.positions = positions; });
  return opSuccess(0);
}

OpResult runSortPaletteColors(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseSortPaletteColors, executeSortPaletteColors);
}

namespace {

// Shared by the two grid-size ops: `columns` picks the cell coordinate compared.
PaletteParse<int> parseGridSize(const Document& doc, const OpJson& op, const char* key, int max,
                                bool columns) {
  const OpJson* value = paletteField(op, key);
  std::optional<int> size = value ? toIntChecked(*value) : std::nullopt;
  const std::string what = key;
  if (!size || *size < 1 || *size > max) {
    return fail(what + " must be an integer 1.." + plainInt(max) + ", got: " + plain(value));
  }
  // Cells count from 0, so a size of 8 holds 0 to 7 and a colour at 8 is already beyond it.
  // Colours without a cell do not count. Shrinking is refused instead of moving or dropping
  // placements.
  int beyond = 0;
  for (const auto& cell : palettePositions(*doc.palette)) {
    if (cell && (columns ? cell->x : cell->y) >= *size) ++beyond;
  }
  if (beyond > 0) {
    return fail("cannot shrink the grid to " + plainInt(*size) +
                (columns ? " columns: " : " rows: ") + plainInt(beyond) +
                " placed colors sit beyond it \u2014 move them first");
  }
  return *size;
}

OpResult setGridSize(OpContext& ctx, int size, bool columns) {
  // The same flag picks the command name and the field, so the two cannot disagree.
  editPalette(ctx, columns ? "setPaletteGridCols" : "setPaletteGridRows",
              [columns, size](Palette& p) { (columns ? p.gridCols : p.gridRows) = size; });
  return opSuccess(0);
}

}  // namespace

PaletteParse<int> parseSetPaletteGridCols(const Document& doc, const OpJson& op) {
  return parseGridSize(doc, op, "cols", kMaxGridCols, true);
}
OpResult executeSetPaletteGridCols(OpContext& ctx, int cols) { return setGridSize(ctx, cols, true); }
OpResult runSetPaletteGridCols(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseSetPaletteGridCols, executeSetPaletteGridCols);
}

PaletteParse<int> parseSetPaletteGridRows(const Document& doc, const OpJson& op) {
  return parseGridSize(doc, op, "rows", kMaxGridRows, false);
}
OpResult executeSetPaletteGridRows(OpContext& ctx, int rows) { return setGridSize(ctx, rows, false); }
OpResult runSetPaletteGridRows(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseSetPaletteGridRows, executeSetPaletteGridRows);
}

// ---- variants ------------------------------------------------------------------------------

PaletteParse<AddVariantParams> parseAddVariant(const Document& doc, const OpJson& op) {
  const Palette& palette = *doc.palette;
  auto checked = TRY(validateVariantName(palette, paletteField(op, "name"), nullptr));
  // The name is checked first, so at the limit a bad name is still reported as such.
  if (static_cast<int>(paletteVariants(palette).size()) >= kMaxVariants) {
    return fail("palette variant limit reached (16)");
  }
  AddVariantParams params{std::move(checked), std::nullopt};
  if (const OpJson* from = given(op, "from")) {
    const PaletteVariant* source = findVariantParam(palette, from);
    if (!source) return fail("unknown variant: " + plain(from));
    // The id is stored and not the pointer, which would not outlast a change of the variant list.
    params.from = source->id;
  }
  return params;
}

OpResult executeAddVariant(OpContext& ctx, const AddVariantParams& params) {
  const Palette& palette = paletteOf(ctx);
  // Left empty without a source, which gives a variant with no overrides. With one, the new
  // variant gets its own copy of the overrides, and later edits to either leave the other alone.
  std::vector<std::optional<Color>> colors;
  if (params.from) {
    const PaletteVariant* source = variantById(palette, *params.from);
    if (!source) return unknownVariant(*params.from);
    colors = variantOverrides(palette, *source);
  }
  PaletteVariant variant{newId("variant"), params.name, std::move(colors)};
  // Copied before the variant is moved into the closure, because the answer still needs the id.
  const std::string id = variant.id;
  editPalette(ctx, "addVariant", [variant = std::move(variant)](Palette& p) {
    // The list is optional and is created along with the first variant.
    if (!p.variants) p.variants.emplace();
    p.variants->push_back(variant);
  });
  return withVariant(opSuccess(0), id);
}

OpResult runAddVariant(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseAddVariant, executeAddVariant);
}

PaletteParse<SetVariantParams> parseSetVariant(const Document& doc, const OpJson& op) {
  const Palette& palette = *doc.palette;
  const OpJson* idValue = paletteField(op, "variantId");
  const PaletteVariant* variant = findVariantParam(palette, idValue);
  if (!variant) return fail("unknown variant: " + plain(idValue));
  SetVariantParams params{variant->id, std::nullopt, std::nullopt};
  if (const OpJson* nameValue = given(op, "name")) {
    // Passing the variant's own id lets a request repeat the present name while only changing the
    // order.
    params.name = TRY(validateVariantName(palette, nameValue, &params.variantId));
  }
  const int count = static_cast<int>(paletteVariants(palette).size());
  if (const OpJson* orderValue = given(op, "order")) {
    // The order is the position in the finished list, so with 3 variants 0, 1 and 2 are accepted.
    // There is no position 3, since moving adds no entry.
    params.order = toIntChecked(*orderValue);
    if (!params.order || *params.order < 0 || *params.order >= count) {
      return fail("order out of range: " + plain(orderValue) + " (0.." + plainInt(count - 1) + ")");
    }
  }
  return params;
}

OpResult executeSetVariant(OpContext& ctx, const SetVariantParams& params) {
  const Palette& palette = paletteOf(ctx);
  const PaletteVariant* variant = variantById(palette, params.variantId);
  if (!variant) return unknownVariant(params.variantId);
  const int position = variantPosition(palette, variant);
  editPalette(ctx, "setVariant",
              [position, name = params.name, order = params.order](Palette& p) {
                std::vector<PaletteVariant>& variants = *p.variants;
                // The rename has to come before the move, because position refers to the old order
                // and would name another variant afterwards.
                if (name) variants[static_cast<std::size_t>(position)].name = *name;
                if (order && *order != position) moveEntry(variants, position, *order);
              });
  return withVariant(opSuccess(0), params.variantId);
}

OpResult runSetVariant(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseSetVariant, executeSetVariant);
}

PaletteParse<std::string> parseDeleteVariant(const Document& doc, const OpJson& op) {
  const OpJson* idValue = paletteField(op, "variantId");
  const PaletteVariant* variant = findVariantParam(*doc.palette, idValue);
  if (!variant) return fail("unknown variant: " + plain(idValue));
  return variant->id;
}

OpResult executeDeleteVariant(OpContext& ctx, const std::string& variantId) {
  const Palette& palette = paletteOf(ctx);
  const PaletteVariant* variant = variantById(palette, variantId);
  if (!variant) return unknownVariant(variantId);
  const int position = variantPosition(palette, variant);
  editPalette(ctx, "deleteVariant", [position, id = variantId](Palette& p) {
    p.variants->erase(p.variants->begin() + position);
    // Deleting the variant in use clears the active id as well, so it does not go on naming a
    // variant that is gone. Deleting another one leaves the choice alone.
    if (p.activeVariantId == id) p.activeVariantId.reset();
  });
  return opSuccess(0);
}

OpResult runDeleteVariant(OpContext& ctx, const OpJson& op) {
  // Parses and executes in plain steps: a failed parse ends here with its message, before the
  // document is touched.
  auto parsed = parseDeleteVariant(ctx.doc(), op);
  if (!parsed) return opError(parsed.error());
  return executeDeleteVariant(ctx, *parsed);
}

PaletteParse<SetVariantColorParams> parseSetVariantColor(const Document& doc, const OpJson& op) {
  const Palette& palette = *doc.palette;
  const OpJson* idValue = paletteField(op, "variantId");
  const PaletteVariant* variant = findVariantParam(palette, idValue);
  if (!variant) return fail("unknown variant: " + plain(idValue));
  auto checked = TRY(validatePaletteIndex(palette, paletteField(op, "index")));
  SetVariantColorParams params{variant->id, checked, std::nullopt};
  const OpJson* colorValue = paletteField(op, "color");
  // Absent and null differ here, which is why the value is read with paletteField and not with
  // given. An explicit null leaves color unset and returns the slot to the base colour, while a
  // missing color is an error.
  if (!colorValue || !colorValue->is_null()) {
    if (!colorValue || !colorValue->is_string()) {
      return fail("color must be a hex string or null");
    }
    const Color parsed = parseColor(colorValue->get_ref<const std::string&>());
    if (!isOpaque(parsed)) {
      return fail("invalid color: " + plain(colorValue) + " (null returns the slot to the base color)");
    }
    params.color = parsed;
  }
  return params;
}

OpResult executeSetVariantColor(OpContext& ctx, const SetVariantColorParams& params) {
  Palette& palette = paletteOf(ctx);
  const PaletteVariant* variant = variantById(palette, params.variantId);
  if (!variant) return unknownVariant(params.variantId);
  const int index = params.index;
  const std::string& id = params.variantId;
  std::vector<std::optional<Color>> overrides = variantOverrides(palette, *variant);
  auto slot = static_cast<std::size_t>(index);
  // Also covers a null for a slot that has no override: both sides are empty, so no undo step is
  // made.
  if (overrides[slot] == params.color) {
    return withIndex(withVariant(opSuccess(0), id), index);
  }
  overrides[slot] = params.color;
  std::vector<PaletteVariant> after = *palette.variants;
  // The position is worked out from the live palette, and it fits the copy because copying keeps
  // the order.
  after[static_cast<std::size_t>(variantPosition(palette, variant))].colors = std::move(overrides);
  ctx.apply(setVariantsCommand(palette.variants, std::move(after)));
  return withIndex(withVariant(opSuccess(countIndexUses(ctx.doc(), index)), id), index);
}

OpResult runSetVariantColor(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseSetVariantColor, executeSetVariantColor);
}

PaletteParse<ShiftVariantColorsParams> parseShiftVariantColors(const Document& doc,
                                                               const OpJson& op) {
  const OpJson* idValue = paletteField(op, "variantId");
  const PaletteVariant* variant = findVariantParam(*doc.palette, idValue);
  if (!variant) return fail("unknown variant: " + plain(idValue));
  // The deltas start at zero, so a key that is absent or null means no shift in that direction.
  ShiftVariantColorsParams params{variant->id, {}, {}};
  const std::array<const char*, 3> keys{"dh", "ds", "dl"};
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const OpJson* value = given(op, keys[k]);
    if (!value) continue;
    if (!jsIsFiniteNumber(*value)) return fail("dh/ds/dl must be finite numbers");
    params.deltas[k] = value->get<double>();
  }
  auto target = TRY(resolveVariantTarget(doc, given(op, "target")));
  params.indices = std::move(target);
  return params;
}

OpResult executeShiftVariantColors(OpContext& ctx, const ShiftVariantColorsParams& params) {
  Document& doc = ctx.doc();
  Palette& palette = *doc.palette;
  const PaletteVariant* variant = variantById(palette, params.variantId);
  if (!variant) return unknownVariant(params.variantId);
  const std::string& id = params.variantId;
  const auto& deltas = params.deltas;
  // With no shift at all there is nothing to compute, and the op ends before the images are
  // scanned.
  if (deltas[0] == 0 && deltas[1] == 0 && deltas[2] == 0) return withVariant(opSuccess(0), id);

  std::vector<std::optional<Color>> before = variantOverrides(palette, *variant);
  std::vector<std::optional<Color>> after = shiftVariantColorsList(
      palette, variant, params.indices, deltas[0], deltas[1], deltas[2]);
  // Gives both lists the same length, so the comparison below and the stored overrides cover the
  // same slots. Slots added at the end have no override.
  after.resize(before.size());
  const auto counts = paletteUsageCounts(doc);
  std::int64_t changed = 0;
  // Kept apart from the pixel count, since an override may change on a colour that no pixel uses.
  // If slot 2 with 10 pixels and slot 4 with none both change, the answer is 10; if only slot 4
  // does, it is 0, yet the command is still applied.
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

OpResult runShiftVariantColors(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseShiftVariantColors, executeShiftVariantColors);
}

namespace {

// ---- ramps (direct) -------------------------------------------------------------------------

OpResult withRamp(OpResult result, const std::string& id) {
  result.with("rampId", id);
  return result;
}

}  // namespace

PaletteParse<AddRampParams> parseAddRamp(const Document& doc, const OpJson& op) {
  auto name = TRY(validateRampName(doc, paletteField(op, "name"), nullptr));
  auto indices = TRY(validateRampIndices(*doc.palette, paletteField(op, "indices")));
  return AddRampParams{std::move(name), std::move(indices)};
}

OpResult executeAddRamp(OpContext& ctx, const AddRampParams& params) {
  Ramp ramp{newId("ramp"), params.name, params.indices, {}};
  // Taken before the ramp is moved into the closure; the answer reports it so that later ops can
  // address the ramp.
  const std::string id = ramp.id;
  editRamps(ctx, "addRamp", [ramp = std::move(ramp)](std::vector<Ramp>& ramps) { ramps.push_back(ramp); });
  return withRamp(opSuccess(0), id);
}

OpResult runAddRamp(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseAddRamp, executeAddRamp);
}

// Name and indices are each optional and checked only when given. An op with neither passes and
// changes nothing in the ramp.
PaletteParse<SetRampParams> parseSetRamp(const Document& doc, const OpJson& op) {
  const OpJson* idValue = paletteField(op, "rampId");
  const Ramp* ramp = findRamp(doc, idValue);
  if (!ramp) return fail("unknown ramp: " + plain(idValue));
  SetRampParams params{ramp->id, std::nullopt, std::nullopt};
  if (const OpJson* nameValue = given(op, "name")) {
    params.name = TRY(validateRampName(doc, nameValue, &params.rampId));
  }
  if (const OpJson* indicesValue = given(op, "indices")) {
    auto checked = TRY(validateRampIndices(*doc.palette, indicesValue));
    params.indices = std::move(checked);
  }
  return params;
}

OpResult executeSetRamp(OpContext& ctx, const SetRampParams& params) {
  const Document& doc = ctx.doc();
  const Ramp* ramp = rampById(doc, params.rampId);
  if (!ramp) return unknownRamp(params.rampId);
  // The closure takes the position and copies of the values, not the pointer, so it does not
  // depend on where the ramp lies in memory when it runs.
  const auto at = static_cast<std::size_t>(rampPosition(doc, ramp));
  editRamps(ctx, "setRamp",
            [at, name = params.name, indices = params.indices](std::vector<Ramp>& ramps) {
              if (name) ramps[at].name = *name;
              if (indices) ramps[at].indices = *indices;
            });
  return withRamp(opSuccess(0), params.rampId);
}

OpResult runSetRamp(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseSetRamp, executeSetRamp);
}

PaletteParse<std::string> parseDeleteRamp(const Document& doc, const OpJson& op) {
  const OpJson* idValue = paletteField(op, "rampId");
  const Ramp* ramp = findRamp(doc, idValue);
  if (!ramp) return fail("unknown ramp: " + plain(idValue));
  return ramp->id;
}

OpResult executeDeleteRamp(OpContext& ctx, const std::string& rampId) {
  const Document& doc = ctx.doc();
  const Ramp* ramp = rampById(doc, rampId);
  if (!ramp) return unknownRamp(rampId);
  const int at = rampPosition(doc, ramp);
  // Only the ramp goes. The colours it listed stay in the palette, and no pixel changes.
  editRamps(ctx, "deleteRamp", [at](std::vector<Ramp>& ramps) { ramps.erase(ramps.begin() + at); });
  return opSuccess(0);
}

OpResult runDeleteRamp(OpContext& ctx, const OpJson& op) {
  auto parsed = parseDeleteRamp(ctx.doc(), op);
  if (!parsed) return opError(parsed.error());
  return executeDeleteRamp(ctx, *parsed);
}

PaletteParse<SetRampCycleParams> parseSetRampCycle(const Document& doc, const OpJson& op) {
  const OpJson* idValue = paletteField(op, "rampId");
  const Ramp* ramp = findRamp(doc, idValue);
  if (!ramp) return fail("unknown ramp: " + plain(idValue));
  SetRampCycleParams params{ramp->id, std::nullopt};
  const OpJson* cycle = paletteField(op, "cycle");
  // An explicit null removes the cycle. A missing one is not the same: it goes on to
  // validateRampCycle and fails there for want of a stepMs.
  if (cycle && cycle->is_null()) return params;
  auto checked = TRY(validateRampCycle(cycle));
  params.cycle = std::move(checked);
  return params;
}

OpResult executeSetRampCycle(OpContext& ctx, const SetRampCycleParams& params) {
  const Document& doc = ctx.doc();
  const Ramp* ramp = rampById(doc, params.rampId);
  if (!ramp) return unknownRamp(params.rampId);
  const auto at = static_cast<std::size_t>(rampPosition(doc, ramp));
  editRamps(ctx, "setRampCycle", [at, cycle = params.cycle](std::vector<Ramp>& ramps) {
    // Replaces the cycle as a whole, so a direction or enabled state left out of the op is not
    // carried over from the old cycle.
    ramps[at].cycle = cycle;
  });
  return withRamp(opSuccess(0), params.rampId);
}

OpResult runSetRampCycle(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseSetRampCycle, executeSetRampCycle);
}

Result<std::vector<int>> validateRampIndices(const Palette& palette,
                                             const OpJson* v) {
  if (!v || !v->is_array() || v->size() < 2) {
    return fail("ramp needs at least 2 palette indices");
  }
  int n = paletteCount(palette);
  // Collects the indices in the order given, which is the order of the ramp: 5, 2, 9 stays 5, 2,
  // 9.
  std::vector<int> out;
  for (const OpJson& entry : *v) {
    std::optional<int> index = toIntChecked(entry);
    if (!index || *index < 0 || *index >= n) return fail("palette index out of range: " + plain(&entry));
    if (*index == 0)
      return fail("ramp cannot contain index 0 (the reserved transparent slot)");
    // Comparing with what has been accepted so far finds a repeat at its second occurrence: 4, 7,
    // 4 fails on the last entry and names 4.
    if (std::find(out.begin(), out.end(), *index) != out.end()) {
      return fail("duplicate index in ramp: " + plainInt(*index));
    }
    out.push_back(*index);
  }
  return out;
}

}  // namespace dad
