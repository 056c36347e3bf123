/*
 * Derives what the slice list and its geometry fields display from the document, with no state of
 * its own. Titles are returned as keys, not as display text.
 */
#include "editor/state/selection/slices_panel_rules.h"

#include <algorithm>

namespace dad {

bool sliceOffCanvas(const Slice& slice, int width, int height) {
  // Far edges are exclusive: x -4 with w 4 covers -4 to -1 and is off, while w 5 reaches column 0.
  // A rectangle without area counts as off wherever it lies.
  return slice.w <= 0 || slice.h <= 0 || slice.x >= width || slice.y >= height || slice.x + slice.w <= 0 ||
         slice.y + slice.h <= 0;
}

std::vector<SliceRow> sliceRows(const Document& doc) {
  std::vector<SliceRow> rows;
  for (const Slice& slice : doc.slices) {
    const bool off = sliceOffCanvas(slice, doc.width, doc.height);
    // The last two keys are opposites: the first tells the flag's present state, the second the
    // state a flip leads to.
    rows.push_back({slice.id, slice.name, slice.exported, off, off ? "slice.offCanvas" : "slice.renameHint",
                    slice.exported ? "slice.flagOn" : "slice.flagOff",
                    slice.exported ? "slice.flagOff" : "slice.flagOn"});
  }
  return rows;
}

bool anySliceExported(const Document& doc) {
  return std::any_of(doc.slices.begin(), doc.slices.end(), [](const Slice& s) { return s.exported; });
}

std::string_view sliceOverlayTitle(bool shown) { return shown ? "slice.overlayHide" : "slice.overlayShow"; }

std::string_view sliceFieldKey(SliceField field) {
  switch (field) {
    case SliceField::X: return "x";
    case SliceField::Y: return "y";
    case SliceField::W: return "w";
    case SliceField::H: return "h";
  }
  return "x";
}

int sliceFieldOf(const Slice& slice, SliceField field) {
  switch (field) {
    case SliceField::X: return slice.x;
    case SliceField::Y: return slice.y;
    case SliceField::W: return slice.w;
    case SliceField::H: return slice.h;
  }
  return 0;
}

// Positions may go negative, so a slice can start left of or above the canvas.
int sliceFieldMinimum(SliceField field) {
  return field == SliceField::W || field == SliceField::H ? 1 : -kSliceCoordinateLimit;
}

}  // namespace dad
