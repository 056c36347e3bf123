/*
 * Supplies the English messages that report results, refusals and next steps to the user. Fixed
 * texts go in through text, patterns with numbered placeholders through format, and fn takes a
 * lambda where the wording itself depends on an argument. The number after the key is the argument
 * count, and callers have to pass the arguments in the order these texts expect. Placeholders
 * count from 1 while the lambda helpers count from 0, so {2} and index 1 mean the same argument.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addNoticeStrings(TableBuilder& t) {
  // The settings path is spelled out in the text, so it has to follow if that setting moves.
  t.text("notice.undoTrimmed",
         "The oldest undo steps were let go: the history passed its memory limit (Settings > Input)");
  t.text("notice.brushNoSelection", "Select an area first — ⌘B turns it into a brush");
  // The 64×64 limit is written into the text, so a change to the real limit does not reach it.
  t.text("notice.brushTooLarge", "Brushes are at most 64×64 — the selection is too large");
  t.text("notice.brushEmpty", "No opaque pixels in the selection");
  t.format("notice.terrainBaked", 1, "Baked {1}");
  t.text("notice.terrainBakeEmpty", "Nothing to bake — the painted cells draw nothing on the canvas");
  t.text("notice.terrainNoBase", "The base block does not hold, so the window draws nothing");
  t.text("notice.canvasEmpty", "The canvas has no content");
  t.format("notice.eraseNothing", 1, "Nothing to erase in the selection — the active layer is “{1}”");
  t.format("notice.clearCelsNothing", 1, "Nothing to clear — the selected cels are empty (layer “{1}”)");
  // The argument is a number of layers here, not a layer name as in the entry above, so the two
  // keys are not interchangeable.
  t.format("notice.clearCelsNothingLayers", 1, "Nothing to clear — the selected cels are empty ({1} layers)");
  t.text("notice.flipNothing",
         "Nothing to flip — the target cels are empty, the selection holds no pixels, or the layer is "
         "alpha-locked");
  // Argument 0 only picks the direction word and is not printed. Exactly "x" gives "horizontally";
  // any other value, an empty one included, gives "vertically". With "x", Sky and 8 the text is
  // "Flipped all 8 frames of layer “Sky” horizontally".
  t.fn("notice.flipLayerFrames", 3, [](Args a) {
    return fillPattern("Flipped all {3} frames of layer “{2}” ", a) +
           (argText(a, 0) == "x" ? "horizontally" : "vertically");
  });
  // The direction rule is the same, but {2} is a number of layers rather than a name. The leading
  // std::string is needed because the direction word is a plain char pointer, and a literal cannot
  // be joined to one with +.
  t.fn("notice.flipDocument", 3, [](Args a) {
    return std::string("Flipped the entire document ") +
           (argText(a, 0) == "x" ? "horizontally" : "vertically") +
           fillPattern(" — {2} layers × {3} frames (hidden layers included)", a);
  });
  t.format("notice.copyNothing", 1, "Nothing to copy in the selection — the active layer is “{1}”");
  t.format("notice.fillNothing", 1,
           "Fill changed nothing — the active layer is “{1}” (same color, or alpha lock)");
  t.text("notice.fillPaletteFull", "Could not fill — the palette has no free slots");
  t.format("notice.celsCopied", 1, "Copied {1} cels");
  // The note about blank frames appears only when argument 1 is above 0. With 6 and 2 the text is
  // "Pasted 6 cels (added 2 blank frames)", with 6 and 0 just "Pasted 6 cels".
  t.fn("notice.celsPasted", 2, [](Args a) {
    return argNumber(a, 1) > 0 ? fillPattern("Pasted {1} cels (added {2} blank frames)", a)
                               : fillPattern("Pasted {1} cels", a);
  });
  t.format("notice.layersCopied", 1, "Copied {1} layers");
  t.fn("notice.layersPasted", 2, [](Args a) {
    return argNumber(a, 1) > 0 ? fillPattern("Pasted {1} layers (added {2} blank frames)", a)
                               : fillPattern("Pasted {1} layers", a);
  });
  t.text("notice.shadeOutside",
         "Shade: no ramp colors under the brush (colors outside the ramp and transparency never change; "
         "toggle Shade off to paint)");
  // This text and the next are a pair: each names the direction that leads away from the end
  // reached. The quoted direction names should match the labels the user sees.
  t.text("notice.shadeClampedDark",
         "Shade: already at the dark end (−) of the ramp — switch direction to \"Lighter\" (pressing ⌥ after "
         "the stroke starts flips it for that stroke)");
  t.text("notice.shadeClampedLight",
         "Shade: already at the light end (+) of the ramp — switch direction to \"Darker\" (pressing ⌥ after "
         "the stroke starts flips it for that stroke)");
  // The 256 is fixed in the text, unlike opError.paletteFull, which takes its number as an
  // argument.
  t.text("notice.blendPaletteFull",
         "Mix: the palette is full (256 colors), so no new blended colors could be added — those pixels were "
         "left unchanged");
  t.text("notice.moveLockedSkipped",
         "Move: locked pixels were skipped (unlock the layer, or bake the tween span)");
  t.text("notice.layerLocked", "This layer is locked — click the padlock to unlock it");
  t.text("notice.pasteOnGroup", "Pixels cannot be placed on a group — choose an image layer first");
  t.text("notice.layerHidden", "This layer is hidden — click the eye to show it");
  t.text("notice.editHidden", "Cannot edit a hidden layer — click the eye to show it");
  // An empty layer name selects wording that names no layer; otherwise the message would show an
  // empty pair of quotes.
  t.fn("notice.nothingToMove", 1, [](Args a) {
    return argText(a, 0).empty() ? std::string("Move: no movable pixels in the selection on the active layer")
                                 : fillPattern("Move: no movable pixels here — the active layer is “{1}”", a);
  });
  t.fn("notice.nothingToWarp", 1, [](Args a) {
    return argText(a, 0).empty()
               ? std::string("Transform: nothing to transform on the active layer (empty cel or selection)")
               : fillPattern(
                     "Transform: nothing to transform — the active layer is “{1}” (empty cel or selection)",
                     a);
  });
  t.text("notice.warpLockedSkipped",
         "Transform: locked pixels were skipped (unlock the layer, or bake the tween span)");
  t.text("notice.isoNoRamp",
         "The selected color is in no ramp, so only the edges were drawn — pick a color that belongs to a "
         "ramp for the 3 shaded faces");
  // The list of ratios is part of the text, so adding a ratio to the tool means editing this line
  // as well.
  t.text("notice.isoRatioUnsupported",
         "Iso solids only come in 2:1 / 3:1 / 1:1 — pick a ratio in the tool options");
  // Keys that speak of warp are worded as "Transform" for the user, so a search for the visible
  // words will not lead to the key by name.
  t.text("notice.noWarpSession", "No active transform session");
  t.text("notice.warpCancelled", "Transform session cancelled (pixels unchanged)");
  t.text("notice.fileLoadFailed", "Could not load the file (invalid format)");
  t.format("notice.fileSaveFailed", 2, "Could not save {1} — {2}");
  t.text("notice.saveNameUnwritable",
         "This file's name holds a control character, so it cannot be saved under it — choose another name");
  t.text("notice.importPaletteFull", "Could not import — the palette has no free slots");
  t.text("notice.pasteNoImage", "No image on the clipboard");
  t.format("notice.psdUnsupported", 1, "Unsupported PSD format (RGB 8-bit only — {1})");
  // Quotes an import option by its label, which ties this text to that label.
  t.text("notice.psdNoComposite", "This PSD has no composite image (import with \"Keep layers\" instead)");
  t.text("notice.tweenBaked", "Baked — derived frames can now be edited by hand (they no longer follow)");
  t.text("notice.tweenPosePrompt", "Create the end pose, then Apply to keyframe it (ESC/Cancel to abort)");
  t.text("notice.tweenCreated",
         "Tween span created — inbetweens auto-follow (right-click → Bake to edit by hand)");
  t.text("notice.tweenLocked",
         "Tween-derived frame — drawing is locked (right-click the cel → Bake to edit by hand)");
  t.text("notice.placementLocked",
         "Instances cannot be drawn on (double-click the row to draw inside the symbol)");
  t.text("notice.pathPrompt", "Click to add waypoints — Apply/Enter animates along the path (ESC to abort)");
  t.text("notice.pathEmptyStart", "The first cel of the range is empty — draw something to move first");
  t.text("notice.pathNeedPoints", "The path needs at least 2 points — click the canvas to add waypoints");
  t.text("notice.pathCreated",
         "Path tween created — frames follow the trajectory (right-click → Bake to edit by hand)");
  t.text("notice.pathUpdated", "Path updated — all derived frames follow");
  t.text("notice.wavePrompt", "Tune the wave while it plays — Apply/Enter creates the loop (ESC to abort)");
  t.text("notice.waveCreated",
         "Wave tween created — redrawing the start frame follows (right-click → Bake to edit by hand)");
  t.text("notice.waveUpdated", "Wave updated — all derived frames follow");
  // The "(s)" lets a plain pattern serve one or many. Where the noun has to agree with the number,
  // as in notice.partFitted, a lambda is used instead.
  t.format("notice.sliceExported", 1, "Exported {1} slice(s)");
  // {1} is a count, while {2} stands after the colon as the list of what was skipped, so it
  // expects readable text and not a second number.
  t.format("notice.sliceExportSkipped", 2, "Exported {1} slice(s) — skipped (off canvas): {2}");
  // The wording says the export was aborted, so it fits only where the clash stops the run.
  t.format("notice.sliceExportCollision", 1,
           "Aborted: two slice names collide as filenames ({1}). Rename one of them.");
  t.format("notice.variantExported", 1, "Exported {1} variants");
  t.format("notice.variantExportCollision", 1, "Export filenames collide: {1} — rename a variant");
  t.text("notice.sliceExportFailed", "Export failed");
  t.format("notice.spriteSheetExported", 1, "Exported {1}");
  // The words equal those of the sprite sheet entry, but the separate key lets either text change
  // alone.
  t.format("notice.autotileExported", 1, "Exported {1}");
  t.format("notice.autotileExportedGodot", 2,
           "Exported {1} and {2} — load it in the engine and the terrain (Wang) info is already wired");
  t.format("notice.spriteSheetExportedSkipped", 2, "Exported {1} — skipped slices (off canvas): {2}");
  t.text("notice.spriteSheetExportFailed", "Sprite sheet export failed");
  t.format("notice.sequenceExported", 1, "Exported {1} PNGs");
  t.format("notice.sequenceGifExported", 1, "Exported {1}");
  // The count is {2} here, with the text before the colon as {1}; in the slice messages the count
  // comes first.
  t.format("notice.recipeExported", 2, "{1}: exported {2} file(s)");
  t.format("notice.recipeCollision", 1, "Aborted — two outputs would share one name: {1}");
  t.text("notice.recipeNothing", "Nothing to export");
  t.text("notice.recipeFailed", "Recipe export failed");
  t.text("notice.recipeNone", "No export to repeat — run one from “Export Recipes…” first");
  t.text("notice.placementPathSet", "Instance path set");
  // This text promises that the defaults are in use, that the file is left alone and that changes
  // are not saved. Keep it in step with how settings are loaded and written.
  t.format("notice.settingsUnreadable", 1,
           "Settings could not be read ({1}): the defaults are in use, and the settings file is left as it is — "
           "changes are not saved");
  t.format("notice.settingsNotSaved", 1, "Settings not saved: {1}");
  // The user reads "symbol" where the key says part, and "instance" for a symbol placed as a
  // layer.
  t.text("notice.partGone", "The symbol is gone — left it");
  t.format("notice.partMade", 1, "Made symbol “{1}” — double-click to enter it");
  // Argument 0 is both printed and tested for its noun: 1 gives "Matched the timing of 1 stage
  // frame to the symbol", while 0 and 2 take "frames".
  t.fn("notice.partFitted", 1, [](Args a) {
    return fillPattern("Matched the timing of {1} stage ", a) + (argNumber(a, 0) == 1 ? "frame" : "frames") +
           " to the symbol";
  });
  t.text("notice.partBaked", "Instance baked — it is now a plain layer you can edit by hand");
  t.format("notice.partPlaced", 1, "Added an instance layer of “{1}”");
  t.format("notice.partExportedQuv", 1, "Exported symbol “{1}” as .quv");
  t.format("notice.partImported", 1, "Imported the .quv as symbol “{1}”");
  t.text("notice.partImportUnreadable", "Could not read this .quv file");
  // The text says the symbol has already been left, so it belongs after that step and not before
  // it.
  t.text("notice.exportFromMain",
         "Exports come from the main document — left the symbol (to export just the symbol, right-click it "
         "in the Symbols panel)");
  t.text("notice.aseBakedParts",
         "Symbols were baked into plain layers — .aseprite cannot switch a layer’s visibility per frame");
}

}  // namespace dad::strings::en
