#pragma once
// The palette panel's in-app clipboard of colours: one slot for the whole run, kept by
// the editing state, written by each copy and never saved.

#include <optional>
#include <string>
#include <vector>

namespace dad {

struct PaletteClipboard {
  std::vector<std::string> colors;               // colour texts
  std::vector<std::optional<std::string>> names;  // one per colour
  friend bool operator==(const PaletteClipboard&, const PaletteClipboard&) = default;
};

// Empty until the first copy.
using PaletteClipboardSlot = std::optional<PaletteClipboard>;

// Replaces what the slot held; the names are padded or cut to one per colour.
void setPaletteClipboard(PaletteClipboardSlot& slot, PaletteClipboard record);
// The last record stored, or nothing.
const PaletteClipboardSlot& getPaletteClipboard(const PaletteClipboardSlot& slot);

}  // namespace dad
