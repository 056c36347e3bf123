/*
 * Builds the application menus as plain data from a MenuState and answers what a menu view asks
 * about them. Small makers fill one entry each, a function per menu lists them in display order,
 * and buildMenuModel joins the menus for both targets. A view then narrows the model with
 * menusFor, compares menuStructureKey to see whether entries came or went, and asks menuText and
 * menuHint for what to write. Handlers appear only as names, and menuActionNames gathers those by
 * building the model in its fullest states.
 */
#include "editor/state/window/app_menu_bar_rules.h"

#include <algorithm>
#include <utility>

namespace dad {
namespace {

using Kind = MenuEntryKind;

// One string key and no fixed text, the label of nearly every entry.
MenuLabel key(std::string k) { return {{std::move(k)}, {}}; }
// menuText puts ": " between the two strings, so one axis or direction string can serve several
// commands.
MenuLabel joinedKeys(std::string first, std::string second) { return {{std::move(first), std::move(second)}, {}}; }

// An empty cmd means the keymap gives the entry no shortcut. The id and cmd often match but need
// not: file.settings runs under app.settings. Id, cmd, action and icon are all strings, so swapped
// arguments still compile.
MenuEntry item(std::string id, MenuLabel label, std::string cmd, std::string action, std::string icon = {},
               bool enabled = true) {
  MenuEntry e;
  e.kind = Kind::Item;
  e.id = std::move(id);
  e.label = std::move(label);
  e.cmd = std::move(cmd);
  e.action = std::move(action);
  e.icon = std::move(icon);
  e.enabled = enabled;
  return e;
}

// Takes no icon. The tick comes before the enabled flag and both are bools, so their order matters
// at the call.
MenuEntry check(std::string id, MenuLabel label, std::string cmd, std::string action, bool checked,
                bool enabled = true) {
  MenuEntry e;
  e.enabled = enabled;
  e.kind = Kind::Check;
  e.id = std::move(id);
  e.label = std::move(label);
  e.cmd = std::move(cmd);
  e.action = std::move(action);
  e.checked = checked;
  return e;
}

// A separator needs its own id too, because menuStructureKey lists separators along with the other
// entries.
MenuEntry sep(std::string id, std::optional<MenuTarget> only = std::nullopt) {
  MenuEntry e;
  e.kind = Kind::Sep;
  e.id = std::move(id);
  e.only = only;
  return e;
}

// Names a standard item instead of a handler: cmd and action stay empty, so menuActionNames passes
// over it and menuHint returns nothing for it.
MenuEntry predefined(std::string id, std::string labelKey, std::string standardItem,
                     std::optional<MenuTarget> only = std::nullopt) {
  MenuEntry e;
  e.kind = Kind::Predefined;
  e.id = std::move(id);
  e.label = key(std::move(labelKey));
  e.item = std::move(standardItem);
  e.only = only;
  return e;
}

// Limits a finished entry to one target, for makers such as item that take no target themselves.
MenuEntry only(MenuEntry e, MenuTarget target) {
  e.only = target;
  return e;
}

// Only the native accelerator is given up: cmd stays set, so menuHint still shows the shortcut.
MenuEntry noNativeAccel(MenuEntry e) {
  e.nativeAccel = false;
  return e;
}

// Takes no state, so its entries are enabled at all times. The whole menu is Native, which spares
// its entries a target of their own. The title is a fixed text, so menuText returns it without
// asking the string table.
Menu appMenu() {
  Menu m{"app", {{}, "Dad Oderov"}, 208, MenuTarget::Native, {}};
  m.items = {
      item("app.about", key("menu.app.about"), "", "onOpenAbout"),
      item("app.checkUpdates", key("menu.app.checkUpdates"), "", "onCheckForUpdates"),
      sep("app.sep1"),
      item("app.settings", key("menu.app.settings"), "app.settings", "onOpenSettings"),
      sep("app.sep2"),
      predefined("app.hide", "menu.app.hide", "Hide"),
      predefined("app.hideOthers", "menu.app.hideOthers", "HideOthers"),
      predefined("app.showAll", "menu.app.showAll", "ShowAll"),
      sep("app.sep3"),
      predefined("app.quit", "menu.app.quit", "Quit"),
  };
  return m;
}

// Off the Mac the application menu is absent: the in-window File menu ends with Quit.
MenuEntry quitEntry(bool isMac) {
  // Html only, since a native bar already has the predefined app.quit.
  MenuEntry quit = only(item("file.quit", key("menu.app.quit"), "", "onQuit"), MenuTarget::Html);
  // The entry has no command for the keymap to resolve, so the shortcut text is given here and
  // menuHint takes it first.
  quit.kbd = isMac ? "⌘Q" : "Ctrl+Q";
  return quit;
}

// Written as two lists so that the variants export can fall between the PNG and the GIF export
// when the document has variants.
Menu fileMenu(const MenuState& s, bool isMac) {
  Menu m{"file", key("menu.file.title"), 232, std::nullopt, {}};
  // A caption between entries: it has no cmd and no action, and only the in-window menu shows it.
  MenuEntry ioLabel;
  ioLabel.kind = Kind::Label;
  ioLabel.id = "file.ioLabel";
  ioLabel.label = key("menu.file.importExportLabel");
  ioLabel.only = MenuTarget::Html;
  m.items = {
      item("file.newTab", key("menu.file.newTab"), "file.newTab", "onNewTab", "file-plus"),
      item("file.newAutotileTemplate", key("menu.file.newAutotileTemplate"), "", "onNewAutotileTemplate",
           "layout-template"),
      item("file.open", key("menu.file.open"), "file.open", "onOpen", "folder-open"),
      sep("file.sep1"),
      item("file.save", key("menu.file.save"), "file.save", "onSave", "save"),
      item("file.saveAs", key("menu.file.saveAs"), "file.saveAs", "onSaveAs", "save-all"),
      sep("file.sep2"),
      item("file.closeTab", key("menu.file.closeTab"), "file.closeTab", "onCloseTab", "x"),
      sep("file.sep3"),
      ioLabel,
      item("file.importImage", key("menu.file.importImage"), "", "onImportImage", "image"),
      item("file.importPart", key("menu.file.importPart"), "", "onImportPart", "box"),
      item("file.exportPng", key("menu.file.exportPng"), "", "onExportPng", "download"),
  };
  // Left out rather than greyed, so the structure key changes when the first variant appears or
  // the last one goes.
  if (s.hasVariants)
    m.items.push_back(
        item("file.exportVariants", key("menu.file.exportVariants"), "", "onExportVariants", "download"));
  // The Html entries near the end repeat what a native bar offers in the application menu:
  // settings, update check and quit.
  std::vector<MenuEntry> rest{
      item("file.exportGif", key("menu.file.exportGif"), "", "onExportGif", "film"),
      item("file.exportSequence", key("menu.file.exportSequence"), "", "onExportSequence", "images"),
      item("file.exportSpriteSheet", key("menu.file.exportSpriteSheet"), "file.exportSpriteSheet",
           "onExportSpriteSheet", "grid-2x2"),
      item("file.exportRecipe", key("menu.file.exportRecipe"), "file.exportRecipe", "onExportRecipe", "list-checks"),
      item("file.repeatExport", key("menu.file.repeatExport"), "file.repeatExport", "onRepeatExport", "repeat",
           s.canRepeatExport),
      item("file.exportAutotile", key("menu.file.exportAutotile"), "", "onExportAutotile", "grid-3x3"),
      item("file.exportAse", key("menu.file.exportAse"), "", "onExportAse", "file-down"),
      item("file.exportPsd", key("menu.file.exportPsd"), "", "onExportPsd", "layers"),
      item("file.timelapse", key("menu.file.timelapse"), "", "onOpenTimelapse", "clapperboard"),
      sep("file.sep4"),
      sep("file.sep5", MenuTarget::Html),
      only(item("file.settings", key("menu.app.settings"), "app.settings", "onOpenSettings", "settings"),
           MenuTarget::Html),
      only(item("file.checkUpdates", key("menu.app.checkUpdates"), "", "onCheckForUpdates", "refresh-cw"),
           MenuTarget::Html),
      sep("file.sepQuit", MenuTarget::Html),
      quitEntry(isMac),
  };
  m.items.insert(m.items.end(), rest.begin(), rest.end());
  return m;
}

// Normally Undo and Redo. In toggle mode there are three entries: edit.undo becomes a toggle of
// the last state, edit.stepBackward is added, and edit.redo is labelled as the step forward. The
// ids edit.undo and edit.redo stay, with the same commands and handlers, so only the added entry
// changes the structure key.
std::vector<MenuEntry> undoEntries(const MenuState& s, bool isMac) {
  if (!s.undoToggleMode)
    return {item("edit.undo", key("menu.edit.undo"), "edit.undo", "onUndo", "undo-2", s.canUndo),
            item("edit.redo", key("menu.edit.redo"), "edit.redo", "onRedo", "redo-2", s.canRedo)};
  // Without a command of its own, this entry needs both a text to show and an accelerator. The
  // text differs by platform, while CmdOrCtrl in the accelerator covers both.
  MenuEntry back = item("edit.stepBackward", key("menu.edit.stepBackward"), "", "onStepBackward", "undo-2", s.canUndo);
  back.kbd = isMac ? "⌥⌘Z" : "Ctrl+Alt+Z";
  back.accelerator = "CmdOrCtrl+Alt+Z";
  // The toggle works in either direction, so one of the two flags is enough. With canUndo false
  // and canRedo true it is enabled, Step Backward is not, and Step Forward is.
  return {item("edit.undo", key("menu.edit.toggleLastState"), "edit.undo", "onUndo", "undo-2",
               s.canUndo || s.canRedo),
          back, item("edit.redo", key("menu.edit.stepForward"), "edit.redo", "onRedo", "redo-2", s.canRedo)};
}

// The undo entries come first and the fixed list is appended after them.
Menu editMenu(const MenuState& s, bool isMac) {
  Menu m{"edit", key("menu.edit.title"), 208, std::nullopt, undoEntries(s, isMac)};
  const bool sel = s.hasSelection;
  // Made apart from the list because item has no parameter for danger; it goes in as the menu's
  // last entry.
  MenuEntry clear = item("edit.clearCanvas", key("menu.edit.clearCanvas"), "", "onClear", "trash-2");
  clear.danger = true;
  // Entries that need a selection take sel as their enabled flag. Copy follows canCopy instead, so
  // it can be enabled where Cut is not, and the fills and flips stay enabled without a selection.
  // The clipboard and fill entries leave their keys to the window.
  std::vector<MenuEntry> rest{
      sep("edit.sep1"),
      noNativeAccel(item("edit.copy", key("menu.edit.copy"), "edit.copy", "onCopy", "copy", s.canCopy)),
      noNativeAccel(item("edit.cut", key("menu.edit.cut"), "edit.cut", "onCut", "scissors", sel)),
      noNativeAccel(item("edit.paste", key("menu.edit.paste"), "edit.paste", "onPaste", "clipboard-paste", s.canPaste)),
      noNativeAccel(item("edit.pasteImage", key("menu.edit.pasteImage"), "edit.pasteImage", "onPasteImage", "image",
                         s.canPasteImage)),
      sep("edit.sep2"),
      noNativeAccel(item("edit.fill", key("menu.edit.fill"), "edit.fillSelection", "onFillSelection", "paint-bucket")),
      noNativeAccel(
          item("edit.fillBg", key("menu.edit.fillBg"), "edit.fillSelectionBg", "onFillSelectionBg", "paint-bucket")),
      item("edit.freeTransform", key("menu.edit.freeTransform"), "tool.transform", "onFreeTransform", "scaling"),
      sep("edit.sep3"),
      item("edit.layerViaCopy", key("menu.edit.layerViaCopy"), "edit.layerViaCopy", "onLayerViaCopy", "copy-plus", sel),
      item("edit.layerViaCut", key("menu.edit.layerViaCut"), "edit.layerViaCut", "onLayerViaCut", "square-scissors",
           sel),
      item("edit.trimLayerToSelection", key("menu.edit.trimLayerToSelection"), "", "onTrimLayerToSelection",
           "square-dashed", sel),
      item("edit.createSlice", key("slice.createFromSelection"), "", "onCreateSlice", "slice", sel),
      item("edit.newBrush", key("menu.edit.newBrush"), "edit.newBrush", "onNewBrush", "stamp", sel),
      sep("edit.sep4"),
      item("edit.flipH", key("menu.edit.flipH"), "edit.flipH", "onFlipHorizontal", "flip-horizontal-2"),
      item("edit.flipV", key("menu.edit.flipV"), "edit.flipV", "onFlipVertical", "flip-vertical-2"),
      item("edit.flip.layerFrames.h", joinedKeys("menu.edit.flipLayerFrames", "menu.edit.flipAxis.h"), "",
           "onFlipLayerFramesH"),
      item("edit.flip.layerFrames.v", joinedKeys("menu.edit.flipLayerFrames", "menu.edit.flipAxis.v"), "",
           "onFlipLayerFramesV"),
      item("edit.flip.document.h", joinedKeys("menu.edit.flipDocument", "menu.edit.flipAxis.h"), "",
           "onFlipDocumentH"),
      item("edit.flip.document.v", joinedKeys("menu.edit.flipDocument", "menu.edit.flipAxis.v"), "",
           "onFlipDocumentV"),
      item("edit.mirrorHalf.l2r", joinedKeys("menu.edit.mirrorHalf", "menu.edit.mirrorHalf.l2r"), "",
           "onMirrorHalfL2R"),
      item("edit.mirrorHalf.r2l", joinedKeys("menu.edit.mirrorHalf", "menu.edit.mirrorHalf.r2l"), "",
           "onMirrorHalfR2L"),
      item("edit.mirrorHalf.t2b", joinedKeys("menu.edit.mirrorHalf", "menu.edit.mirrorHalf.t2b"), "",
           "onMirrorHalfT2B"),
      item("edit.mirrorHalf.b2t", joinedKeys("menu.edit.mirrorHalf", "menu.edit.mirrorHalf.b2t"), "",
           "onMirrorHalfB2T"),
      sep("edit.sep5"),
      item("edit.canvasSize", key("menu.edit.canvasSize"), "", "onCanvasSize", "frame"),
      item("edit.resizeByDrag", key("menu.edit.resizeByDrag"), "", "onResizeByDrag", "scaling"),
      item("edit.trimCanvas", key("menu.edit.trimCanvas"), "", "onTrimCanvas", "crop"),
      item("edit.cropToSelection", key("menu.edit.cropToSelection"), "", "onCropToSelection", "crop", sel),
      item("edit.centerContent", key("menu.edit.centerContent"), "", "onCenterContent", "align-center"),
      item("edit.docSettings", key("menu.edit.docSettings"), "", "onDocSettings", "file-cog"),
      clear,
  };
  m.items.insert(m.items.end(), rest.begin(), rest.end());
  return m;
}

// Select All and Invert are enabled in any state; Deselect and Save follow their own flags, not
// hasSelection.
Menu selectMenu(const MenuState& s) {
  return {"select",
          key("menu.select.title"),
          208,
          std::nullopt,
          {
              item("select.all", key("menu.select.all"), "edit.selectAll", "onSelectAll", "square-dashed"),
              item("select.invert", key("menu.select.invert"), "edit.invertSelection", "onInvertSelection",
                   "arrow-left-right"),
              sep("select.sep1"),
              item("select.deselect", key("menu.select.deselect"), "edit.deselect", "onDeselect", "square-dashed",
                   s.canDeselect),
              sep("select.sep2"),
              item("select.save", key("menu.select.save"), "", "onSaveSelection", "save", s.canSaveSelection),
          }};
}

// Mostly ticks that mirror the state's flags. Without a base size the base grid entry gets another
// label and no tick, even if showBaseGrid is set, but stays enabled so it can still be chosen. The
// underlay has three cases: no value is disabled and unticked, false is enabled and unticked, true
// is enabled and ticked. It compares with true because testing the optional itself would only tell
// whether a value is there.
Menu viewMenu(const MenuState& s) {
  return {"view",
          key("menu.view.title"),
          200,
          std::nullopt,
          {
              noNativeAccel(check("view.pixelGrid", key("menu.view.pixelGrid"), "view.pixelGrid", "onToggleGrid",
                                  s.showGrid)),
              check("view.baseGrid", key(s.hasBaseSize ? "menu.view.baseGrid" : "menu.view.baseGridUnset"),
                    "view.baseGrid", "onToggleBaseGrid", s.showBaseGrid && s.hasBaseSize),
              check("view.isoGuide", key("menu.view.isoGuide"), "", "onToggleIsoGuide", s.showIsoGuide),
              check("view.isoSnap", key("menu.view.isoSnap"), "", "onToggleIsoSnap", s.isoSnap),
              check("view.symmetry", key("menu.view.symmetry"), "symmetry.toggle", "onToggleSymmetry", s.symmetryOn),
              check("view.tileMode", key("menu.view.tileMode"), "", "onToggleTileMode", s.tileOn),
              check("view.onionSkin", key("menu.view.onionSkin"), "", "onToggleOnion", s.showOnion),
              check("view.underlay", key("menu.view.underlay"), "", "onToggleUnderlay", s.underlayVisible == true,
                    s.underlayVisible.has_value()),
              check("view.slices", key("menu.view.slices"), "", "onToggleSlices", s.showSlices),
              check("view.colorUsage", key("menu.view.colorUsage"), "", "onToggleColorUsage", s.colorUsageOn),
              sep("view.sepFocus"),
              noNativeAccel(check("view.focusMode", key("menu.view.focusMode"), "view.focusMode", "onToggleFocusMode",
                                  s.focusOn)),
              check("view.stageClear", key("menu.view.stageClear"), "", "onToggleStageTransparent", s.stageClear),
              sep("view.sep1"),
              item("view.zoomIn", key("menu.view.zoomIn"), "view.zoomIn", "onZoomIn", "zoom-in", s.canZoomIn),
              item("view.zoomOut", key("menu.view.zoomOut"), "view.zoomOut", "onZoomOut", "zoom-out", s.canZoomOut),
              item("view.fit", key("menu.view.fit"), "view.fit", "onZoomFit"),
              item("view.actualSize", key("menu.view.actualSize"), "view.actualSize", "onZoomActualSize"),
              sep("view.sep2"),
              item("view.previewWindow", key("menu.view.previewWindow"), "", "onOpenPreview", "app-window"),
              item("view.animPreview", key("menu.view.animPreview"), "", "onOpenAnimPreview", "play", s.canAnimate),
              item("view.terrainView", key("menu.view.terrainView"), "", "onOpenTerrainView", "map"),
              sep("view.sep3", MenuTarget::Native),
              predefined("view.fullscreen", "menu.view.fullscreen", "Fullscreen", MenuTarget::Native),
          }};
}

// Where desktop programs keep About when there is no application menu.
Menu helpMenu() {
  // Shares onOpenAbout with app.about. That menu is Native and this one Html, so each target
  // offers About once.
  return {"help", key("menu.help.title"), 208, MenuTarget::Html,
          {item("help.about", key("menu.app.about"), "", "onOpenAbout")}};
}

// No target of its own means shown everywhere.
bool shownFor(const std::optional<MenuTarget>& only, MenuTarget target) { return !only || *only == target; }

}  // namespace

// Holds the menus of both targets at once, in bar order, so pass it through menusFor before
// showing it.
MenuModel buildMenuModel(const MenuState& state, bool isMac) {
  return {appMenu(),         fileMenu(state, isMac), editMenu(state, isMac),
          selectMenu(state), viewMenu(state),       helpMenu()};
}

MenuModel menusFor(const MenuModel& menus, MenuTarget target) {
  MenuModel out;
  for (const auto& menu : menus) {
    if (!shownFor(menu.only, target)) continue;
    // Works on a copy, so one model can be filtered for both targets. A menu of the other target
    // was dropped above whatever its entries say. Html keeps File, Edit, Select, View and Help;
    // Native keeps the application menu, File, Edit, Select and View.
    Menu kept = menu;
    std::erase_if(kept.items, [target](const MenuEntry& e) { return !shownFor(e.only, target); });
    out.push_back(std::move(kept));
  }
  return out;
}

// Built from ids alone, so a changed label, tick or enabled flag gives the same key and must be
// updated separately. Switching on the undo toggle mode does change it, from
// "edit:edit.undo,edit.redo,..." to "edit:edit.undo,edit.stepBackward,edit.redo,...". Ids must not
// contain a colon, comma or bar, or two structures could read alike.
std::string menuStructureKey(const MenuModel& menus) {
  std::string out;
  for (const auto& menu : menus) {
    if (!out.empty()) out += '|';
    out += menu.id + ':';
    for (std::size_t i = 0; i < menu.items.size(); ++i) out += (i ? "," : "") + menu.items[i].id;
  }
  return out;
}

// The fixed text counts only when there are no keys.
std::string menuText(const MenuLabel& label, const UiText& text) {
  if (label.keys.empty()) return label.fixed;
  std::string out;
  for (const auto& k : label.keys) {
    if (!out.empty()) out += ": ";
    // text may be an empty function; then each key stands for itself, and the document flip reads
    // "menu.edit.flipDocument: menu.edit.flipAxis.h".
    auto found = text ? text(k) : std::nullopt;
    out += found ? *found : k;
  }
  return out;
}

// The fixed text wins even if the entry also has a command. With neither, the hint is empty.
std::string menuHint(const MenuEntry& entry, const ResolvedKeymap& keymap) {
  if (!entry.kbd.empty()) return entry.kbd;
  return entry.cmd.empty() ? std::string() : keymap.display(entry.cmd);
}

// Built on the first call and kept, in order of first appearance and without repeats: onOpenAbout
// is used by two entries but listed once.
const std::vector<std::string>& menuActionNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    MenuState all;
    // Entries depend on just two flags, hasVariants and undoToggleMode; the others change ticks,
    // labels or enabled states. An entry added under a new condition needs that condition switched
    // on here, or its handler name will be missing.
    all.hasVariants = true;
    for (bool toggle : {false, true}) {
      all.undoToggleMode = toggle;
      // Either value of isMac gives the same names, as it only picks shortcut texts.
      for (const auto& menu : buildMenuModel(all, false))
        for (const auto& e : menu.items)
          if (!e.action.empty() && std::find(out.begin(), out.end(), e.action) == out.end()) out.push_back(e.action);
    }
    return out;
  }();
  return names;
}

}  // namespace dad
