/*
 * Fills the English table for the dialogs, with keys in the form dialog, then the dialog's name,
 * then the part of it. Most entries are fixed texts or numbered patterns; three are functions,
 * because their wording depends on a count. The number given to format and fn is how many
 * arguments the entry takes, and the patterns put them in without adding up or converting
 * anything. Several hints quote another entry's label or repeat a limit in words, so rewording one
 * entry can leave another out of step.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addDialogStrings(TableBuilder& t) {
  t.text("dialog.about.licenses", "Licenses");
  t.text("dialog.licenses.intro", "Dad Oderov is built with the following open-source software.");
  // The sentence stops at "see", so the place to look has to be shown right after it.
  t.text("dialog.licenses.noText", "No license text included — see");
  t.text("dialog.licenses.close", "Back");
  // The quotation marks belong to the pattern, so the name is passed bare: cat gives "cat" has
  // unsaved changes, with cat in quotes.
  t.format("dialog.close.title", 1, "\"{1}\" has unsaved changes");
  t.text("dialog.close.dontSave", "Don't Save");
  t.text("dialog.close.body", "Save changes before closing? If you don't, changes in this tab will be lost.");
  t.text("dialog.quit.title", "Unsaved changes");
  t.text("dialog.quit.discard", "Discard and Quit");
  t.text("dialog.quit.body", "These tabs have unsaved changes. Quitting now will lose them:");
  t.text("dialog.psdExport.title", "Export PSD");
  // The wording is plural only, which suits a document with more than one frame, the case where
  // the question makes sense.
  t.format("dialog.psdExport.body", 1, "This document has {1} frames. How should they go into the PSD?");
  t.text("dialog.psdExport.animation", "Timeline (animation)");
  // The number appears exactly as passed, so a caller that counts frames from zero has to add one
  // first.
  t.format("dialog.psdExport.current", 1, "Frame {1} only");
  t.text("dialog.psdExport.allFrames", "All frames as groups");
  t.text("dialog.psdParts.frames", "Frames");
  t.text("dialog.psdParts.body",
         "Choose for each symbol whether it is exploded into its own layers or baked into one layer.");
  t.text("dialog.psdParts.explode", "Explode");
  t.text("dialog.psdParts.explodeHint", "Explode into the symbol's own layers (off: bake into one layer)");
  t.text("dialog.psdParts.parentBaked", "Baked with its parent symbol");
  t.text("dialog.psdParts.export", "Export");
  t.text("dialog.gifCycle.title", "Color cycling");
  // Takes the cycle's length twice, in frames and then in seconds. The "s" is in the pattern: 24
  // frames at 0.1 s each are passed as 24 and 2.4 and read "every 24 frames (2.4 s)".
  t.format("dialog.gifCycle.body", 2,
           "The color cycle repeats every {1} frames ({2} s). Bake it into the GIF?");
  t.text("dialog.gifCycle.warnMany", "That is a lot of frames — the GIF may get large.");
  // Here {1} is the highest number of frames allowed, not the number the cycle would need.
  t.format("dialog.gifCycle.capped", 1,
           "The color cycle would need more than {1} frames, so it cannot be baked.");
  t.text("dialog.gifCycle.bake", "Bake the color cycle");
  t.text("dialog.gifCycle.plain", "Export with the current colors");
  t.text("dialog.common.cancel", "Cancel");
  t.text("dialog.common.apply", "Apply");
  t.text("dialog.common.ok", "OK");
  t.text("dialog.agent.intro",
         "MCP-capable agents (Claude Code, Cursor, …) can read and edit the artwork open in the running Dad "
         "Oderov. Register it once in the tool you use.");
  t.text("dialog.agent.copy", "Copy");
  t.text("dialog.agent.copied", "Copied");
  t.text("dialog.agent.add", "Add…");
  t.text("dialog.agent.oneClick", "One-click install");
  t.text("dialog.agent.otherClients", "Other clients");
  t.text("dialog.agent.mcpbHint", "Install the extension");
  // The argument is the detail of the failure and goes in brackets after the advice, so it should
  // be short and carry no full stop.
  t.format("dialog.agent.mcpbFailed", 1,
           "Could not open the extension. Check that Claude Desktop is installed ({1}).");
  t.text("dialog.agent.note",
         "Registering is a one-time step. From then on, whenever Dad Oderov is running, your agent can work "
         "on the open artwork directly (every change stays undoable with ⌘Z).");
  // Takes the port in use for this session, not the default one that was taken.
  t.format("dialog.agent.portFallback", 1,
           "The default port was taken, so this session listens on port {1}. If you registered a different "
           "URL, re-register it.");
  t.text("dialog.agent.serverDown", "The built-in MCP server is not running. Try restarting the app.");
  t.text("dialog.canvasSize.title", "Canvas Size");
  t.text("dialog.canvasSize.width", "Width");
  t.text("dialog.canvasSize.height", "Height");
  // Smallest size first, then largest: 1 and 512 give "px (1–512)". The document settings'
  // baseSizeUnit takes the same pair in the same order.
  t.format("dialog.canvasSize.unit", 2, "px ({1}–{2})");
  t.text("dialog.canvasSize.anchor", "Anchor");
  t.text("dialog.canvasSize.anchorHint", "where existing art lands");
  // The last part of these nine keys is a compass point with north at the top, and c for the
  // middle, which together cover a 3 by 3 grid. The suffixes are identifiers and stay the same in
  // any language; only the labels are translated.
  t.text("dialog.canvasSize.anchor.nw", "Top left");
  t.text("dialog.canvasSize.anchor.n", "Top");
  t.text("dialog.canvasSize.anchor.ne", "Top right");
  t.text("dialog.canvasSize.anchor.w", "Left");
  t.text("dialog.canvasSize.anchor.c", "Center");
  t.text("dialog.canvasSize.anchor.e", "Right");
  t.text("dialog.canvasSize.anchor.sw", "Bottom left");
  t.text("dialog.canvasSize.anchor.s", "Bottom");
  t.text("dialog.canvasSize.anchor.se", "Bottom right");
  t.text("dialog.docSettings.title", "Document Settings");
  t.text("dialog.docSettings.unset", "Unset");
  // Unlike the canvas size, this field may be left empty, and the text says so because an empty
  // field means the base size is unset, not zero.
  t.format("dialog.docSettings.baseSizeUnit", 2, "px ({1}–{2}; empty = unset)");
  t.text("dialog.docSettings.baseSizeNote",
         "The artwork's base cell. Sets the base grid spacing (it need not divide the canvas).");
  t.text("dialog.docSettings.isoNote", "The base grid becomes a 2:1 diamond lattice.");
  t.text("dialog.docSettings.hintNote",
         "These are declarations, not constraints: what you can draw never changes — only the base grid and "
         "the context an agent reads.");
  t.text("dialog.import.title", "Import Image");
  t.text("dialog.import.previewAlt", "Preview of the image");
  t.format("dialog.import.original", 2, "Source: {1} × {2}");
  t.text("dialog.import.scale", "Scale:");
  t.text("dialog.import.scaleOriginal", "Original");
  t.text("dialog.import.scaleCustom", "Custom");
  t.text("dialog.import.width", "Width:");
  t.text("dialog.import.height", "Height:");
  t.text("dialog.import.lockAspect", "Lock aspect ratio");
  t.text("dialog.import.dest", "Import into:");
  t.text("dialog.import.destLayer", "New layer");
  t.text("dialog.import.destTab", "New tab");
  t.text("dialog.import.intent", "Use");
  t.text("dialog.import.intentEdit", "Edit it");
  t.text("dialog.import.intentEditDesc", "Import into the canvas (its colors join the palette)");
  t.text("dialog.import.intentRef", "Use as reference");
  t.text("dialog.import.intentRefDesc", "Shows it in a separate window while you draw");
  // Takes the canvas's width and height, not the image's, and ends in a colon because the choice
  // between expanding and clipping follows it.
  t.format("dialog.import.canvasOverflow", 2, "Larger than the canvas ({1} × {2}):");
  // One limit serves both sides, so {1} appears twice and the entry has two arguments, not three.
  // The pattern adds no unit to the scale: 1024 and 50% give "at most 1024 × 1024 px: import at
  // 50% or smaller".
  t.format("dialog.import.tabTooLarge", 2, "A new tab holds at most {1} × {1} px: import at {2} or smaller.");
  // The variant that names no scale and points to a custom size instead, so it takes the limit
  // alone.
  t.format("dialog.import.tabTooLargeCustom", 1,
           "A new tab holds at most {1} × {1} px: import at a custom size within it.");
  t.text("dialog.import.canvasExpand", "Expand the canvas");
  t.text("dialog.import.canvasKeep", "Keep size (overflow is clipped)");
  t.text("dialog.import.confirm", "Import");
  t.text("dialog.psd.title", "Import PSD");
  t.text("dialog.psd.mode", "Import mode");
  t.text("dialog.psd.modeLayers", "Keep layers");
  t.text("dialog.psd.modeLayersDesc",
         "Imports the layer structure with opacity and visibility. Non-normal blend modes become Normal.");
  t.text("dialog.psd.modeComposite", "Keep appearance");
  t.text("dialog.psd.modeCompositeDesc",
         "Imports Photoshop's own composited image as a single layer — exact, including blends and "
         "adjustment layers.");
  // Only the file's own color count is passed. The limit of 255 is written out here and again in
  // dialog.psd.confirmQuantize, so both texts have to change if the palette limit does.
  t.format("dialog.psd.tooManyColors", 1,
           "This file has {1} colors (palette limit: 255). Import with color reduction, or reduce colors in "
           "the source file.");
  t.text("dialog.psd.reading", "Reading the PSD…");
  t.text("dialog.psd.importing", "Importing the PSD…");
  t.text("dialog.psd.confirm", "Import");
  t.text("dialog.psd.confirmQuantize", "Reduce to 255 colors & import");
  t.text("dialog.psd.compositeLayerName", "Composite");
  t.format("dialog.psd.info", 3, "{1} × {2} px ・ {3} layers");
  // Takes the file's actual layer count, while warnSize below takes the recommended limit;
  // swapping the two meanings would still read as a sentence, but a wrong one.
  t.format("dialog.psd.warnLayers", 1, "This file has {1} layers — the editor may get slow.");
  t.format("dialog.psd.warnSize", 1, "The canvas exceeds the recommended limit of {1}px.");
  t.text("dialog.psd.fold", "Fold frame-switched layers into one");
  t.text("dialog.psd.foldHint",
         "Layers that are shown in one frame each become one layer with a cel per frame");
  // Quotes the label of dialog.psd.modeLayers, so the two have to be reworded together. Folding
  // needs separate layers, which the composited image does not have.
  t.text("dialog.psd.foldLayersOnly", "Only available with \"Keep layers\"");
  t.text("dialog.importReport.title", "Import report");
  t.text("dialog.importReport.body", "The following conversions were applied:");
  // From here each entry reports one kind of change made during an import, with the name of the
  // layer, group, slice or tag first where there is one. The curly quotes are ordinary characters
  // in the literal and need no escaping.
  t.format("dialog.importReport.skippedLayer", 1, "Skipped layer “{1}” (unsupported kind)");
  t.format("dialog.importReport.normalizedBlend", 2, "Layer “{1}”: blend mode {2} became Normal");
  t.format("dialog.importReport.flattenedGroup", 2, "Group “{1}” ({2} layers) was flattened into one layer");
  t.format("dialog.importReport.clampedOpacity", 1, "Layer “{1}”: opacity was clamped into range");
  t.format("dialog.importReport.clippingIgnored", 1, "Layer “{1}”: clipping mask was ignored");
  // The count before the reduction comes first, then the count after it: 300 and 255 give "Reduced
  // 300 colors to 255".
  t.format("dialog.importReport.quantized", 2, "Reduced {1} colors to {2}");
  t.format("dialog.importReport.frameOpacityDropped", 1, "Layer “{1}”: per-frame opacity was dropped");
  t.format("dialog.importReport.foldedAnimation", 2,
           "“{1}”: {2} frame-switched layers were folded into one layer");
  t.format("dialog.importReport.sliceKeysDropped", 1, "Slice “{1}”: only the first key was kept");
  t.format("dialog.importReport.normalizedTagDirection", 1, "Tag “{1}”: the direction became Forward");
  // The data entries take no arguments: they report a kind of data that was left out, without
  // naming the layers or tags it came from.
  t.text("dialog.importReport.data.tilemap", "Tilemap layers were skipped");
  t.text("dialog.importReport.data.externalFile", "External file references were skipped");
  t.text("dialog.importReport.data.userData", "User data was dropped");
  t.text("dialog.importReport.data.iccProfile", "The color profile (ICC) was ignored");
  t.text("dialog.importReport.data.tagRepeat", "Tag repeat counts were dropped");
  t.text("dialog.importReport.data.celOpacity", "Cel opacity was dropped");
  t.text("dialog.ase.title", "Import Aseprite");
  t.text("dialog.sliceExport.title", "Export Slices");
  t.format("dialog.sliceExport.body", 1, "Writes {1} PNG file(s) into a folder you choose.");
  t.text("dialog.sliceExport.scale", "Scale");
  t.format("dialog.sliceExport.skipped", 1, "Skipped (off canvas): {1}");
  t.text("dialog.sliceExport.chooseFolder", "Choose Folder…");
  t.text("dialog.spriteSheet.title", "Export sprite sheet");
  t.text("dialog.spriteSheet.sourceSection", "Source");
  t.text("dialog.spriteSheet.range", "Range");
  t.text("dialog.spriteSheet.allFrames", "All frames");
  t.text("dialog.spriteSheet.merge", "Share duplicate frames");
  // Sharing saves cells but not entries: eight frames of which two look the same need seven cells
  // and still get eight JSON entries.
  t.text("dialog.spriteSheet.mergeNote",
         "Frames with the same picture share one cell (every frame still gets a JSON entry pointing at it).");
  t.text("dialog.spriteSheet.layoutSection", "Layout");
  t.text("dialog.spriteSheet.layout", "Order");
  t.text("dialog.spriteSheet.layoutRows", "By rows");
  t.text("dialog.spriteSheet.layoutHStrip", "Horizontal");
  t.text("dialog.spriteSheet.layoutVStrip", "Vertical");
  t.text("dialog.spriteSheet.wrap", "Wrap");
  t.text("dialog.spriteSheet.wrapAuto", "Auto");
  t.text("dialog.spriteSheet.wrapColumns", "Columns");
  t.text("dialog.spriteSheet.wrapWidth", "Width");
  t.text("dialog.spriteSheet.spacing", "Spacing");
  t.text("dialog.spriteSheet.scale", "Scale");
  t.text("dialog.spriteSheet.outputSection", "Output");
  t.text("dialog.spriteSheet.json", "JSON");
  t.text("dialog.spriteSheet.jsonNone", "None");
  t.text("dialog.spriteSheet.export", "Export");
  // A function, since the last word depends on the count. Arguments are indexed from 0 in code but
  // from 1 in patterns, so argNumber(a, 4) reads the value shown as {5}. With 4, 2, 64, 32 and 8
  // it gives "4 × 2 cells — 64×32 px, 8 frames"; a last value of 1 gives "1 frame". The pattern's
  // trailing space separates the number from the word.
  t.fn("dialog.spriteSheet.result", 5, [](Args a) {
    return fillPattern("{1} × {2} cells — {3}×{4} px, {5} ", a) + (argNumber(a, 4) == 1 ? "frame" : "frames");
  });
  t.text("dialog.spriteSheet.empty", "No frames to export");
  // A loader that slices the sheet by counting cells relies on cell and frame numbers agreeing.
  // Once frame 3 shares the cell of frame 1, the frames after it can no longer be found by
  // counting, and only the JSON still says where they are.
  t.format("dialog.spriteSheet.gridBrokenNote", 1,
           "Saves {1} cell(s), but cell positions no longer match frame numbers — the JSON is required to "
           "load this sheet.");
  t.text("dialog.autotile.title", "Expand Autotile");
  t.text("dialog.autotile.source", "Base");
  t.text("dialog.autotile.sourceDocument", "Whole document");
  t.text("dialog.autotile.sourceSlice", "Slice");
  t.text("dialog.autotile.noSlices", "No slices in this document");
  t.text("dialog.autotile.dest", "Output");
  t.text("dialog.autotile.destFile", "PNG+JSON");
  t.text("dialog.autotile.destGodot", "Godot");
  t.text("dialog.autotile.destTiled", "Tiled");
  t.text("dialog.autotile.destTab", "New tab");
  t.format("dialog.autotile.destTabTooBig", 1, "Larger than {1}px — export only");
  t.text("dialog.autotile.open", "Open");
  t.text("dialog.autotile.preview", "Preview");
  // Tile size, columns, rows, then the sheet's width and height: 16, 8, 6, 128 and 96 give "16px
  // tiles → 8 × 6 cells — 128×96 px, 47 tiles". The 47 is fixed in the pattern.
  t.format("dialog.autotile.result", 5, "{1}px tiles → {2} × {3} cells — {4}×{5} px, 47 tiles");
  // Starts with a semicolon because it continues the result line above. The number includes the
  // empty last cell, so 47 tiles are passed as 48.
  t.format("dialog.autotile.tiledCount", 1, "; the Tiled tileset lists {1}, the last cell empty");
  t.text("dialog.terrain.title", "Terrain View");
  t.text("dialog.terrain.editTitle", "Base & Grid");
  t.text("dialog.terrain.hint",
         "Paint terrain cells in their own window; the tiles are assembled from a 2 × 3 base block on the "
         "canvas.");
  t.text("dialog.terrain.existing", "Terrains");
  t.text("dialog.terrain.open", "Open");
  t.text("dialog.terrain.new", "New Terrain…");
  t.text("dialog.terrain.name", "Name");
  t.text("dialog.terrain.base", "Base layer");
  t.text("dialog.terrain.pos", "Base position");
  t.text("dialog.terrain.grid", "Grid");
  t.text("dialog.terrain.gridUnit", "cells");
  t.text("dialog.terrain.create", "Create");
  t.text("dialog.terrain.apply", "Apply");
  // The block is 2 tiles wide and 3 high, so the arguments have to agree: 16px tiles go with
  // 32×48. The pattern does not check this.
  t.format("dialog.terrain.result", 3,
           "Base block {1}×{2} px ({3}px tiles, 2 × 3 cells) — painted cells are assembled from it");
  // A notice, not a refusal: the terrain can still be created, and it starts to draw once the
  // block fits.
  t.text("dialog.terrain.offCanvas",
         "The base block does not fit the canvas — you can create the terrain, but the window draws nothing "
         "until it fits");
  t.text("dialog.terrain.emptyBase",
         "There are no pixels at the base position — draw the base block first, or point at the "
         "layer/position that has it");
  t.format("dialog.terrain.summary", 3, "{1}×{2} cells · {3}px");
  t.text("dialog.autotileTemplate.title", "Autotile Template");
  t.text("dialog.autotileTemplate.tile", "Tile size");
  t.text("dialog.autotileTemplate.tileDown", "Smaller tile");
  t.text("dialog.autotileTemplate.tileUp", "Larger tile");
  t.text("dialog.autotileTemplate.create", "Create");
  // Width, height and tile size of the document to be made; a 16px tile gives "New 32×48 px
  // document (2 × 3 cells, base grid 16px)".
  t.format("dialog.autotileTemplate.result", 3, "New {1}×{2} px document (2 × 3 cells, base grid {3}px)");
  // Names the dialog titled by dialog.autotile.title, so the two have to use the same words.
  t.text("dialog.autotileTemplate.hint",
         "Draw the 2 × 3 base block, then use Expand Autotile to get the 47-tile sheet.");
  t.text("dialog.sequence.title", "Export Sequence");
  t.text("dialog.sequence.format", "Format");
  t.text("dialog.sequence.formatPng", "PNG sequence");
  // Picks the whole pattern by the third argument, the file count. With 1 only the first name is
  // shown and {2} goes unused; a.png, h.png and 8 give "a.png … h.png (8 files)". Three arguments
  // are declared in both cases.
  t.fn("dialog.sequence.resultPng", 3, [](Args a) {
    return argNumber(a, 2) == 1 ? fillPattern("{1} (1 file)", a) : fillPattern("{1} … {2} ({3} files)", a);
  });
  t.format("dialog.sequence.resultGif", 2, "{1} ({2} frames)");
  t.text("dialog.exportRecipe.title", "Export Recipes");
  t.text("dialog.exportRecipe.recipe", "Recipe");
  t.text("dialog.exportRecipe.new", "New…");
  t.text("dialog.exportRecipe.name", "Name");
  t.text("dialog.exportRecipe.namePlaceholder", "Recipe name");
  t.text("dialog.exportRecipe.kind", "Format");
  t.text("dialog.exportRecipe.kindSequence", "PNG sequence");
  t.text("dialog.exportRecipe.kindSheet", "Sheet");
  t.text("dialog.exportRecipe.split", "Split");
  t.text("dialog.exportRecipe.splitNone", "None");
  t.text("dialog.exportRecipe.splitTags", "Per tag");
  t.text("dialog.exportRecipe.splitLayers", "Per layer");
  t.text("dialog.exportRecipe.template", "File name");
  // Recipes ask no question about symbols; they reuse the choices made under dialog.psdParts, and
  // this note tells the user where to change them.
  t.text("dialog.exportRecipe.psdParts",
         "Symbols are exploded or baked as last chosen in the PSD export dialog.");
  // The braces hold the names a user types into the template, not numbered arguments, so this is a
  // plain text entry. The names inside them are part of the recipe syntax and must not be
  // translated.
  t.text("dialog.exportRecipe.templateHint",
         "Tokens: {title} {tag} {layer} {frame} {frame0} — an empty token vanishes with its separator");
  t.text("dialog.exportRecipe.dir", "Folder");
  t.text("dialog.exportRecipe.dirPlaceholder", "Next to the document");
  t.text("dialog.exportRecipe.json", "Also write JSON");
  t.text("dialog.exportRecipe.save", "Save as a recipe in the document");
  t.text("dialog.exportRecipe.delete", "Delete recipe");
  // Follows the same rule as dialog.sequence.resultPng, so one output shows a single name and
  // several show the first and last with the count.
  t.fn("dialog.exportRecipe.result", 3, [](Args a) {
    return argNumber(a, 2) == 1 ? fillPattern("{1} (1 file)", a) : fillPattern("{1} … {2} ({3} files)", a);
  });
  // Takes the shared name, so the user can see which tokens fail to tell the outputs apart.
  t.format("dialog.exportRecipe.collision", 1, "Two outputs would share one name: {1}");
  t.text("dialog.exportRecipe.noTags", "No tags — exporting every frame as one unit");
  t.text("dialog.exportRecipe.noLayers", "No visible image layer");
  t.text("dialog.exportRecipe.destBeside", "Destination: the document’s folder");
  // The counterpart of destBeside: an unsaved document has no folder to write next to, so the user
  // has to choose one.
  t.text("dialog.exportRecipe.destPick", "Destination: you will pick a folder (the document is unsaved)");
  t.text("dialog.partImportFull.title", "Palette is full");
  // Offers the nearest existing colors as a way on, so the import can go ahead without adding to a
  // full palette; the button for it is the entry below.
  t.format("dialog.partImportFull.body", 1,
           "The palette has no room for {1} colors of this symbol. Import it with the nearest existing "
           "colors instead?");
  t.text("dialog.partImportFull.nearest", "Use nearest colors");
}

}  // namespace dad::strings::en
