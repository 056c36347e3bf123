/*
 * Fills the given table builder with the English texts for the drawing tools and their options.
 * Each call adds one entry under a dotted key: text takes a fixed string, while format also takes
 * an argument count and a pattern in which {1} marks the place of the caller's value. The entries
 * share nothing but the builder, and none is built from another. Where a gesture, modifier or
 * colour rule is worded in several entries, a change has to be made in each of them by hand.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addToolStrings(TableBuilder& t) {
  t.text("tool.pen", "Pen");
  t.text("tool.eraser", "Eraser");
  // This key is a label of its own and also the prefix of tool.fill.allLayers, so keys are flat
  // names, not a tree in which a name is either a group or an entry.
  t.text("tool.fill", "Fill");
  t.text("tool.eyedropper", "Eyedropper");
  t.text("tool.line", "Line");
  t.text("tool.polyline", "Polyline");
  t.text("tool.isoShape", "Iso Solid");
  t.text("tool.isoShapeHint", "Drag the base, release for height, click to commit");
  t.text("tool.rect", "Rectangle");
  t.text("tool.rectFill", "Filled Rectangle");
  t.text("tool.ellipse", "Ellipse");
  t.text("tool.ellipseFill", "Filled Ellipse");
  t.text("tool.selectRect", "Rectangle Select");
  t.text("tool.selectLasso", "Lasso");
  // The same modifiers are named again in the tool.select.mode entries. A changed key binding has
  // to be edited in both places, or the hint and the mode texts contradict each other.
  t.text("tool.selectHint", "⇧ drag: add / ⌥: subtract / ⇧⌥: intersect");
  t.text("tool.selectWand", "Magic Wand");
  t.text("tool.selectWandHint", "click: select the same colour");
  t.text("tool.move", "Move");
  // Adjacent literals are joined with nothing between them, so the space that ends the first piece
  // belongs to the sentence. Without it the text would read "layerunder".
  t.text("tool.moveHint",
         "drag: move selection / cel / handles: transform / ⌘⌥ drag: duplicate / ⌘click: grab the layer "
         "under the cursor / arrows: 1px / hold V: temporary");
  t.text("tool.slice", "Slice");
  t.text("tool.sliceHint",
         "drag: create / click: select / handles: resize / drag inside: move / Esc: cancel");
  t.text("tool.text", "Text");
  t.text("tool.textHint", "click: type in place / Enter or next click: stamp / Esc: cancel");
  t.text("tool.transform", "Transform");
  t.text("tool.puppet", "Puppet");
  t.text("tool.mesh", "Mesh");
  t.text("tool.zoom", "Zoom");
  t.text("tool.zoomHint", "click: in / ⌥click: out / drag: zoom to area / hold Z or ⌘Space: temporary");
  t.text("tool.hand", "Hand");
  t.text("tool.handHint", "drag to pan — or hold Space from any tool");
  t.text("tool.shapesTitle", "Shapes");
  t.text("tool.shapesAria", "Shape tools");
  t.text("tool.lassoFill", "Lasso Fill");
  t.text("tool.lassoFillHint", "drag: enclose and fill / click: place polygon vertices");
  t.text("tool.gradient", "Gradient");
  // The same word as tool.fill, under its own key, so the group title and the single tool can be
  // reworded or translated separately.
  t.text("tool.fillsTitle", "Fill");
  t.text("tool.fillsAria", "Fill tools");
  t.text("tool.help", "Help");
  t.text("tool.fill.allLayers", "Sample all layers");
  // Reading and writing differ here: boundaries come from the composite of the visible layers, but
  // the paint lands in the current layer only. The text says so because "all layers" could be
  // taken to mean that all of them get filled.
  t.text("tool.fill.allLayersTitle",
         "Detect fill boundaries from all visible layers composited (still fills into the current layer) — "
         "for separate line-art and color layers");
  t.text("tool.isoShape.shapeAria", "Solid kind");
  t.text("tool.isoShape.cube", "Cube");
  t.text("tool.isoShape.cylinder", "Cylinder");
  t.text("tool.isoShape.cone", "Cone");
  t.text("tool.isoShape.ratioLabel", "Ratio");
  t.text("tool.isoShape.ratioAria", "Iso ratio");
  // The count of 1 matches the single placeholder. With "2:1" as the argument the text begins
  // "Ratio 2:1 —".
  t.format("tool.isoShape.ratioTitle", 1, "Ratio {1} — changes the same setting as the guide");
  t.text("tool.isoShape.edges", "Outline");
  t.text("tool.isoShape.edgesTitle",
         "Overlay the visible edges on the 3 faces (drawn in the background color)");
  t.text("tool.isoShape.chamfer", "Chamfer");
  t.text("tool.isoShape.chamferTitle",
         "Cut the 4 corners of the base and sweep them up (cube only, one ratio step at a time)");
  t.text("tool.isoShape.chamferDown", "Less chamfer");
  t.text("tool.isoShape.chamferUp", "More chamfer");
  // Shown as "Outline" just like tool.isoShape.edges, but the titles differ: that one marks the
  // edges between the faces of a solid, this one puts a 1px line over a filled shape.
  t.text("tool.shape.outline", "Outline");
  t.text("tool.shape.outlineTitle", "Draw a 1px outline over the fill (drawn in the background color)");
  t.text("tool.selectWand.contiguous", "Contiguous");
  t.text("tool.selectWand.contiguousTitle", "Select only connected pixels of the same color");
  t.text("tool.selectWand.allLayers", "Sample all layers");
  t.text("tool.selectWand.allLayersTitle", "Pick colors from all visible layers composited");
  t.text("tool.select.modeAria", "Selection mode");
  t.text("tool.select.modeNew", "New selection (plain drag)");
  t.text("tool.select.modeAdd", "Add to selection (⇧ drag)");
  t.text("tool.select.modeSubtract", "Subtract from selection (⌥ drag)");
  t.text("tool.select.modeIntersect", "Intersect with selection (⇧⌥ drag)");
  t.text("tool.move.scopeAria", "Move target");
  t.text("tool.move.scopeActive", "Active layer");
  t.text("tool.move.scopeActiveTitle", "Move the active layer only (grab from anywhere)");
  t.text("tool.move.scopeAll", "All");
  // The scopes treat locks differently: with All, tween-locked cels are skipped while the rest
  // moves; with Auto, a click passes through a locked layer to what lies under it.
  t.text("tool.move.scopeAllTitle",
         "Move / transform every visible layer together (tween-locked cels are skipped)");
  t.text("tool.move.scopeAuto", "Auto");
  t.text("tool.move.scopeAutoTitle",
         "Switch to the layer under the cursor on click (locked layers are click-through)");
  t.text("tool.text.placeholder", "Type text…");
  t.text("tool.text.fontAria", "Font");
  t.text("tool.text.scaleTitle", "Scale (integer multiple)");
  t.text("tool.text.scaleUp", "Larger scale");
  t.text("tool.text.scaleDown", "Smaller scale");
  t.text("tool.text.spacing", "Spacing");
  t.text("tool.text.spacingUp", "More spacing");
  t.text("tool.text.spacingDown", "Less spacing");
  t.text("tool.text.lineHeight", "Leading");
  t.text("tool.text.lineHeightUp", "More leading");
  t.text("tool.text.lineHeightDown", "Less leading");
  t.format("tool.text.missing", 1, "Not in this font: {1}");
  t.text("tool.text.font.k4x6", "4×6");
  t.text("tool.text.font.k5x7", "5×7");
  t.text("tool.text.font.misaki", "Misaki");
  t.text("tool.gradient.sourceAria", "Gradient colors");
  t.text("tool.gradient.fgbg", "FG→BG");
  t.text("tool.gradient.fgbgTitle", "Foreground to background (X swaps)");
  t.text("tool.gradient.ramp", "Ramp");
  // The curly quotes around {1} set off the ramp's name and, unlike straight ones, need no
  // escaping inside the literal.
  t.format("tool.gradient.rampTitle", 1, "Ramp “{1}” — its colors in order");
  t.text("tool.gradient.needRamp",
         "Select a ramp in the Color panel first (Shift-click to select a color run → + Ramp)");
  t.text("tool.gradient.bands", "Bands");
  t.text("tool.gradient.bandsTitle", "Bands — hard posterized bands, no dithering");
  t.text("tool.gradient.reverse", "Reverse");
  t.text("tool.gradient.reverseTitle", "Reverse the color order");
  t.text("tool.brush.shapeAria", "Brush shape");
  t.text("tool.brush.round", "Round brush");
  t.text("tool.brush.square", "Square brush");
  t.text("tool.brush.sizeTitle", "Brush size (drag the number to change it)");
  t.text("tool.brush.sizeDown", "Decrease brush size");
  t.text("tool.brush.sizeUp", "Increase brush size");
  t.text("tool.brush.custom", "Custom brush");
  t.text("tool.brush.customEmpty", "No brushes yet — select an area and press ⌘B");
  t.text("tool.brush.libraryAria", "Brush library");
  t.text("tool.brush.modeAria", "Brush colors");
  t.text("tool.brush.modeColors", "As saved");
  // Contrast with modeMaskTitle: a brush saved in red and used while blue is the current color
  // stamps red in this mode, and blue in the same shape in the other.
  t.text("tool.brush.modeColorsTitle", "Stamp with the saved colors (tiles, repeated props)");
  t.text("tool.brush.modeMask", "Current color");
  t.text("tool.brush.modeMaskTitle", "Use the shape only, painted with the current color (inks apply)");
  t.text("tool.brush.rename", "Click to rename");
  t.text("tool.brush.delete", "Delete");
  t.text("tool.brush.exportPng", "Export PNG");
  t.text("tool.brush.importPng", "Import PNG");
  t.text("tool.shade.label", "Shade");
  t.format("tool.shade.hint", 1, "Shade — steps colors along the ramp “{1}”");
  t.text("tool.shade.needRamp",
         "Shade — select a ramp in the Color panel first (Shift-click to select a color run → + Ramp)");
  t.text("tool.shade.dir", "Direction");
  t.text("tool.shade.dirAria", "Shade direction");
  t.text("tool.shade.darker", "Darker");
  t.text("tool.shade.lighter", "Lighter");
  t.format("tool.shade.darkerTitle", 1, "Darker — one step toward the dark end of “{1}”");
  t.format("tool.shade.lighterTitle", 1, "Lighter — one step toward the light end of “{1}”");
  t.text("tool.ink.label", "Ink");
  t.text("tool.ink.aria", "Ink mode");
  t.text("tool.ink.solid", "Solid");
  t.text("tool.ink.solidTitle", "Solid — paint with the color as it is");
  t.text("tool.ink.dither", "Dither");
  t.text("tool.ink.ditherTitle", "Dither — paint a dot pattern of the color");
  t.text("tool.ink.patternAria", "Dither pattern");
  t.text("tool.ink.bgAria", "Dither background");
  t.text("tool.ink.bgTransparent", "Transparent");
  // With the 4/16 pattern, 4 of every 16 cells get the foreground and the other 12 keep what was
  // there. Under bgColor those 12 are painted with the background color instead.
  t.text("tool.ink.bgTransparentTitle",
         "Transparent — non-dot cells keep their existing pixels (only foreground dots land)");
  t.text("tool.ink.bgColor", "BG color");
  t.text("tool.ink.bgColorTitle", "BG color — paint non-dot cells with the background color (X swaps)");
  t.text("tool.blend.label", "Alpha");
  t.text("tool.blend.aria", "Alpha mode");
  t.text("tool.blend.replace", "Replace");
  // Half-transparent red on opaque white leaves a half-transparent red pixel with Replace, but an
  // opaque pink one with Mix. For a fully opaque color both give the same result, which is why
  // needAlpha asks for opacity below 100%.
  t.text("tool.blend.replaceTitle", "Replace — the pixel takes the color as it is, alpha included");
  t.text("tool.blend.mix", "Mix");
  t.text("tool.blend.mixTitle", "Mix — blend the semi-transparent color over the pixels below");
  t.text("tool.blend.needAlpha", "Pick a semi-transparent color (opacity below 100%) to enable");
  // The digits in these keys are the fraction and the text gives it in sixteenths: d18 is 1/8, or
  // 2/16, and d34 is 3/4, or 12/16. The checkerboard of d12 covers 8/16.
  t.text("tool.ink.pattern.d18", "Dither 1/8 — foreground 2/16");
  t.text("tool.ink.pattern.d14", "Dither 1/4 — foreground 4/16");
  t.text("tool.ink.pattern.d12", "Dither 1/2 — checkerboard");
  t.text("tool.ink.pattern.d34", "Dither 3/4 — foreground 12/16");
  t.text("tool.ink.pattern.d78", "Dither 7/8 — foreground 14/16");
  t.text("tool.pixelPerfect.label", "Pixel perfect");
  // At a corner through (0,0), (1,0) and (1,1), the middle pixel is the extra one; dropping it
  // leaves a clean diagonal step.
  t.text("tool.pixelPerfect.title",
         "Pixel perfect — drops the extra pixel left at corners so the line stays one pixel wide");
  t.text("tool.iso.label", "Stairs");
  t.text("tool.iso.auto", "Auto");
  t.text("tool.iso.autoTitle", "Auto — picks the cleanest staircase nearest to the direction you drag");
  t.text("tool.iso.stair1", "1:1 (45°) — run length 1");
  t.text("tool.iso.stair2", "2:1 — run length 2 (pixel isometric standard)");
  t.text("tool.iso.stair3", "3:1 — run length 3");
  t.text("tool.iso.stair4", "4:1 — run length 4");
  // Digits in the key are the run lengths, and the ratio is their sum to their number: runs 1 and
  // 2 cover 3 pixels across in 2 steps, so 3:2. Runs 1, 1 and 2 cover 4 in 3 steps, so 4:3.
  t.text("tool.iso.stair12", "3:2 — run lengths 1,2 repeating");
  t.text("tool.iso.stair112", "4:3 — run lengths 1,1,2 repeating");
}

}  // namespace dad::strings::en
