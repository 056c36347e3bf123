/*
 * Derives what the saved selections tab shows, and what a click or a rename means, from its
 * arguments alone; the functions share no state and leave the document unchanged.
 */
#include "editor/state/selection/saved_selections_panel_rules.h"

#include <algorithm>

namespace dad {

std::vector<SavedSelectionRow> savedSelectionRows(const Document& doc) {
  std::vector<SavedSelectionRow> rows;
  const std::size_t area = pixelCount(doc.width, doc.height);
  for (const SavedSelection& saved : doc.selections) {
    const bool stale = saved.mask.size() != area;
    rows.push_back({saved.id, saved.name, stale, stale ? "sel.stale" : "sel.load"});
  }
  return rows;
}

bool savedSelectionsTabPresent(const Document& doc, bool selectionActive) {
  return selectionActive || !doc.selections.empty();
}

std::string_view loadModeForClick(bool shift, bool alt) {
  // The pair is tested first, or Shift alone would catch it.
  if (shift && alt) return "intersect";
  if (shift) return "add";
  if (alt) return "subtract";
  return "new";
}

std::optional<std::string> renamedName(const std::string& typed) {
  const char* space = " \t\n\r\f\v";
  const auto first = typed.find_first_not_of(space);
  if (first == std::string::npos) return std::nullopt;
  // For "  ab " the first kept character is at 2 and the last at 3, so the length is 2.
  return typed.substr(first, typed.find_last_not_of(space) - first + 1);
}

double thumbScale(int w, int h, int box) {
  if (w <= 0 || h <= 0) return box;
  // The smaller ratio keeps the whole mask inside: 64 × 32 in a box of 32 gives 0.5.
  return std::min(static_cast<double>(box) / w, static_cast<double>(box) / h);
}

}  // namespace dad
