#pragma once
// The ways a tab's Editor comes to be: from a parsed document file, a document, an
// indexed image, or a new document as the settings describe it.
// An Editor cannot move, so each answers one on the heap, for a tab to own.

#include <memory>

#include "editor/core/colour/palette.h"
#include "editor/core/model/editor.h"
#include "editor/core/values/json.h"
#include "editor/state/settings_source.h"

namespace dad {

std::unique_ptr<Editor> editorFromDocument(Document doc);
// The indices fill the first cel (cut or padded with 0 to the canvas); the palette is
// copied. Null for a size that is no canvas.
std::unique_ptr<Editor> editorFromIndexedImage(const Pixels& indices, int width, int height,
                                               const Palette& palette);

// The document a new tab starts with: doc.newWidth x doc.newHeight, and the colours of
// the built-in palette doc.newPalette names, read now.
Document newDocumentFromSettings(const SettingsSource& settings);

}  // namespace dad
