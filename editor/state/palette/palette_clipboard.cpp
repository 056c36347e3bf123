/*
 * Works on a slot the caller owns and passes in, so these functions hold no state themselves.
 */
#include "editor/state/palette/palette_clipboard.h"

#include <utility>

namespace dad {

void setPaletteClipboard(PaletteClipboardSlot& slot, PaletteClipboard record) {
  record.names.resize(record.colors.size());
  slot = std::move(record);
}

const PaletteClipboardSlot& getPaletteClipboard(const PaletteClipboardSlot& slot) { return slot; }

}  // namespace dad
