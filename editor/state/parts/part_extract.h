#pragma once
// Taking a part out of a document as a document of its own, for saving as a file.

#include <optional>
#include <string>

#include "editor/core/model/document.h"

namespace dad {

// The part seen as a document (clipView) with only the parts its layers reach, in the
// document's order, copied so that nothing is shared with the document it came from;
// nothing for an unknown part.
std::optional<Document> extractPart(const Document& doc, const std::string& clipId);

}  // namespace dad
