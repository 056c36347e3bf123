/*
 * Describes the settings dialog as data and turns typed field text into values. A fixed page table
 * gives each page its label and reset keys; the row builders name the same keys for their
 * controls, and settingsReset looks the listed keys up in the schema for their defaults.
 * numberFieldValue and colorFieldValue check raw text on their own, without touching the settings.
 * The shortcuts page takes another path: keymapSections builds its rows from the resolved keymap,
 * and its reset removes overrides instead of writing defaults.
 */
#include "editor/state/files/settings_dialog_rules.h"

#include <algorithm>
#include <cmath>

#include "editor/core/colour/builtin_palettes.h"
#include "editor/core/values/js_value.h"
#include "editor/core/values/number_text.h"
#include "editor/formats/keymap/keymap_conflicts.h"
#include "editor/formats/settings/settings_schema.h"

namespace dad {
namespace {

// A setting with a row in one of the builders below is listed here too, because settingsReset
// reads only this table: a new row left out here would keep its value when its page is reset.
std::vector<SettingsPageInfo> pageTable() {
  return {
      {SettingsPage::Display,
       "settings.catDisplay",
       {"ui.language", "appearance.theme", "ui.textScale", "grid.color", "grid.minZoom", "grid.base.color",
        "grid.base.minZoom", "tile.rings", "tile.dim", "tile.seam", "checker.size", "checker.color1",
        "checker.color2", "onion.before", "onion.after", "onion.prevColor", "onion.nextColor", "onion.position",
        "doc.newWidth", "doc.newHeight", "doc.newPalette"}},
      {SettingsPage::Input,
       "settings.catInput",
       {"zoom.wheel", "zoom.center", "pen.rightClick", "cursor.snap", "palette.returnToColorTool",
        "undo.toggleMode", "undo.memoryMB", "timelapse.record"}},
      {SettingsPage::Iso,
       "settings.catIso",
       {"iso.enabled", "iso.guide.tileW", "iso.guide.ratioW", "iso.guide.ratioH", "iso.guide.color",
        "iso.guide.minZoom", "iso.snap.mode", "iso.snap.pattern", "iso.snap.degrees"}},
      {SettingsPage::Shortcuts, "settings.catKeymap", {}},
      {SettingsPage::Colour, "settings.catColor", {"picker.mode"}},
      {SettingsPage::Agent, "settings.catAgent", {"agent.enabled", "agent.cliPath", "agent.codexPath"}},
  };
}

// The string views in a row own nothing, so labels and keys passed here must outlive it; the row
// lists below use string literals. The options are moved in and belong to the row.
SettingRow makeRow(RowKind kind, std::string_view label, std::string_view key = {}, int min = 0, int max = 0,
                   std::vector<RowOption> options = {}, std::string_view noteKey = {}) {
  SettingRow row;
  row.kind = kind;
  row.labelKey = label;
  row.key = key;
  row.min = min;
  row.max = max;
  row.options = std::move(options);
  row.noteKey = noteKey;
  return row;
}
SettingRow section(std::string_view label) { return makeRow(RowKind::Section, label); }
SettingRow note(std::string_view text) { return makeRow(RowKind::Note, text); }
SettingRow number(std::string_view label, std::string_view key, int min, int max) {
  return makeRow(RowKind::Number, label, key, min, max);
}
SettingRow select(std::string_view label, std::string_view key, std::vector<RowOption> options,
                  std::string_view noteKey = {}) {
  return makeRow(RowKind::Select, label, key, 0, 0, std::move(options), noteKey);
}
SettingRow checkbox(std::string_view label, std::string_view key, std::string_view noteKey = {}) {
  return makeRow(RowKind::Checkbox, label, key, 0, 0, {}, noteKey);
}
SettingRow row(RowKind kind, std::string_view label, std::string_view key) { return makeRow(kind, label, key); }
// The switch's name travels in the key field, so code that looks up a row's key among the settings
// must check the kind first.
SettingRow windowSwitch(std::string_view label, std::string_view which, std::string_view noteKey) {
  return makeRow(RowKind::WindowSwitch, label, which, 0, 0, {}, noteKey);
}
// A choice labelled by a string key, and one shown as it is.
RowOption opt(std::string value, std::string labelKey) { return {std::move(value), std::move(labelKey), false}; }
RowOption lit(std::string value, std::string text) { return {std::move(value), std::move(text), true}; }

// The "none" choice comes first, labelled by a string key. The catalogue's palettes follow with
// their id as the value and their name as literal text, so a palette added to the catalogue
// appears here without a change.
std::vector<RowOption> newPaletteOptions() {
  std::vector<RowOption> options{opt("none", "settings.newPaletteNone")};
  for (const auto& entry : paletteCatalog()) options.push_back(lit(entry.id, entry.name));
  return options;
}

// The two numbers of a number row are the limits to hand to numberFieldValue, both included: with
// tile.rings at 1 to 2, a typed 5 becomes 2.
std::vector<SettingRow> displayRows() {
  return {
      select("settings.language", "ui.language",
             {opt("system", "settings.langSystem"), opt("ja", "settings.langJa"), opt("en", "settings.langEn")}),
      select("settings.theme", "appearance.theme",
             {opt("system", "settings.themeSystem"), opt("light", "settings.themeLight"), opt("dark", "settings.themeDark")}),
      select("settings.textScale", "ui.textScale",
             {lit("100", "100%"), lit("110", "110%"), lit("125", "125%"), lit("150", "150%")},
             "settings.textScaleNote"),
      section("menu.view.pixelGrid"),
      row(RowKind::AutoColour, "settings.gridColor", "grid.color"),
      number("settings.gridMinZoom", "grid.minZoom", 1, 40),
      section("menu.view.baseGrid"),
      row(RowKind::AutoColour, "settings.baseGridColor", "grid.base.color"),
      number("settings.baseGridMinZoom", "grid.base.minZoom", 1, 40),
      note("settings.baseGridNote"),
      section("menu.view.tileMode"),
      number("settings.tileRings", "tile.rings", 1, 2),
      number("settings.tileDim", "tile.dim", 10, 100),
      checkbox("settings.tileSeam", "tile.seam"),
      note("settings.tileNote"),
      section("settings.checkerSection"),
      number("settings.checkerSize", "checker.size", 2, 64),
      row(RowKind::AutoColour, "settings.checkerColor1", "checker.color1"),
      row(RowKind::AutoColour, "settings.checkerColor2", "checker.color2"),
      section("menu.view.onionSkin"),
      number("settings.onionBefore", "onion.before", 0, 4),
      number("settings.onionAfter", "onion.after", 0, 4),
      row(RowKind::Colour, "settings.onionPrevColor", "onion.prevColor"),
      row(RowKind::Colour, "settings.onionNextColor", "onion.nextColor"),
      select("settings.onionPosition", "onion.position",
             {opt("behind", "settings.onionBehind"), opt("front", "settings.onionFront")}),
      section("settings.newDocSection"),
      number("settings.newWidth", "doc.newWidth", 1, 200),
      number("settings.newHeight", "doc.newHeight", 1, 200),
      select("settings.newPalette", "doc.newPalette", newPaletteOptions()),
  };
}

std::vector<SettingRow> inputRows() {
  return {
      section("settings.zoomSection"),
      select("settings.zoomWheel", "zoom.wheel",
             {opt("scroll", "settings.zoomWheelScroll"), opt("zoom", "settings.zoomWheelZoom")}),
      select("settings.zoomCenter", "zoom.center",
             {opt("cursor", "settings.zoomCenterCursor"), opt("view", "settings.zoomCenterView")}),
      section("tool.pen"),
      select("settings.penRightClick", "pen.rightClick",
             {opt("menu", "settings.penRightMenu"), opt("eyedropper", "tool.eyedropper"), opt("eraser", "tool.eraser")},
             "settings.penRightNote"),
      checkbox("settings.cursorSnap", "cursor.snap", "settings.cursorSnapNote"),
      section("settings.paletteSection"),
      checkbox("settings.paletteReturnToColorTool", "palette.returnToColorTool", "settings.paletteReturnNote"),
      section("settings.undoSection"),
      checkbox("settings.undoToggleMode", "undo.toggleMode", "settings.undoToggleNote"),
      number("settings.undoMemory", "undo.memoryMB", 16, 65536),
      note("settings.undoMemoryNote"),
      section("settings.timelapseSection"),
      checkbox("settings.timelapseRecord", "timelapse.record", "settings.timelapseNote"),
  };
}

// isoGuide and isoSnap are window switches and have no entry in this page's reset keys, so
// settingsReset leaves both out.
std::vector<SettingRow> isoRows() {
  return {
      section("settings.isoToolSection"),
      checkbox("settings.isoEnabled", "iso.enabled", "settings.isoEnabledNote"),
      section("settings.isoGuideSection"),
      windowSwitch("settings.isoGuideShow", "isoGuide", "settings.isoGuideShowNote"),
      number("settings.isoTileW", "iso.guide.tileW", 2, 128),
      number("settings.isoRatioW", "iso.guide.ratioW", 1, 8),
      number("settings.isoRatioH", "iso.guide.ratioH", 1, 8),
      row(RowKind::AutoColour, "settings.isoColor", "iso.guide.color"),
      number("settings.isoMinZoom", "iso.guide.minZoom", 1, 40),
      section("settings.isoSnapSection"),
      windowSwitch("menu.view.isoSnap", "isoSnap", "settings.isoSnapShowNote"),
      select("settings.isoSnapMode", "iso.snap.mode",
             {opt("auto", "settings.isoSnapModeAuto"), opt("fixed", "settings.isoSnapModeFixed")}),
      row(RowKind::Text, "settings.isoLinePattern", "iso.snap.pattern"),
      number("settings.isoSnapDegrees", "iso.snap.degrees", 1, 45),
      note("settings.isoSnapNote"),
  };
}

std::vector<SettingRow> colorRows() {
  return {select("settings.pickerMode", "picker.mode",
                 {lit("okhsl", "OKHSL"), lit("hsv", "HSV"), lit("rgb", "RGB")})};
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

// Built on the first call and kept until the program ends, so references to the list and its
// entries stay valid.
const std::vector<SettingsPageInfo>& settingsPages() {
  static const std::vector<SettingsPageInfo> pages = pageTable();
  return pages;
}

// The search result is dereferenced directly, which relies on pageTable having an entry for every
// SettingsPage value; a new value needs its entry there first.
const SettingsPageInfo& settingsPageInfo(SettingsPage page) {
  const auto& pages = settingsPages();
  return *std::find_if(pages.begin(), pages.end(), [page](const SettingsPageInfo& p) { return p.page == page; });
}

SettingsReset settingsReset(SettingsPage page) {
  SettingsReset reset;
  if (page == SettingsPage::Shortcuts) {
    // Each command gets a removal whether or not it has an override, so the patch does not depend
    // on the current keymap.
    for (const auto& command : keymapCommands()) reset.extras.push_back({keymapExtraKey(command), std::nullopt});
    return reset;
  }
  // A listed key that the schema does not know is skipped without a message, so a mistyped key in
  // the page table simply drops out of the reset.
  for (std::string_view key : settingsPageInfo(page).resetKeys)
    if (const SettingSpec* spec = findSetting(key)) reset.values.emplace_back(std::string(key), spec->defaultValue);
  return reset;
}

bool pageResets(SettingsPage page) {
  // The shortcuts page has an empty key list yet does reset something, hence the separate test for
  // it.
  return page == SettingsPage::Shortcuts || !settingsPageInfo(page).resetKeys.empty();
}

std::vector<SettingRow> settingsRows(SettingsPage page) {
  switch (page) {
    case SettingsPage::Display: return displayRows();
    case SettingsPage::Input: return inputRows();
    case SettingsPage::Iso: return isoRows();
    case SettingsPage::Colour: return colorRows();
    case SettingsPage::Shortcuts:
    case SettingsPage::Agent: break;
  }
  return {};
}

std::optional<int> numberFieldValue(std::string_view text, int min, int max) {
  // The clamp runs on doubles because converting a double outside int's range is undefined, so the
  // cast must see the bounded value. For 1 to 40, "2.5" gives 3, "1e12" gives 40, and empty text,
  // read as 0, gives 1.
  const double rounded = jsRound(numberFromText(text));
  // Infinity is refused here rather than clamped to max, and NaN must not reach the cast.
  if (!std::isfinite(rounded)) return std::nullopt;
  return static_cast<int>(std::clamp(rounded, static_cast<double>(min), static_cast<double>(max)));
}

std::optional<std::string> colorFieldValue(std::string_view text) {
  std::string value = jsTrim(text);
  // Folding only A to Z by hand keeps the result independent of the locale. It has to come before
  // the digit check, since isHex takes lower case only.
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  if (value.empty() || value.front() != '#') value.insert(value.begin(), '#');
  // The "#" is in place by now, so the subtraction cannot wrap: empty input has become "#" with 0
  // digits and is refused. " FF8800 " has become "#ff8800" with 6 and passes; "#fff" has 3 and
  // gives none, as short forms are not expanded.
  const std::size_t digits = value.size() - 1;
  if ((digits != 6 && digits != 8) || !std::all_of(value.begin() + 1, value.end(), isHex)) return std::nullopt;
  return value;
}

// Sections and rows follow the order of keymapGroups, so a command that is in no group gets no
// row.
std::vector<KeymapSection> keymapSections(const ResolvedKeymap& keymap) {
  const auto& labels = keymapCommandLabels();
  auto labelOf = [&labels](const std::string& command) {
    const std::string* key = labels.find(command);
    return key ? *key : command;
  };
  std::vector<KeymapSection> sections;
  for (const KeymapGroup& group : keymapGroups()) {
    KeymapSection out{group.labelKey, {}};
    for (std::string_view id : group.commands) {
      const std::string command(id);
      // KeymapRow is filled by position, so the order here must match its fields. conflictKey
      // starts empty and is set below only when another command conflicts.
      KeymapRow row{command, labelOf(command), isSpringToolCommand(command), std::nullopt,
                    keymapAliasesText(keymap.bindings, command, keymap.platform), keymap.display(command)};
      if (auto other = keymapConflict(keymap.bindings, command)) row.conflictKey = labelOf(*other);
      out.rows.push_back(std::move(row));
    }
    sections.push_back(std::move(out));
  }
  return sections;
}

// Only the mark for Return depends on the platform; the list is fixed and does not consult the
// keymap.
std::vector<ReservedKey> reservedKeys(KeyPlatform platform) {
  return {
      {platform == KeyPlatform::Mac ? "↩" : "Return", "settings.keymap.reservedEnter"},
      {"Esc", "settings.keymap.reservedEscape"},
      {"Space", "settings.keymap.reservedSpace"},
      {"← → ↑ ↓", "settings.keymap.reservedArrows"},
  };
}

}  // namespace dad
