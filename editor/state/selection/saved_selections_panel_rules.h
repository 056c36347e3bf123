#pragma once
// What the saved selections tab of the dock shows and what a click on a row means,
// without Qt: one row per saved selection, stale once the canvas size changed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

struct SavedSelectionRow {
  std::string id;
  std::string name;
  bool stale = false;        // saved at another canvas size: it cannot be loaded
  std::string_view titleKey;  // the row's tooltip
};

std::vector<SavedSelectionRow> savedSelectionRows(const Document& doc);

// The tab is there while selections are saved or one is active.
bool savedSelectionsTabPresent(const Document& doc, bool selectionActive);

// The load mode of a click: Shift and Alt intersect, Shift adds, Alt subtracts.
std::string_view loadModeForClick(bool shift, bool alt);

// The name a rename ends with: the trimmed text, or nothing when it is blank.
std::optional<std::string> renamedName(const std::string& typed);

// The thumbnail's scale for a mask of w × h cells in a box of `box` pixels; a stale
// mask is drawn as one cell.
double thumbScale(int w, int h, int box);

}  // namespace dad
