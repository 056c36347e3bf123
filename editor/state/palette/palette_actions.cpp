/*
 * Turns palette, variant and ramp edits into ops on the document and tells the views to refresh.
 * Most actions build one op and hand it to a shared runner. Dragged colours take another path:
 * live steps are kept as a pending slot edit or variant shift and shown as a draft over the
 * palette, while the document stays as it is until the final call drops the matching draft and
 * applies a real op. That call also carries the foreground and background colours along when they
 * showed a changed slot.
 */
#include "editor/state/palette/palette_actions.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/colour/palette.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/palette_ops.h"
#include "editor/ops/view_ops.h"
#include "editor/state/document_reads.h"

namespace dad {

namespace {

// The document must have a palette. Callers that need the result of an op fetch the palette again
// after it instead of relying on the earlier reference.
Palette& paletteOf(PaletteActions& a) { return *a.ctx.editor.doc().palette; }

OpResult run(PaletteActions& a, const OpJson& op) {
  return runActionOp(a.ctx.editor, a.ctx.refresh, op);
}

Result<> runOutcome(PaletteActions& a, const OpJson& op) { return outcomeOf(run(a, op)); }

void refreshWith(const Refresh& refresh) {
  if (refresh) refresh();
}

// Index of a colour text under the active variant; -1 when no slot shows it.
int effectiveIndexOfText(const Palette& palette, const std::string& text) {
  return effectivePaletteIndexOf(palette, activeVariant(palette), parseColor(text));
}

// An empty entry means the variant has no override there. Setting index 4 in a list of two grows
// it to five, with 2 and 3 left empty; clearing an index past the end changes nothing.
void writeOverride(PaletteVariant& variant, int index, std::optional<Color> value) {
  auto at = static_cast<std::size_t>(index);
  if (variant.colors.size() <= at) {
    if (!value) return;
    variant.colors.resize(at + 1);
  }
  variant.colors[at] = value;
}

// No variant id stands for the base palette, so a pending base edit and a variant's edit of the
// same index count as different slots.
bool sameSlot(const PendingSlotEdit& edit, int index, const std::optional<std::string>& variantId) {
  return edit.index == index && edit.variantId == variantId;
}

// The pending drags over a copy of the palette; a variant that has gone meanwhile
// shows nothing of its drag.
PaletteDraft draftOf(const PaletteActions& a) {
  if (!a.slotEdit && !a.variantShift) return {};
  // The drags are captured by value, so the draft stays valid when the pending state is later
  // replaced or reset. The shift goes first because it replaces the variant's whole list; a slot
  // edit applied before it would be lost.
  return [shift = a.variantShift, slot = a.slotEdit](Palette& palette) {
    if (shift)
      if (PaletteVariant* variant = findVariant(palette, shift->variantId)) variant->colors = shift->colors;
    if (!slot) return;
    auto at = static_cast<std::size_t>(slot->index);
    if (!slot->variantId) {
      if (at < palette.colors.size()) palette.colors[at] = slot->color;
    } else if (PaletteVariant* variant = findVariant(palette, *slot->variantId)) {
      writeOverride(*variant, slot->index, slot->color);
    }
  };
}

// Call this after each change to the pending edits. With none left it passes an empty draft, which
// takes the last one off the views.
void showDraft(PaletteActions& a) {
  if (a.ctx.showDraft) a.ctx.showDraft(draftOf(a));
}

// The variant the editor shows, changed outside the history.
void applyActiveVariant(PaletteActions& a, const std::optional<std::string>& variantId) {
  applyViewOp(a.ctx.editor, {{"op", "setActiveVariant"},
                             {"variantId", variantId ? OpJson(*variantId) : OpJson(nullptr)}});
}

OpJson colorList(const std::vector<std::string>& colors) {
  OpJson list = OpJson::array();
  for (const std::string& c : colors) list.push_back(c);
  return list;
}

}  // namespace

// ---- op wrappers -------------------------------------------------------------------

Result<> setPaletteColor(PaletteActions& a, int index, const std::string& color) {
  return runOutcome(a, {{"op", "setPaletteColor"}, {"index", index}, {"color", color}});
}

Result<> addPaletteColor(PaletteActions& a, const std::string& color) {
  return runOutcome(a, {{"op", "addPaletteColor"}, {"color", color}});
}

Result<> removePaletteColor(PaletteActions& a, int index, const OpJson& onUsed) {
  OpJson op = {{"op", "removePaletteColor"}, {"index", index}};
  // A null choice is left out of the op altogether rather than sent as null.
  if (!onUsed.is_null()) op["onUsed"] = onUsed;
  return runOutcome(a, op);
}

Result<> movePaletteColor(PaletteActions& a, int from, int to) {
  return runOutcome(a, {{"op", "movePaletteColor"}, {"from", from}, {"to", to}});
}

Result<> importPalette(PaletteActions& a, const std::vector<std::string>& colors,
                       const std::vector<std::optional<std::string>>& names) {
  OpJson op = {{"op", "importPalette"}, {"colors", colorList(colors)}};
  // Without names the field is left out; otherwise a missing single name is sent as null, which
  // keeps the list's positions in step with the colours.
  if (!names.empty()) {
    OpJson list = OpJson::array();
    for (const auto& name : names) list.push_back(name ? OpJson(*name) : OpJson(nullptr));
    op["names"] = std::move(list);
  }
  return runOutcome(a, op);
}

Result<> setPaletteColorName(PaletteActions& a, int index, const std::string& name) {
  return runOutcome(a, {{"op", "setPaletteColorName"}, {"index", index}, {"name", name}});
}

Result<> placePaletteColor(PaletteActions& a, int index, std::optional<Cell> cell) {
  OpJson op = {{"op", "placePaletteColor"}, {"index", index}};
  // The field is sent even without a cell, as an explicit null.
  op["cell"] = cell ? OpJson{{"x", cell->x}, {"y", cell->y}} : OpJson(nullptr);
  return runOutcome(a, op);
}

Result<> sortPaletteColors(PaletteActions& a, const std::vector<int>& indices,
                           const std::string& key) {
  return runOutcome(a, {{"op", "sortPaletteColors"}, {"indices", indices}, {"by", key}});
}

Result<> setPaletteGridCols(PaletteActions& a, int cols) {
  return runOutcome(a, {{"op", "setPaletteGridCols"}, {"cols", cols}});
}

Result<> setPaletteGridRows(PaletteActions& a, int rows) {
  return runOutcome(a, {{"op", "setPaletteGridRows"}, {"rows", rows}});
}

Result<> renameVariant(PaletteActions& a, const std::string& variantId, const std::string& name) {
  return runOutcome(a, {{"op", "setVariant"}, {"variantId", variantId}, {"name", name}});
}

Result<> deleteVariant(PaletteActions& a, const std::string& variantId) {
  return runOutcome(a, {{"op", "deleteVariant"}, {"variantId", variantId}});
}

Result<> setVariantColor(PaletteActions& a, const std::string& variantId, int index,
                         const std::string& color) {
  return runOutcome(a, {{"op", "setVariantColor"},
                        {"variantId", variantId},
                        {"index", index},
                        {"color", color}});
}

Result<> renameRamp(PaletteActions& a, const std::string& rampId, const std::string& name) {
  return runOutcome(a, {{"op", "setRamp"}, {"rampId", rampId}, {"name", name}});
}

Result<> setRampCycle(PaletteActions& a, const std::string& rampId, const OpJson& cycle) {
  return runOutcome(a, {{"op", "setRampCycle"}, {"rampId", rampId}, {"cycle", cycle}});
}

// ---- removals, usage ------------------------------------------------------------------

Result<> removePaletteColors(PaletteActions& a, const std::vector<int>& indices,
                             const OpJson& onUsed) {
  // Distinct indices, highest first: each removal moves the slots above it down, so with 2 and 5
  // chosen, removing 5 first leaves 2 naming the same slot.
  std::set<int, std::greater<>> order(indices.begin(), indices.end());
  const OpJson* mergeTo = onUsed.is_object() ? opField(onUsed, "mergeTo") : nullptr;
  std::optional<int> merge;
  // Only an integer target is tracked through the removals; any other choice is passed on
  // unchanged with each op.
  if (mergeTo && mergeTo->is_number_integer()) merge = mergeTo->get<int>();
  std::vector<OpJson> ops;
  for (int index : order) {
    OpJson op = {{"op", "removePaletteColor"}, {"index", index}};
    if (merge) {
      op["onUsed"] = {{"mergeTo", *merge}};
      // The merge target moves down too when a slot below it goes. Removing 6, 2 and 1 with target
      // 4 sends mergeTo 4, 4 and then 3.
      if (index < *merge) --*merge;
    } else if (!onUsed.is_null()) {
      op["onUsed"] = onUsed;
    }
    ops.push_back(std::move(op));
  }
  // The removals go out as one batch, since each op's index and target count on the ones before it
  // having been applied.
  return outcomeOf(runActionOps(a.ctx.editor, a.ctx.refresh, ops));
}

long long paletteUsageOf(const PaletteActions& a, int index) {
  return countIndexUses(a.ctx.editor.doc(), index);
}

// ---- variants -------------------------------------------------------------------------

std::optional<std::string> addVariant(PaletteActions& a) {
  Palette& palette = paletteOf(a);
  const auto& variants = paletteVariants(palette);
  std::set<std::string> names;
  for (const PaletteVariant& v : variants) names.insert(v.name);
  // The search for a free name gets the number of distinct names in use and a test that rejects
  // the taken ones.
  std::string name = freeName("variant-", names.size(),
                              [&](const std::string& n) { return names.count(n) > 0; });
  OpJson op = {{"op", "addVariant"}, {"name", name}};
  // The active variant, if there is one, is named as the source of the new one.
  if (const PaletteVariant* active = activeVariant(palette)) op["from"] = active->id;
  // Applied without the shared runner, so that the single refresh below comes after the new
  // variant has become active.
  OpResult result = applyOp(a.ctx.editor, op);
  auto id = createdId(result, "variantId");
  if (!id) return std::nullopt;
  applyActiveVariant(a, *id);
  refreshWith(a.ctx.refresh);
  return id;
}

void setActiveVariant(PaletteActions& a, const std::optional<std::string>& variantId) {
  Palette& palette = paletteOf(a);
  std::optional<std::string> next;
  // An unknown id counts as none, which shows the base palette.
  if (variantId && findVariant(palette, *variantId)) next = variantId;
  const PaletteVariant* current = activeVariant(palette);
  std::optional<std::string> now;
  if (current) now = current->id;
  // The stored id is compared as well as the variant found for it: an id left over from a variant
  // that is gone still has to be cleared, though both sides then show none.
  if (next == now && next == palette.activeVariantId) return;
  applyActiveVariant(a, next);
  refreshWith(a.ctx.refresh);
}

Result<> shiftVariantColors(PaletteActions& a, const std::string& variantId,
                            const OpJson& target, double dh, double ds, double dl, bool live) {
  Palette& palette = paletteOf(a);
  PaletteVariant* variant = findVariant(palette, variantId);
  if (!variant) return fail("unknown variant: " + variantId);
  OpJson op = {{"op", "shiftVariantColors"}, {"variantId", variantId}};
  if (!target.is_null()) op["target"] = target;
  op["dh"] = dh;
  op["ds"] = ds;
  op["dl"] = dl;

  if (live) {
    // A request that doesn't parse returns its error here, before the pending shift is touched, so
    // the last good draft stays up.
    auto parsed = TRY(parseShiftVariantColors(a.ctx.editor.doc(), op));
    // From the document's overrides each time, so live steps never add up.
    a.variantShift = PendingVariantShift{
        variantId, shiftVariantColorsList(palette, variant, parsed.indices, dh, ds, dl)};
    showDraft(a);
    refreshWith(a.ctx.paletteRefresh);
    return {};
  }

  // Only this variant's own draft is dropped; a pending shift of another variant survives the
  // commit.
  const bool dropped = a.variantShift && a.variantShift->variantId == variantId;
  if (dropped) {
    a.variantShift.reset();
    showDraft(a);
  }
  // The slots are looked up before the op, while the two colour texts still match the old colours.
  // The lookup uses the shifted variant, which need not be the active one.
  int fgIndex = effectivePaletteIndexOf(palette, variant, parseColor(a.ctx.color));
  int bgIndex = effectivePaletteIndexOf(palette, variant, parseColor(a.ctx.bgColor));
  OpResult result = applyOp(a.ctx.editor, op);
  if (!result.ok) {
    if (dropped) refreshWith(a.ctx.refresh);  // the views drop the draft
    return fail(result.error);
  }
  const Palette& after = paletteOf(a);
  const PaletteVariant* shifted = findVariant(after, variantId);
  // Index 0 and a colour not found (-1) are both skipped, so such a colour keeps its text.
  if (fgIndex > 0) a.ctx.color = formatColor(variantColorAt(after, shifted, fgIndex));
  if (bgIndex > 0) a.ctx.bgColor = formatColor(variantColorAt(after, shifted, bgIndex));
  refreshWith(a.ctx.refresh);
  return {};
}

void cancelVariantShift(PaletteActions& a) {
  if (!a.variantShift) return;
  a.variantShift.reset();
  // Redraws from what is still pending, so a slot edit under way stays visible.
  showDraft(a);
  refreshWith(a.ctx.refresh);
}

// ---- live slot edit ---------------------------------------------------------------------

Result<> setSlotColor(PaletteActions& a, int index, const std::string& color, bool live) {
  Palette& palette = paletteOf(a);
  // Slot 0 can't be recoloured here, so a palette of four colours takes indices 1 to 3.
  if (index <= 0 || index >= static_cast<int>(palette.colors.size()))
    return fail("palette index out of range: " + std::to_string(index));
  PaletteVariant* variant = nullptr;
  if (palette.activeVariantId) {
    variant = findVariant(palette, *palette.activeVariantId);
    // An active id without its variant fails, rather than letting the edit fall through to the
    // base palette.
    if (!variant) return fail("unknown variant: " + *palette.activeVariantId);
  }
  std::optional<std::string> variantId;
  if (variant) variantId = variant->id;

  if (live) {
    Color value = parseColor(color);
    // A text that parses to 0 is ignored while dragging: the call succeeds and the draft keeps its
    // last colour.
    if (value == 0) return {};
    a.slotEdit = PendingSlotEdit{variantId, index, value};
    showDraft(a);
    refreshWith(a.ctx.paletteRefresh);
    return {};
  }

  // The commit ends the pending edit only if both slot and variant match; a draft for another slot
  // stays.
  const bool dropped = a.slotEdit && sameSlot(*a.slotEdit, index, variantId);
  if (dropped) {
    a.slotEdit.reset();
    showDraft(a);
  }
  // Noted before the op, because afterwards the old colour texts may no longer lead to this slot.
  bool fgHere = effectiveIndexOfText(palette, a.ctx.color) == index;
  bool bgHere = effectiveIndexOfText(palette, a.ctx.bgColor) == index;
  // With a variant active the edit becomes that variant's override; otherwise it changes the base
  // colour.
  OpJson op = variant ? OpJson{{"op", "setVariantColor"},
                               {"variantId", variant->id},
                               {"index", index},
                               {"color", color}}
                      : OpJson{{"op", "setPaletteColor"}, {"index", index}, {"color", color}};
  OpResult result = applyOp(a.ctx.editor, op);
  if (!result.ok) {
    if (dropped) refreshWith(a.ctx.refresh);  // the views drop the draft
    return fail(result.error);
  }
  const Palette& after = paletteOf(a);
  // Read back from the palette after the op, so the current colours take the slot's effective
  // colour in the standard format, not the text as typed.
  std::string now = formatColor(variantColorAt(after, activeVariant(after), index));
  if (fgHere) a.ctx.color = now;
  if (bgHere) a.ctx.bgColor = now;
  refreshWith(a.ctx.refresh);
  return {};
}

void cancelSlotEdit(PaletteActions& a) {
  if (!a.slotEdit) return;
  a.slotEdit.reset();
  // A pending variant shift, if any, is still part of the draft shown here.
  showDraft(a);
  refreshWith(a.ctx.refresh);
}

// ---- ramps -------------------------------------------------------------------------------

std::optional<std::string> addRamp(PaletteActions& a, const std::vector<int>& indices) {
  const auto& ramps = a.ctx.editor.doc().ramps;
  std::string name = freeName("ramp-", ramps.size(), [&](const std::string& n) {
    return std::any_of(ramps.begin(), ramps.end(), [&](const Ramp& r) { return r.name == n; });
  });
  auto id = createdId(applyOp(a.ctx.editor, {{"op", "addRamp"}, {"name", name}, {"indices", indices}}),
                      "rampId");
  if (!id) return std::nullopt;
  // The new ramp becomes the active one before the refresh, so the views see both changes
  // together.
  a.ctx.activeRampId = *id;
  refreshWith(a.ctx.refresh);
  return id;
}

void deleteRamp(PaletteActions& a, const std::string& rampId) {
  OpResult result = applyOp(a.ctx.editor, {{"op", "deleteRamp"}, {"rampId", rampId}});
  // A refused deletion leaves the active ramp as it was and refreshes nothing.
  if (!result.ok) return;
  if (a.ctx.activeRampId == rampId) a.ctx.activeRampId.reset();
  if (a.ctx.refresh) a.ctx.refresh();
}

// Imports the colours, then looks up where they ended up to build a ramp from the slots. A failed
// import returns its error; a ramp that can't be made only leaves rampId empty, and the imported
// colours stay.
Result<GeneratedRamp> generatePaletteRamp(PaletteActions& a, const std::vector<std::string>& colors,
                                          bool makeRamp) {
  // Taken as a number before the import, because the difference in size afterwards is the count of
  // slots added.
  auto sizeBefore = paletteOf(a).colors.size();
  OpResult imported =
      applyOp(a.ctx.editor, {{"op", "importPalette"}, {"colors", colorList(colors)}});
  if (!imported.ok) return fail(imported.error);
  GeneratedRamp out;
  out.added = static_cast<int>(paletteOf(a).colors.size() - sizeBefore);
  if (makeRamp) {
    const auto& slots = paletteOf(a).colors;
    std::vector<int> indices;
    for (const std::string& text : colors) {
      Color c = parseColor(text);
      // 0 doubles as not found, so a match in slot 0 never joins the ramp. The loop runs on after
      // a hit, so among equal slots the highest index wins.
      int found = 0;
      for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i] == c) found = static_cast<int>(i);
      // Colours that share a slot add it once: slots 3, 5, 3 give the ramp 3, 5, in the order the
      // colours were given.
      if (found > 0 && std::find(indices.begin(), indices.end(), found) == indices.end())
        indices.push_back(found);
    }
    // A ramp needs two distinct slots; with fewer the call still succeeds, without a ramp.
    if (indices.size() >= 2) out.rampId = addRamp(a, indices);
  }
  // Needed even after addRamp, which refreshes only when it succeeds; the import has to show in
  // any case.
  if (a.ctx.refresh) a.ctx.refresh();
  return out;
}

}  // namespace dad
