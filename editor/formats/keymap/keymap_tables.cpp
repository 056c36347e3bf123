/*
 * Holds the built-in shortcuts as one table of rows, from which the default keymap, the preset
 * keymaps, the command list and the labels are derived. What is handed out by reference is built
 * once, in function-local statics, so the getters can call one another (keymapCommands through
 * defaultKeymap down to commandTable) whichever is used first. The page groups and the spring tool
 * list repeat command ids as plain text and are not checked against the table, so an id renamed in
 * a row has to be renamed there too.
 */
#include "editor/formats/keymap/keymap_tables.h"

#include <algorithm>
#include <optional>

namespace dad {
namespace {

// One row of the table. The views point at string literals and so stay valid for the whole run;
// new rows must keep to that.
struct KeymapCommand {
  std::string_view id;
  // Empty means no shortcut by default, as for layer.clip; the command is still listed and can be
  // given one.
  ChordList chords;
  // No value falls back to the default chords, while an empty list here would take the shortcut
  // away in that preset.
  std::optional<ChordList> aseprite;  // only where the preset differs
  std::string_view label;
};

const std::vector<KeymapCommand>& commandTable() {
  static const std::vector<KeymapCommand> table{
      {"app.settings", {"Mod+,"}, ChordList{"Mod+,", "Mod+K"}, "keymap.cmd.appSettings"},
      {"file.newTab", {"Mod+T", "Mod+N"}, {}, "menu.file.newTab"},
      {"file.open", {"Mod+O"}, {}, "menu.file.open"},
      {"file.save", {"Mod+S"}, {}, "menu.file.save"},
      {"file.saveAs", {"Shift+Mod+S"}, {}, "menu.file.saveAs"},
      {"file.closeTab", {"Mod+W"}, {}, "menu.file.closeTab"},
      {"file.exportSpriteSheet", {}, ChordList{"Mod+E"}, "menu.file.exportSpriteSheet"},
      {"file.exportRecipe", {}, {}, "menu.file.exportRecipe"},
      {"file.repeatExport", {"Shift+Mod+X"}, {}, "menu.file.repeatExport"},
      {"edit.undo", {"Mod+Z"}, {}, "menu.edit.undo"},
      {"edit.redo", {"Shift+Mod+Z", "Mod+Y"}, {}, "menu.edit.redo"},
      {"edit.copy", {"Mod+C"}, {}, "menu.edit.copy"},
      {"edit.cut", {"Mod+X"}, {}, "menu.edit.cut"},
      {"edit.paste", {"Mod+V"}, {}, "menu.edit.paste"},
      {"edit.pasteImage", {"Shift+Mod+V"}, {}, "menu.edit.pasteImage"},
      {"edit.deleteSelection", {"Backspace", "Delete"}, {}, "keymap.cmd.deleteSelection"},
      {"edit.fillSelection", {"Alt+Backspace"}, ChordList{"F", "Alt+Backspace"}, "menu.edit.fill"},
      {"edit.fillSelectionBg", {"Mod+Backspace"}, {}, "menu.edit.fillBg"},
      {"edit.selectAll", {"Mod+A"}, {}, "menu.select.all"},
      {"edit.deselect", {"Mod+D"}, {}, "menu.select.deselect"},
      {"edit.invertSelection", {"Shift+Mod+I"}, {}, "menu.select.invert"},
      {"edit.layerViaCopy", {"Mod+J"}, {}, "menu.edit.layerViaCopy"},
      {"edit.layerViaCut", {"Shift+Mod+J"}, {}, "menu.edit.layerViaCut"},
      {"edit.newBrush", {"Mod+B"}, {}, "menu.edit.newBrush"},
      {"edit.flipH", {"Shift+H"}, {}, "menu.edit.flipH"},
      {"edit.flipV", {"Shift+V"}, {}, "menu.edit.flipV"},
      {"view.zoomIn", {"Mod+=", "Mod++"}, {}, "menu.view.zoomIn"},
      {"view.zoomOut", {"Mod+-"}, {}, "menu.view.zoomOut"},
      {"view.fit", {"Mod+0"}, {}, "menu.view.fit"},
      {"view.actualSize", {"Mod+1"}, {}, "menu.view.actualSize"},
      {"view.zoomLevel1", {"1"}, {}, "keymap.cmd.zoomLevel1"},
      {"view.zoomLevel2", {"2"}, {}, "keymap.cmd.zoomLevel2"},
      {"view.zoomLevel3", {"3"}, {}, "keymap.cmd.zoomLevel3"},
      {"view.zoomLevel4", {"4"}, {}, "keymap.cmd.zoomLevel4"},
      {"view.zoomLevel5", {"5"}, {}, "keymap.cmd.zoomLevel5"},
      {"view.zoomLevel6", {"6"}, {}, "keymap.cmd.zoomLevel6"},
      {"view.focusMode", {"Tab"}, {}, "menu.view.focusMode"},
      {"view.baseGrid", {"Mod+'"}, {}, "menu.view.baseGrid"},
      {"view.pixelGrid", {"Mod+\""}, {}, "menu.view.pixelGrid"},
      {"tool.pen", {"B"}, {}, "tool.pen"},
      {"tool.eraser", {"E"}, {}, "tool.eraser"},
      {"tool.fill", {"F"}, ChordList{"G"}, "tool.fill"},
      {"tool.eyedropper", {"I"}, {}, "tool.eyedropper"},
      {"tool.screenEyedropper", {"Shift+I"}, {}, "keymap.cmd.screenEyedropper"},
      {"tool.selectRect", {"M"}, {}, "tool.selectRect"},
      {"tool.selectLasso", {"Q"}, {}, "tool.selectLasso"},
      {"tool.selectWand", {"W"}, {}, "tool.selectWand"},
      {"tool.move", {"V"}, {}, "tool.move"},
      {"tool.slice", {"C"}, ChordList{"Shift+C"}, "tool.slice"},
      {"tool.text", {"T"}, {}, "tool.text"},
      {"tool.line", {"L"}, {}, "tool.line"},
      {"tool.isoShape", {"S"}, {}, "tool.isoShape"},
      {"tool.shapeRect", {"U"}, {}, "tool.rect"},
      {"tool.shapeEllipse", {"Shift+U"}, {}, "tool.ellipse"},
      {"tool.transform", {"Shift+Mod+T"}, {}, "tool.transform"},
      {"tool.puppet", {"G"}, ChordList{"P"}, "tool.puppet"},
      {"tool.mesh", {"K"}, {}, "tool.mesh"},
      {"tool.zoom", {"Z"}, {}, "tool.zoom"},
      {"tool.hand", {"H"}, {}, "tool.hand"},
      {"symmetry.toggle", {"Y"}, {}, "menu.view.symmetry"},
      {"color.swap", {"X"}, {}, "keymap.cmd.swapColors"},
      {"brush.sizeUp", {"+"}, {}, "tool.brush.sizeUp"},
      {"brush.sizeDown", {"-"}, {}, "tool.brush.sizeDown"},
      {"layer.alphaLock", {"/"}, {}, "timeline.layerAlphaLocked"},
      {"layer.new", {"Shift+N", "Shift+Mod+N"}, {}, "timeline.addLayer"},
      {"layer.merge", {"Mod+E"}, ChordList{"Shift+Mod+E"}, "keymap.cmd.mergeLayers"},
      {"layer.clip", {}, {}, "timeline.layerClipped"},
      {"timeline.prevFrame", {"ArrowLeft", "F1"}, {}, "keymap.cmd.prevFrame"},
      {"timeline.nextFrame", {"ArrowRight", "F2"}, {}, "keymap.cmd.nextFrame"},
      {"timeline.firstFrame", {"Home"}, {}, "keymap.cmd.firstFrame"},
      {"timeline.lastFrame", {"End"}, {}, "keymap.cmd.lastFrame"},
      {"timeline.moveFrameLeft", {"Alt+ArrowLeft"}, {}, "timeline.moveFrameLeft"},
      {"timeline.moveFrameRight", {"Alt+ArrowRight"}, {}, "timeline.moveFrameRight"},
      {"timeline.togglePlay", {"Enter"}, {}, "keymap.cmd.togglePlay"},
  };
  return table;
}

// Every row goes in whatever the flag, so both presets hold the same commands; keymapPresetPatch
// relies on that when it looks up ids without a check.
Keymap keymapOf(bool aseprite) {
  Keymap keymap;
  // With the flag set, tool.fill gets "G", while tool.pen has no preset list and keeps "B".
  for (const auto& c : commandTable())
    keymap.set(std::string(c.id), aseprite && c.aseprite ? *c.aseprite : c.chords);
  return keymap;
}

}  // namespace

const std::vector<std::string>& keymapCommands() {
  // Taken from the default keymap, which does not change once built, so the ids and the keymap
  // cannot drift apart.
  static const std::vector<std::string> ids = defaultKeymap().keys();
  return ids;
}

// Callers share this one instance by const reference; resolveKeymap copies it before applying
// overrides.
const Keymap& defaultKeymap() {
  static const Keymap keymap = keymapOf(false);
  return keymap;
}

// Returns a keymap of the caller's own. Quv is the default keymap itself, which is why applying it
// only removes overrides.
Keymap keymapPreset(KeymapPreset preset) {
  return preset == KeymapPreset::Aseprite ? keymapOf(true) : defaultKeymap();
}

const OrderedMap<std::string>& keymapCommandLabels() {
  static const OrderedMap<std::string> labels = [] {
    OrderedMap<std::string> out;
    for (const auto& c : commandTable()) out.set(std::string(c.id), std::string(c.label));
    return out;
  }();
  return labels;
}

// Compares whole ids, so tool.eyedropper is found but tool.screenEyedropper is not.
bool isSpringToolCommand(std::string_view command) {
  return std::find(springToolCommands.begin(), springToolCommands.end(), command) != springToolCommands.end();
}

// The order here is for display and separate from the table's: edit.invertSelection comes before
// edit.deselect, the other way round from the rows. The commands in no group are edit.pasteImage,
// edit.layerViaCopy, edit.layerViaCut and edit.newBrush.
const std::vector<KeymapGroup>& keymapGroups() {
  static const std::vector<KeymapGroup> groups{
      {"settings.keymap.groupApp", {"app.settings"}},
      {"settings.keymap.groupFile",
       {"file.newTab", "file.open", "file.save", "file.saveAs", "file.closeTab", "file.exportSpriteSheet",
        "file.exportRecipe", "file.repeatExport"}},
      {"settings.keymap.groupEdit",
       {"edit.undo", "edit.redo", "edit.copy", "edit.cut", "edit.paste", "edit.deleteSelection",
        "edit.fillSelection", "edit.fillSelectionBg", "edit.flipH", "edit.flipV"}},
      {"settings.keymap.groupSelect", {"edit.selectAll", "edit.invertSelection", "edit.deselect"}},
      {"settings.keymap.groupView",
       {"view.zoomIn", "view.zoomOut", "view.fit", "view.actualSize", "view.zoomLevel1", "view.zoomLevel2",
        "view.zoomLevel3", "view.zoomLevel4", "view.zoomLevel5", "view.zoomLevel6", "view.baseGrid",
        "view.pixelGrid", "view.focusMode"}},
      {"settings.keymap.groupTool",
       {"tool.pen", "tool.eraser", "tool.fill", "tool.eyedropper", "tool.screenEyedropper", "tool.selectRect",
        "tool.selectLasso", "tool.selectWand", "tool.move", "tool.slice", "tool.text", "tool.line",
        "tool.isoShape", "tool.shapeRect", "tool.shapeEllipse", "tool.transform", "tool.puppet", "tool.mesh",
        "tool.zoom", "tool.hand"}},
      {"settings.keymap.groupBrush", {"brush.sizeUp", "brush.sizeDown"}},
      {"settings.keymap.groupSymmetry", {"symmetry.toggle"}},
      {"settings.keymap.groupColor", {"color.swap"}},
      {"settings.keymap.groupLayer", {"layer.new", "layer.alphaLock", "layer.merge", "layer.clip"}},
      {"settings.keymap.groupTimeline",
       {"timeline.prevFrame", "timeline.nextFrame", "timeline.firstFrame", "timeline.lastFrame",
        "timeline.moveFrameLeft", "timeline.moveFrameRight", "timeline.togglePlay"}},
  };
  return groups;
}

// "tool.pen" becomes "keymap.tool.pen". keymapOverride names its change with this key and
// resolveKeymap looks it up, so another prefix would leave saved overrides unread.
std::string keymapExtraKey(std::string_view command) { return "keymap." + std::string(command); }

}  // namespace dad
