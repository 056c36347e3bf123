// The editing state's tool option setters: each takes the value and stores it under
// its key at once, and the saved brushes' import, rename and delete.

#include <algorithm>

#include "editor/core/colour/dither.h"
#include "editor/core/values/js_value.h"
#include "editor/state/editing_data.h"
#include "editor/state/storage_keys.h"

namespace dad {

namespace {

// Notification comes after both the field and the store are written, so a listener that reads
// either finds the new value.
KeyValueStore& storeOf(EditingData& d) { return d.env.store; }

void changedOptions(EditingData& d) { d.changed.notify(); }

// The member pointer picks the flag, so the on/off options share one path of set, save and notify.
// The caller must pair the field with its own key, since nothing here checks that they match.
void setFlag(EditingData& d, bool ToolOptions::*field, std::string_view key, bool on) {
  d.options.*field = on;
  saveFlag(storeOf(d), key, on);
  changedOptions(d);
}

// Saves the whole inks record, not one field, so callers change d.options.inks first and then call
// this.
void storeInks(EditingData& d) {
  saveInks(storeOf(d), d.options.inks);
  changedOptions(d);
}

// The pen takes every ink; the other tools take solid or dither alone.
bool canUse(InkTool kind, Ink ink) {
  return kind == InkTool::Pen || ink == Ink::Solid || ink == Ink::Dither;
}

// Returns a reference into the given record, so assigning to the result changes the options
// themselves.
Ink& inkOf(ToolInks& inks, InkTool kind) {
  switch (kind) {
    case InkTool::Pen: return inks.pen;
    case InkTool::Fill: return inks.fill;
    case InkTool::Shape: return inks.shape;
  }
  // Reached when kind matches none of the cases above; the pen's ink stands in so that the
  // reference stays valid.
  return inks.pen;
}

}  // namespace

const ToolOptions& EditingState::toolOptions() const { return d_->options; }

// False means the change gave no new brushes, and then nothing is stored or announced.
// addCustomBrush relies on this result to know whether listeners were already told.
bool EditingState::setToolBrush(ToolId tool, const BrushChange& change) {
  auto next = changeToolBrush(d_->options.brushes, tool, change);
  if (!next) return false;
  d_->options.brushes = *next;
  saveToolBrushes(storeOf(*d_), *next);
  changedOptions(*d_);
  return true;
}

// An ink the tool can't use is dropped silently: the old ink stays and no listener runs.
void EditingState::setToolInk(InkTool kind, Ink ink) {
  if (!canUse(kind, ink)) return;
  inkOf(d_->options.inks.inks, kind) = ink;
  storeInks(*d_);
}

// An unknown pattern id leaves the current pattern in place, so an unrecognised id never reaches
// the store from here.
void EditingState::setDitherPattern(const std::string& pattern) {
  if (!isDitherPatternId(pattern)) return;
  d_->options.inks.pattern = pattern;
  storeInks(*d_);
}

void EditingState::setDitherBg(DitherBg bg) {
  d_->options.inks.ditherBg = bg;
  storeInks(*d_);
}

void EditingState::setShadeDir(ShadeDir dir) {
  d_->options.inks.shadeDir = dir;
  storeInks(*d_);
}

void EditingState::setGradientOpts(const GradientChange& change) {
  d_->options.gradient = mergeGradientOptions(d_->options.gradient, change);
  saveGradientOptions(storeOf(*d_), d_->options.gradient);
  changedOptions(*d_);
}

void EditingState::setPixelPerfect(bool on) {
  setFlag(*d_, &ToolOptions::pixelPerfect, storage_key::pixelPerfect, on);
}
void EditingState::setShapeOutline(bool on) {
  setFlag(*d_, &ToolOptions::shapeOutline, storage_key::shapeOutline, on);
}
void EditingState::setIsoShapeEdges(bool on) {
  setFlag(*d_, &ToolOptions::isoShapeEdges, storage_key::isoShapeEdges, on);
}
void EditingState::setFillSampleAllLayers(bool on) {
  setFlag(*d_, &ToolOptions::fillSampleAllLayers, storage_key::fillSampleAllLayers, on);
}
void EditingState::setWandContiguous(bool on) {
  setFlag(*d_, &ToolOptions::wandContiguous, storage_key::wandContiguous, on);
}
void EditingState::setWandSampleAllLayers(bool on) {
  setFlag(*d_, &ToolOptions::wandSampleAllLayers, storage_key::wandSampleAllLayers, on);
}

void EditingState::setIsoShapeKind(IsoShapeKind kind) {
  d_->options.isoShapeKind = kind;
  saveIsoShapeKind(storeOf(*d_), kind);
  changedOptions(*d_);
}

void EditingState::setIsoShapeChamfer(double chamfer) {
  // Clamped before it is kept, and the clamped value is the one saved, so memory and store agree.
  d_->options.isoShapeChamfer = clampChamfer(chamfer);
  saveIsoShapeChamfer(storeOf(*d_), d_->options.isoShapeChamfer);
  changedOptions(*d_);
}

void EditingState::setLassoFillMode(LassoMode mode) {
  d_->options.lassoFillMode = mode;
  saveString(storeOf(*d_), storage_key::lassoFillMode, nameIn(lassoModeNames, mode));
  changedOptions(*d_);
}

void EditingState::setLassoSelectMode(LassoMode mode) {
  d_->options.lassoSelectMode = mode;
  saveString(storeOf(*d_), storage_key::lassoSelectMode, nameIn(lassoModeNames, mode));
  changedOptions(*d_);
}

void EditingState::setMoveScope(MoveScope scope) {
  d_->options.moveScope = scope;
  saveMoveScope(storeOf(*d_), scope);
  changedOptions(*d_);
}

// ---- saved brushes ------------------------------------------------------------------------

void addCustomBrush(EditingState& state, EditingData& d, CustomBrush brush) {
  // Copied before the move below, which may leave brush.id empty, because the pen must still be
  // pointed at this id.
  const std::string id = brush.id;
  d.options.customBrushes.push_back(std::move(brush));
  // The list is complete and saved before the pen selects the brush, so listeners woken by
  // setToolBrush can already find it.
  saveCustomBrushes(storeOf(d), d.options.customBrushes);
  // setToolBrush announces the change itself when it succeeds. Only when it refuses must the grown
  // list be announced here, so listeners are told once either way.
  if (!state.setToolBrush(ToolId::Pen, {BrushKind::Custom, std::nullopt, id, std::nullopt}))
    changedOptions(d);
}

BrushImport EditingState::importCustomBrush(const std::string& name, int w, int h,
                                            std::span<const std::uint8_t> rgba) {
  // The list size before adding numbers an unnamed brush: with two saved, the new one is "Brush
  // 3".
  ImportedBrush imported = brushFromRgba(name, w, h, rgba, d_->options.customBrushes.size());
  // The brush is dereferenced only on Ok, the one outcome that carries a brush.
  if (imported.outcome == BrushImport::Ok) addCustomBrush(*this, *d_, std::move(*imported.brush));
  return imported.outcome;
}

void EditingState::renameCustomBrush(const std::string& id, const std::string& name) {
  std::string trimmed = jsTrim(name);
  // Tested after trimming, so a name of nothing but spaces keeps the old name.
  if (trimmed.empty()) return;
  auto& brushes = d_->options.customBrushes;
  auto it = std::find_if(brushes.begin(), brushes.end(), [&](const CustomBrush& b) { return b.id == id; });
  if (it == brushes.end()) return;
  it->name = std::move(trimmed);
  saveCustomBrushes(storeOf(*d_), brushes);
  changedOptions(*d_);
}

void EditingState::deleteCustomBrush(const std::string& id) {
  auto& brushes = d_->options.customBrushes;
  // erase_if returns how many it removed; zero means an unknown id, and store and listeners are
  // left alone.
  if (std::erase_if(brushes, [&](const CustomBrush& b) { return b.id == id; }) == 0) return;
  saveCustomBrushes(storeOf(*d_), brushes);
  // Tools refer to saved brushes by id, so their settings are worked out again without the deleted
  // one, and written only if that changed them.
  ToolBrushes after = brushesAfterDeleting(d_->options.brushes, id);
  if (after != d_->options.brushes) {
    d_->options.brushes = after;
    saveToolBrushes(storeOf(*d_), after);
  }
  changedOptions(*d_);
}

}  // namespace dad
