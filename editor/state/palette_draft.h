#pragma once
// A live colour drag's draft. It is laid over a copy of the palette the views show, so
// the document itself changes only when the drag commits its op.

#include <functional>
#include <memory>
#include <optional>

#include "editor/core/model/document.h"

namespace dad {

// Edits the copy it is given; an empty one is no draft.
using PaletteDraft = std::function<void(Palette&)>;

// The document with the draft laid over a copy of its palette; nothing without a draft.
inline std::optional<Document> withPaletteDraft(const Document& doc, const PaletteDraft& draft) {
  if (!draft || !doc.palette) return std::nullopt;
  Document shown = doc;
  shown.palette = std::make_shared<Palette>(*doc.palette);
  draft(*shown.palette);
  return shown;
}

}  // namespace dad
