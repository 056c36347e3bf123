/*
 * Builds the right-click menus as plain row lists from a snapshot of the panel's state, so nothing
 * here runs an action or changes the palette. The swatch menu is assembled top to bottom: rows for
 * the one colour, copy and paste, sorting, then deletion, with separators between the groups.
 * Small helpers fill in each kind of row, and the conditions in between decide which rows appear.
 */
#include "editor/state/palette/palette_menus.h"

#include <cctype>

namespace dad {
namespace {

// Seven characters hold "#rrggbb", so an alpha suffix is cut: "#ff8800cc" shows as "#FF8800".
std::string shownHex(const std::string& color) {
  std::string text = color.substr(0, 7);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Ignores letter case but not length, so "#ff0000" and "#ff0000ff" count as different colours.
bool sameColor(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

SwatchMenuRow entry(std::string key, SwatchAction action, std::vector<std::string> args = {}) {
  SwatchMenuRow row;
  row.key = std::move(key);
  row.action = action;
  row.args = std::move(args);
  return row;
}

SwatchMenuRow swatchSeparator() {
  SwatchMenuRow row;
  row.kind = SwatchMenuRow::Kind::Separator;
  return row;
}

SwatchMenuRow caption(std::string key, std::vector<std::string> args) {
  SwatchMenuRow row;
  row.kind = SwatchMenuRow::Kind::Caption;
  row.key = std::move(key);
  row.args = std::move(args);
  return row;
}

}  // namespace

std::vector<SwatchMenuRow> swatchMenuRows(const SwatchMenuInput& in) {
  const std::string n = std::to_string(in.selectionSize);
  // The group rows need the clicked swatch to be in the selection. With three others selected and
  // this one outside, the menu offers the single copy and no group delete.
  const bool inMany = in.selected && in.selectionSize >= 2;
  std::vector<SwatchMenuRow> rows;
  rows.push_back(caption("palette.swatchMenuLabel", {shownHex(in.color), std::to_string(in.index)}));
  rows.push_back(entry("palette.useAsCurrent", SwatchAction::SetCurrent));
  rows.push_back(entry("palette.selectPixels", SwatchAction::SelectPixels));
  SwatchMenuRow highlight = entry("palette.highlightUsage", SwatchAction::Highlight);
  // Set even when false: an unset value marks a row that has no check state at all.
  highlight.checked = in.highlightOn;
  rows.push_back(highlight);
  rows.push_back(entry("palette.editColorMenu", SwatchAction::EditColor));
  if (in.slotColor != "transparent" && !sameColor(in.slotColor, in.color))
    rows.push_back(entry("palette.replaceWithCurrent", SwatchAction::Replace));
  if (in.variantActive && in.overridden)
    rows.push_back(entry("palette.variantResetSlot", SwatchAction::BackToBase, {shownHex(in.baseColor)}));
  rows.push_back(entry("palette.nameColor", SwatchAction::Name));
  if (in.placed) rows.push_back(entry("palette.toTray", SwatchAction::Unplace));
  // Counts the selection whether or not the clicked swatch is in it. Below two, a disabled row
  // with no action takes the place of the command.
  if (in.selectionSize >= 2) {
    rows.push_back(entry("palette.genRampShort", SwatchAction::GenerateInBetweens));
  } else {
    SwatchMenuRow need = entry("palette.genRampNeed2", SwatchAction::None);
    need.disabled = true;
    rows.push_back(need);
  }
  rows.push_back(swatchSeparator());
  rows.push_back(inMany ? entry("palette.copySelected", SwatchAction::Copy, {n})
                        : entry("palette.copyColor", SwatchAction::Copy));
  if (in.clipboardCount > 0)
    rows.push_back(entry("palette.pasteColors", SwatchAction::Paste, {std::to_string(in.clipboardCount)}));
  // Counts placed colours, not the whole selection: five selected with three on the grid give a
  // caption of 3, and with only one on the grid the sort group is left out.
  if (in.selected && in.placedSelected >= 2) {
    rows.push_back(swatchSeparator());
    rows.push_back(caption("palette.sortLabel", {std::to_string(in.placedSelected)}));
    rows.push_back(entry("palette.sortHue", SwatchAction::SortHue));
    rows.push_back(entry("palette.sortSaturation", SwatchAction::SortSaturation));
    rows.push_back(entry("palette.sortLightness", SwatchAction::SortLightness));
    rows.push_back(entry("palette.sortAlpha", SwatchAction::SortAlpha));
    rows.push_back(entry("palette.sortReverse", SwatchAction::SortReverse));
  }
  rows.push_back(swatchSeparator());
  if (inMany) {
    SwatchMenuRow many = entry("palette.deleteSelected", SwatchAction::DeleteSelected, {n});
    many.danger = true;
    rows.push_back(many);
  }
  SwatchMenuRow one = entry("common.delete", SwatchAction::Delete);
  one.danger = true;
  rows.push_back(one);
  return rows;
}

std::vector<SwatchMenuRow> emptyCellMenuRows(std::optional<std::string> currentColor, int clipboardCount) {
  std::vector<SwatchMenuRow> rows;
  if (currentColor) rows.push_back(entry("palette.placeCurrentHere", SwatchAction::PlaceCurrent, {shownHex(*currentColor)}));
  if (clipboardCount > 0) rows.push_back(entry("palette.pasteColors", SwatchAction::Paste, {std::to_string(clipboardCount)}));
  return rows;
}

}  // namespace dad
