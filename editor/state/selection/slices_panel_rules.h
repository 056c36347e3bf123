#pragma once
// What the slices tab of the dock shows, without Qt: one row per slice with its export
// flag and whether it lies wholly off the canvas, and what the geometry fields accept.

#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

struct SliceRow {
  std::string id;
  std::string name;
  bool exported = true;
  bool offCanvas = false;      // nothing of it to export
  std::string_view nameTitle;  // the name's tooltip key
  std::string_view flagTitle;  // the flag button's key: what it is now
  std::string_view flipTitle;  // the menu entry that flips the flag
  friend bool operator==(const SliceRow&, const SliceRow&) = default;
};

std::vector<SliceRow> sliceRows(const Document& doc);

// True when no cell of the rectangle lies on a w × h canvas.
bool sliceOffCanvas(const Slice& slice, int width, int height);

// "Export all…" needs a slice marked for export.
bool anySliceExported(const Document& doc);

// The overlay switch's tooltip key for the setting's value.
std::string_view sliceOverlayTitle(bool shown);

// The spin fields' reach either way; far beyond any canvas.
inline constexpr int kSliceCoordinateLimit = 1 << 20;

enum class SliceField { X, Y, W, H };
inline constexpr SliceField kSliceFields[] = {SliceField::X, SliceField::Y, SliceField::W, SliceField::H};

// The slice's field a geometry field changes ("x", "y", "w", "h"), its value on the
// slice, and the least it takes: w and h are at least 1.
std::string_view sliceFieldKey(SliceField field);
int sliceFieldOf(const Slice& slice, SliceField field);
int sliceFieldMinimum(SliceField field);
inline constexpr int sliceFieldMaximum() { return kSliceCoordinateLimit; }

}  // namespace dad
