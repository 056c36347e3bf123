/*
 * Registers the English text of the settings window: category names, option labels, explanatory
 * notes, sample requests for an AI agent and the shortcut editor. Most entries are fixed text; the
 * few that need a value are lambdas that build the sentence from their arguments, and the number
 * after the key is how many they take. Nothing here reads or stores a setting. Many notes describe
 * behavior, defaults or menu paths in words, so they go stale silently when the feature they
 * describe changes.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addSettingsStrings(TableBuilder& t) {
  t.text("settings.title", "Settings");
  t.text("settings.catDisplay", "Display");
  t.text("settings.catInput", "Input");
  t.text("settings.catIso", "Isometric");
  t.text("settings.catColor", "Color");
  t.text("settings.catAgent", "AI Agent");
  t.text("settings.resetCategory", "Reset this category to defaults");
  t.text("settings.language", "Language");
  t.text("settings.langSystem", "Match system");
  // The language names itself in its own script, so its readers can find it even while the rest of
  // the window is in English.
  t.text("settings.langJa", "日本語");
  t.text("settings.langEn", "English");
  t.text("settings.theme", "Theme");
  t.text("settings.themeSystem", "Match system");
  t.text("settings.themeLight", "Light");
  t.text("settings.themeDark", "Dark");
  t.text("settings.textScale", "Text size");
  // Adjacent literals are joined into one string, so the space at the end of a piece is what
  // separates the words across the break. The same holds for the other split notes below.
  t.text("settings.textScaleNote",
         "Scales the text throughout the editor. Canvas zoom is unaffected — artwork always "
         "renders at an exact pixel multiple.");
  t.text("settings.colorAuto", "Default color");
  t.text("settings.gridColor", "Grid line color");
  // The unit is pixels per canvas cell, not a zoom percentage: with 8 entered, the grid appears
  // once a cell is 8 pixels wide.
  t.text("settings.gridMinZoom", "Show grid from zoom (px per cell)");
  t.text("settings.baseGridColor", "Base grid line color");
  t.text("settings.baseGridMinZoom", "Show base grid from zoom (px per cell)");
  // Quotes a menu path in full; renaming the menu, the dialog or its field means editing this note
  // too.
  t.text("settings.baseGridNote",
         "The spacing is per artwork — Edit > Document Settings… > Base size.");
  t.text("settings.isoToolSection", "Solid tool");
  t.text("settings.isoEnabled", "Always show the iso solid tool");
  // The tool shows when either condition holds, this switch or an isometric document perspective.
  // Turning the switch off therefore does not hide it for isometric artwork, which is what the
  // note has to get across.
  t.text("settings.isoEnabledNote",
         "Even when off it appears for artwork whose document perspective is isometric (either one "
         "shows it).");
  t.text("settings.isoGuideSection", "Guide display");
  t.text("settings.isoGuideShow", "Show the isometric guide");
  // Describes one state reachable from two places, the settings window and the View menu. "Always
  // off at launch" is true only as long as the toggle is not restored from the previous run; the
  // line snap note below makes the same statement.
  t.text("settings.isoGuideShowNote",
         "Same toggle as View > Isometric Guide (always off at launch).");
  t.text("settings.isoSnapSection", "Line snap");
  t.text("settings.isoSnapShowNote",
         "Same toggle as View > Snap to Isometric Axes (always off at launch).");
  t.text("settings.isoSnapMode", "Snap mode");
  t.text("settings.isoSnapModeAuto", "Auto (pick from drag direction)");
  t.text("settings.isoSnapModeFixed", "Fixed (use the run pattern)");
  // "Fixed" has to match the word in settings.isoSnapModeFixed. The two values it mentions are
  // labelled further down, by settings.isoLinePattern and settings.isoSnapDegrees.
  t.text("settings.isoSnapNote",
         "The run pattern and angle threshold apply only in Fixed mode. Also switchable from the "
         "line tool options bar.");
  t.text("settings.isoTileW", "Diamond width (px)");
  t.text("settings.isoRatioW", "Ratio width");
  t.text("settings.isoRatioH", "Ratio height");
  t.text("settings.isoColor", "Guide line color");
  t.text("settings.isoMinZoom", "Show guide from zoom (px per cell)");
  t.text("settings.isoLinePattern", "Iso line run pattern");
  t.text("settings.isoSnapDegrees", "Snap angle threshold (deg)");
  // The number counts rings of copies on each side, so the total per axis is twice the number plus
  // one: 1 gives 3×3 and 2 gives 5×5.
  t.text("settings.tileRings", "Repeats around the artwork (1 = 3×3)");
  t.text("settings.tileDim", "Neighbour opacity (%)");
  t.text("settings.tileSeam", "Draw a line at the seams");
  // The axes are left out of this window because they belong to the artwork, so the note sends the
  // user to the View menu and the tool options bar.
  t.text("settings.tileNote",
         "Which axes wrap is per artwork — View > Tile Mode, then the axis toggles in the tool "
         "options bar.");
  t.text("settings.checkerSection", "Transparency checker");
  t.text("settings.checkerSize", "Checker cell size (px)");
  t.text("settings.checkerColor1", "Checker color 1");
  t.text("settings.checkerColor2", "Checker color 2");
  t.text("settings.onionBefore", "Frames before");
  t.text("settings.onionAfter", "Frames after");
  t.text("settings.onionPrevColor", "Before color (cold)");
  t.text("settings.onionNextColor", "After color (warm)");
  t.text("settings.onionPosition", "Position");
  // The two positions differ where drawings overlap: behind, a neighbouring frame shows just
  // through empty pixels; in front, it also covers the current drawing.
  t.text("settings.onionBehind", "Behind the artwork (only where this frame is empty)");
  t.text("settings.onionFront", "In front of the artwork (shows through overlaps)");
  t.text("settings.newDocSection", "New document");
  t.text("settings.newWidth", "Width (cells)");
  t.text("settings.newHeight", "Height (cells)");
  t.text("settings.newPalette", "Initial palette");
  t.text("settings.newPaletteNone", "None (colors as you draw)");
  t.text("settings.zoomSection", "Zoom");
  t.text("settings.zoomWheel", "Wheel action");
  // Names both modifiers because the text is the same on Mac and on other platforms. Plain wheel
  // zoom is the other choice, settings.zoomWheelZoom.
  t.text("settings.zoomWheelScroll", "Scroll (⌘/Ctrl+wheel zooms)");
  t.text("settings.zoomWheelZoom", "Zoom");
  t.text("settings.zoomCenter", "Zoom around");
  t.text("settings.zoomCenterCursor", "Cursor");
  t.text("settings.zoomCenterView", "View center");
  t.text("settings.penRightClick", "Right-click while using the pen");
  t.text("settings.penRightMenu", "Context menu");
  // Limits the option above to the pen and names ⇧+right-click as the way to the context menu that
  // stays available whatever the option is set to.
  t.text("settings.penRightNote",
         "Applies to the pen only. Other tools and ⇧+right-click always show the context menu.");
  t.text("settings.cursorSnap", "Align the brush cursor to pixels");
  t.text("settings.cursorSnapNote",
         "The brush outline sits on the pixel grid, so it shows exactly which pixels a stroke "
         "paints.");
  t.text("settings.paletteSection", "Palette");
  t.text("settings.paletteReturnToColorTool", "Picking a color returns to the last color tool");
  t.text("settings.paletteReturnNote",
         "After you choose a color in the palette, the pen, fill or shape tool you used last comes "
         "back.");
  t.text("settings.undoSection", "Undo");
  t.text("settings.undoToggleMode", "Make ⌘Z toggle between undo and redo");
  t.text("settings.undoMemory", "Undo history memory per document (MB)");
  // States what happens at the limit: the oldest steps go first, so the most recent edits stay
  // undoable. The limit counts per document, so several open documents can together use more than
  // the number entered.
  t.text("settings.undoMemoryNote",
         "Past this, the oldest undo steps of a document are let go, so that large edits cannot "
         "fill the computer's memory.");
  t.text("settings.timelapseSection", "Time-lapse");
  t.text("settings.timelapseRecord", "Record your process automatically");
  t.text("settings.timelapseNote",
         "Snapshots are kept with each document, so you can export a time-lapse video from File > "
         "Time-lapse….");
  // Explains settings.undoToggleMode, which is registered further up. With the toggle on, pressing
  // ⌘Z three times in a row undoes, redoes and undoes again, instead of going back three steps.
  t.text(
      "settings.undoToggleNote",
      "Pressing ⌘Z again right after an undo redoes it, so you can flip between before and after.");
  t.text("settings.pickerMode", "Default picker mode");
  t.text("settings.connStatus", "Status");
  t.text("settings.connRunning", "Running");
  t.text("settings.connNotRunning", "Not running");
  // Another category name, belonging with the settings.cat… entries at the top.
  t.text("settings.catKeymap", "Shortcuts");
  t.text("settings.agent.register", "Register");
  t.text("settings.agent.examplesTitle", "Things you can ask");
  // The examples that follow are meant to be pasted unchanged, so each must stand alone as a
  // complete request, with its own numbers, names and colors and no reference to the text around
  // it.
  t.text(
      "settings.agent.examplesIntro",
      "Paste these into the agent you registered (Claude Code, Cursor, ChatGPT, …) as they are.");
  t.text("settings.agent.ex1",
         "Build a 5-step light-to-dark ramp from my currently selected color and add it");
  t.text("settings.agent.ex2", "Prefix every tag name with walk_");
  t.text("settings.agent.ex3", "Replace all the brownish colors with #8b5a2b");
  t.text("settings.agent.ex4", "Export a GIF for each tag");
  t.text("settings.agent.ex5", "Export all frames as a PNG sequence into an export folder at 2x");
  t.text("settings.agent.ex6",
         "Open every .quv in this file's folder, swap the palette green to #22c55e, and save");
  t.text("settings.agent.panelSection", "Built-in panel");
  t.text("settings.agent.enable", "Enable AI agent integration");
  // Tells the user what has to be in place before the switch is useful: a command-line agent that
  // is both installed and logged in. "Off by default" is wording only; changing the actual default
  // means changing this sentence as well.
  t.text(
      "settings.agent.enableNote",
      "Adds an “AI Agent” panel to the right dock so you can ask for edits to the open artwork in "
      "plain words (off by default). It requires the command-line (CLI) version of Claude Code or "
      "Codex, installed and logged in — these are separate from the desktop apps. AI usage rides "
      "on your existing Claude / ChatGPT plan; Dad Oderov never holds keys or charges extra.");
  t.text("settings.agent.pathLabel", "Path");
  // Tells the user that a blank path is a valid entry and means automatic detection, not a missing
  // value.
  t.text("settings.agent.cliPathAuto", "Empty = auto-detect");
  // An empty argument gives plain "Detected", which avoids an empty pair of brackets; with "abc"
  // the result is "Detected (abc)".
  t.fn("settings.agent.cliDetected", 1, [](Args a) {
    return argText(a, 0).empty() ? std::string("Detected") : "Detected (" + argText(a, 0) + ")";
  });
  t.text("settings.agent.cliNotFound", "Not found — open the panel for install guidance");
  // Lower case, unlike the labels around it, so it can follow other text on the same line.
  t.text("settings.agent.cliLoggedIn", "logged in");
  t.text("settings.agent.cliNotLoggedIn", "not logged in");
  t.text("settings.agent.externalSection", "External agents");
  t.text("settings.keymap.groupApp", "App");
  t.text("settings.keymap.groupFile", "File");
  t.text("settings.keymap.groupEdit", "Edit");
  t.text("settings.keymap.groupSelect", "Select");
  t.text("settings.keymap.groupView", "View");
  t.text("settings.keymap.groupTool", "Tools");
  t.text("settings.keymap.groupBrush", "Brush");
  t.text("settings.keymap.groupSymmetry", "Symmetry");
  t.text("settings.keymap.groupColor", "Color");
  t.text("settings.keymap.groupLayer", "Layer");
  t.text("settings.keymap.groupTimeline", "Timeline");
  t.text("settings.keymap.preset", "Preset");
  t.text("settings.keymap.presetQuv", "Dad Oderov default");
  t.text("settings.keymap.presetAseprite", "Aseprite compatible");
  t.text("settings.keymap.presetApply", "Apply");
  // Argument 0 is the preset's name, shown in quotes. The second sentence warns that custom
  // bindings are lost, because applying a preset replaces the whole keymap and does not merge with
  // it.
  t.fn("settings.keymap.presetConfirm", 1, [](Args a) {
    return std::string("Replace the whole keymap with “") + argText(a, 0) +
           "”? Your current custom bindings will be lost.";
  });
  t.text("settings.keymap.capturing", "Press a key… (Esc to cancel)");
  // The argument closes the sentence, as in the two entries below, so it can be a name of any
  // length: "Undo" gives "Conflicts with Undo".
  t.fn("settings.keymap.conflict", 1,
       [](Args a) { return std::string("Conflicts with ") + argText(a, 0); });
  t.fn("settings.keymap.rebindAria", 1,
       [](Args a) { return std::string("Change shortcut for ") + argText(a, 0); });
  t.text("settings.keymap.springHint", "Hold for temporary switch");
  t.fn("settings.keymap.alias", 1, [](Args a) { return std::string("Also: ") + argText(a, 0); });
  // The curly quotes enclose the name of a macOS option and need no escaping inside the literal,
  // as straight ones would.
  t.text("settings.keymap.fnKeyNote",
         "On a Mac, F keys may need fn held, unless “Use F1, F2, etc. keys as standard function "
         "keys” is on in System Settings.");
  // Heads the four keys below, which are described but cannot be rebound. Their texts name the
  // effect in more than one situation, for example Enter both applying a transform and confirming
  // a paste.
  t.text("settings.keymap.reservedTitle", "Reserved keys (not editable)");
  t.text("settings.keymap.reservedNote", "Fixed as interaction grammar.");
  t.text("settings.keymap.reservedEnter", "Commit (apply transform / confirm paste)");
  t.text("settings.keymap.reservedEscape", "Cancel / deselect");
  t.text("settings.keymap.reservedSpace", "Hold for temporary hand tool");
  t.text("settings.keymap.reservedArrows", "Nudge floating selection by 1px");
}

}  // namespace dad::strings::en
