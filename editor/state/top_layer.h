#pragma once
// The layer a click on the canvas means: the topmost one that paints the pixel.

#include <optional>
#include <string>

#include "editor/core/model/document.h"

namespace dad {

// The id of the topmost image layer of the document's own list (not a frame's order)
// whose cel in the frame holds a colour at (x, y); hidden and locked layers, with
// their groups' flags counted, are passed over. Nothing off the canvas or when no
// layer paints there.
std::optional<std::string> topLayerAt(const Document& doc, const std::string& frameId, int x,
                                      int y);

}  // namespace dad
