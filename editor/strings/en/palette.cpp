/*
 * Registers the English texts of the palette, from swatches, grid and sorting to variants, ramps,
 * color cycling, imports and color names. Texts without arguments are stored as they are, and the
 * rest are lambdas that join fixed pieces and arguments with +. Arguments are read by position,
 * counted from 0, so the order used here is a contract with whoever asks for the text. Some
 * lambdas test a count for 0 or 1 to change the wording, and others hand both noun forms to
 * counted.
 */
#include <cstdio>
#include <string>

#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addPaletteStrings(TableBuilder& t) {
  t.text("palette.currentAlreadyIn", "The current color is already in the palette");
  t.text("palette.colorAlreadyIn",
         "That color is already in the palette (to combine, use delete → merge)");
  t.fn("palette.imported", 1,
       [](Args a) { return std::string("Imported ") + argText(a, 0) + " into the palette"; });
  // counted gets the singular and the plural so that the noun can agree with the number. Its
  // result brings the number along, which is why argument 0 is not added separately.
  t.fn("palette.copied", 1, [](Args a) { return "Copied " + counted(a, 0, "color", "colors"); });
  t.text("palette.copyColor", "Copy this color");
  // The plural is fixed here, so the text suits a selection of two or more colors.
  t.fn("palette.copySelected", 1,
       [](Args a) { return std::string("Copy ") + argText(a, 0) + " selected colors"; });
  t.fn("palette.pasteColors", 1,
       [](Args a) { return "Paste " + counted(a, 0, "copied color", "copied colors"); });
  // Argument 0 is the number of colors added and argument 1 the number that were there before.
  // With 3 and 2 the text is "Added 3 colors (2 already in)"; a 0 in second place drops the
  // parentheses.
  t.fn("palette.pasted", 2, [](Args a) {
    return "Added " + counted(a, 0, "color", "colors") +
           (argNumber(a, 1) > 0 ? " (" + argText(a, 1) + " already in)" : std::string());
  });
  // A paste that adds nothing has its own text, so the user is not told that zero colors were
  // added.
  t.text("palette.pasteAllExisting", "All copied colors are already in the palette");
  t.fn("palette.swatchMenuLabel", 2,
       [](Args a) { return argText(a, 0) + " (" + argText(a, 1) + ")"; });
  t.text("palette.useAsCurrent", "Set as current color");
  t.text("palette.selectPixels", "Select pixels of this color");
  t.fn("palette.selectPixelsResult", 1,
       [](Args a) { return std::string("Selected ") + argText(a, 0) + " px"; });
  t.text("palette.selectPixelsNone", "This color is not used in this cel");
  t.text("palette.highlightUsage", "Highlight where it is used");
  t.text("palette.replaceWithCurrent", "Replace with current color (recolors all pixels)");
  t.fn("palette.mergeTo", 1,
       [](Args a) { return std::string("Merge into current ") + argText(a, 0); });
  t.text("palette.makeTransparent", "Make transparent");
  t.fn("palette.idxHint", 1, [](Args a) { return std::string("Palette index ") + argText(a, 0); });
  t.text("palette.fgSlot", "Foreground (drawing color) — click to edit");
  t.text("palette.bgSlot", "Background (holster) — click to edit");
  t.text("palette.fgTag", "FG");
  t.text("palette.bgTag", "BG");
  t.fn("palette.swapColors", 1, [](Args a) {
    return std::string("Swap foreground and background (") + argText(a, 0) + ")";
  });
  t.text("palette.transparent", "Transparent");
  t.text("palette.selectTransparent", "Use transparent");
  t.text("palette.unregistered", "not added");
  t.text("palette.unregisteredHint",
         "Not in the document palette yet — your first stroke registers it (+ adds it now)");
  t.text("palette.alphaTitle", "Opacity (alpha)");
  t.text("palette.alphaAria", "Opacity");
  t.fn("palette.swatchHint", 2,
       [](Args a) { return std::string("idx ") + argText(a, 0) + " · " + argText(a, 1); });
  t.text("palette.addCurrent", "Add current color to the palette");
  t.text("palette.emptyHint", "Colors you draw with appear here");
  t.fn("palette.tray", 1, [](Args a) { return std::string("Unsorted (") + argText(a, 0) + ")"; });
  t.text("palette.gridColsHint", "Grid columns");
  t.text("palette.gridColsDown", "Fewer columns");
  t.text("palette.gridColsUp", "More columns");
  t.text("palette.gridRowsHint", "Grid rows");
  t.text("palette.gridRowsDown", "Fewer rows");
  t.text("palette.gridRowsUp", "More rows");
  t.text("palette.gridSizeMenu", "Columns and rows…");
  t.text("palette.gridSizeTitle", "Columns and rows");
  t.text("palette.gridCols", "Columns");
  t.text("palette.gridRows", "Rows");
  t.text("palette.moreAria", "Palette actions");
  t.text("palette.importPreset", "From Preset…");
  t.text("palette.toTray", "Return to unsorted (unplace)");
  t.fn("palette.sortLabel", 1,
       [](Args a) { return std::string("Sort arrangement (") + argText(a, 0) + " colors)"; });
  t.text("palette.sortHue", "By hue");
  t.text("palette.sortSaturation", "By saturation");
  t.text("palette.sortLightness", "By lightness");
  t.text("palette.sortAlpha", "By opacity");
  t.text("palette.sortReverse", "Reverse order");
  // Both causes share one message, so it does not tell the user which of them applied.
  t.text("palette.multiDropBlocked",
         "Can't drop the selection here — targets overlap other colors or fall outside the grid");
  t.fn("palette.placeCurrentHere", 1,
       [](Args a) { return std::string("Place current color ") + argText(a, 0) + " here"; });
  t.text("palette.presetAria", "Palette presets");
  // Argument 0 is the name and argument 1 the number of colors, as in "Dusk (16 colors)".
  t.fn("palette.presetOption", 2,
       [](Args a) { return argText(a, 0) + " (" + argText(a, 1) + " colors)"; });
  t.text("palette.presetGroupBasic", "Basic");
  t.text("palette.presetGroupHardware", "Hardware");
  t.text("palette.presetGroupCommunity", "Community");
  // An empty name would leave "By  · Lospec" with a gap, so a preset without a credited author
  // needs the text that follows.
  t.fn("palette.presetCredit", 1,
       [](Args a) { return std::string("By ") + argText(a, 0) + " · Lospec"; });
  t.text("palette.presetCreditNone", "From Lospec");
  t.text("palette.import", "Import");
  t.text("palette.removeUsedTitle", "Delete a color in use");
  // This opening, palette.removeUsedPixels and palette.removeUsedAfter are worded to join into one
  // sentence. The space at the end here and the full stop that starts the last piece are part of
  // the joint, so keep them when editing.
  t.fn("palette.removeUsedBefore", 1, [](Args a) { return argText(a, 0) + " is used in "; });
  // The opening for several colors also ends where a pixel count has to follow, so it fits the
  // same two closing pieces.
  t.fn("palette.removeUsedManyBefore", 1, [](Args a) {
    return std::string("The ") + argText(a, 0) + " selected colors are used in a total of ";
  });
  t.fn("palette.removeUsedPixels", 1, [](Args a) { return counted(a, 0, "pixel", "pixels"); });
  t.text("palette.removeUsedAfter", ". Choose what happens to those pixels after deletion.");
  t.fn("palette.deleteSelected", 1,
       [](Args a) { return std::string("Delete ") + argText(a, 0) + " selected colors"; });
  t.text("palette.variantsAria", "Color variants");
  t.text("palette.variantBase", "Base");
  t.text("palette.variantBaseHint",
         "The base colors. Changing one here updates every variant that still inherits it.");
  // The limit of 16 is fixed in the text and has to be edited by hand if the real limit changes.
  t.text("palette.variantLimit", "Up to 16 variants");
  // Argument 0 is the variant's name and argument 1 its number of changed colors: Night and 5 give
  // "Variant “Night” — 5 colors changed from the base".
  t.fn("palette.variantChipHint", 2, [](Args a) {
    return std::string("Variant “") + argText(a, 0) + "” — " + argText(a, 1) +
           " colors changed from the base";
  });
  t.text("palette.variantRename", "Variant name");
  t.text("palette.variantRenameMenu", "Rename…");
  t.text("palette.variantDeleteMenu", "Delete…");
  t.fn("palette.variantChanged", 1, [](Args a) { return argText(a, 0) + " changed"; });
  t.fn("palette.variantDuplicate", 1,
       [](Args a) { return std::string("Duplicate “") + argText(a, 0) + "”"; });
  t.text("palette.variantOverridesHint", "Colors changed in this variant / palette size");
  t.fn("palette.variantResetSlot", 1,
       [](Args a) { return std::string("Back to base (") + argText(a, 0) + ")"; });
  t.fn("palette.variantDeleteTitle", 1,
       [](Args a) { return std::string("Delete variant “") + argText(a, 0) + "”"; });
  // Only the number of lost colors varies. The rest tells the user that the deletion cannot be
  // undone and that artwork and base colors stay, so this text has to change with the deletion's
  // behavior.
  t.fn("palette.variantDeleteBody", 1, [](Args a) {
    return counted(a, 0, "changed color", "changed colors") +
           " will be lost (this cannot be undone). The artwork and the base colors stay as they "
           "are.";
  });
  t.text("palette.variantFirstSwitch",
         "Only colors are per-variant. Pixel edits apply to every variant.");
  t.fn("palette.editColorHint", 1,
       [](Args a) { return std::string("Edit this color (") + argText(a, 0) + ")"; });
  t.text("palette.editColorMenu", "Edit color…");
  t.text("palette.editColorTitle", "Edit color");
  // Built like palette.swatchHint, but under its own key, so the wording of one can change without
  // the other.
  t.fn("palette.editColorSubject", 2,
       [](Args a) { return std::string("idx ") + argText(a, 0) + " · " + argText(a, 1); });
  // A count of 0 gets its own sentence in place of "Used by" with a zero.
  t.fn("palette.editColorUsage", 1, [](Args a) {
    return argNumber(a, 0) == 0 ? std::string("Not used by any pixel yet")
                                : "Used by " + counted(a, 0, "pixel", "pixels");
  });
  t.text("palette.shiftTitle", "Shift colors");
  t.text("palette.shiftOpen", "Adjust colors…");
  t.text("palette.shiftScope", "Target");
  t.fn("palette.shiftScopeSelection", 1,
       [](Args a) { return std::string("Selected (") + argText(a, 0) + ")"; });
  t.fn("palette.shiftScopeAll", 1,
       [](Args a) { return std::string("All colors (") + argText(a, 0) + ")"; });
  t.text("palette.shiftHue", "Hue H");
  t.text("palette.shiftSat", "Sat. S");
  t.text("palette.shiftLight", "Light L");
  t.text("palette.shiftHueAria", "Hue shift");
  t.text("palette.shiftSatAria", "Saturation shift");
  t.text("palette.shiftLightAria", "Lightness shift");
  // The plus sign is fixed, so the argument should be a positive angle. 30 gives "Rotate hue by
  // +30°", whereas -30 would give "+-30°".
  t.fn("palette.shiftPresetHint", 1,
       [](Args a) { return std::string("Rotate hue by +") + argText(a, 0) + "°"; });
  t.text("palette.shiftApply", "Apply");
  t.text("palette.ramps", "Ramps");
  t.text("palette.addRamp", "+ Ramp");
  // The order in which colors were selected becomes the order of the ramp, so the hint states it.
  t.fn("palette.addRampHint", 1, [](Args a) {
    return std::string("Register the ") + argText(a, 0) +
           " selected colors as a ramp (in selection order)";
  });
  t.text("palette.genRamp", "+ Blend");
  // This label and the next name the same action; this one adds the condition of at least two
  // selected colors, since a blend needs two ends.
  t.text("palette.genRampNeed2", "Generate in-betweens… (select 2+ colors)");
  t.text("palette.genRampShort", "Generate in-betweens…");
  // Only the two ends of the selection are blended, so the order of selecting matters here too.
  t.text("palette.genRampHint", "Blend in-between colors from the first and last selected colors");
  t.text("palette.genRampTitle", "Generate in-betweens");
  t.text("palette.genRampSteps", "Steps");
  t.text("palette.genRampHueShift", "Hue");
  t.text("palette.genRampRegister", "Register as a ramp (feeds shading and gradients)");
  t.text("palette.genRampApply", "Generate");
  // A blend can turn out to hold only colors the palette already has. 0 then gets its own
  // sentence, while 3 is reported as an addition of 3 colors.
  t.fn("palette.genRampDone", 1, [](Args a) {
    return argNumber(a, 0) == 0 ? std::string("Nothing added (all colors already existed)")
                                : "Added " + counted(a, 0, "color", "colors") + " to the palette";
  });
  t.fn("palette.rampHint", 1, [](Args a) {
    return std::string("Ramp “") + argText(a, 0) +
           "” — click to make it the target of shading and ramp gradients";
  });
  t.text("palette.rampRename", "Rename");
  t.text("palette.rampCycle", "Cycle…");
  t.text("palette.cycleTitle", "Color cycling");
  t.text("palette.cycleEnabled",
         "Enabled (the palette rotates in real time — pixels never change)");
  t.text("palette.cycleStep", "Speed");
  t.text("palette.cycleStepUnit", "ms/step");
  // The argument is the finished rate, as no conversion from ms/step happens here. A step of 80 ms
  // has to arrive as 1000 / 80 = 12.5.
  t.fn("palette.cycleFps", 1, [](Args a) { return "= " + oneDecimal(argNumber(a, 0)) + " fps"; });
  t.text("palette.cycleSnap", "Snap");
  // With 100 ms frames over 600 ms, a 200 ms step changes only where frames change, which needs 6
  // pictures. A 150 ms step adds changes at 150 and 450 ms, which makes 8 and a larger GIF.
  t.text("palette.cycleSnapHint",
         "Matching a divisor/multiple of the frame durations keeps the baked GIF small");
  t.text("palette.cycleDirection", "Direction");
  t.text("palette.cycleForward", "Forward");
  t.text("palette.cycleReverse", "Reverse");
  t.text("palette.cyclePingpong", "Ping-pong");
  t.text("palette.cycleSave", "Save");
  // The argument is the step length in milliseconds, not the rate that palette.cycleFps takes.
  t.fn("palette.cycleBadgeHint", 1,
       [](Args a) { return std::string("Cycling — ") + argText(a, 0) + "ms/step"; });
  t.text("palette.importFile", "From File…");
  t.text("palette.importLospec", "From Lospec…");
  t.text("palette.lospecTitle", "Import from Lospec");
  t.text("palette.lospecDialogHint", "Paste the palette page URL or its slug (e.g. resurrect-64)");
  t.text("palette.lospecBusy", "Fetching…");
  t.text("palette.lospecBadUrl", "Not a Lospec palette URL");
  t.fn("palette.lospecNotFound", 1,
       [](Args a) { return std::string("Palette not found: ") + argText(a, 0); });
  t.fn("palette.lospecFetchFailed", 1,
       [](Args a) { return std::string("Fetch failed: ") + argText(a, 0); });
  t.text("palette.importImage", "From Image…");
  t.text("palette.extractTitle", "Import from Image");
  t.text("palette.extractCount", "Colors");
  // Argument 1 is read twice, once through grouped for display and once as a number to choose the
  // noun. sky.png and 12 give "sky.png — 12 colors (importing all)", and a count of 1 takes
  // "color".
  t.fn("palette.extractStatsAll", 2, [](Args a) {
    return argText(a, 0) + " — " + grouped(a, 1) + (argNumber(a, 1) == 1 ? " color" : " colors") +
           " (importing all)";
  });
  // Argument 1 is the number of colors found and argument 2 the number kept. sky.png, 900 and 64
  // give "sky.png — 900 colors → reduced to 64", so swapping the two would reverse the meaning.
  t.fn("palette.extractStatsQuantized", 3, [](Args a) {
    return argText(a, 0) + " — " + grouped(a, 1) + (argNumber(a, 1) == 1 ? " color" : " colors") +
           " → reduced to " + argText(a, 2);
  });
  t.text("palette.extractEmpty", "The image has no opaque pixels");
  t.text("palette.nameColor", "Name this color…");
  t.text("palette.nameTitle", "Color name");
  // An empty entry is valid input that removes the name, and the placeholder is where the user
  // learns this.
  t.text("palette.namePlaceholder", "e.g. skin-shadow, outline (empty clears)");
  t.text("palette.nameSave", "Save");
}

}  // namespace dad::strings::en
