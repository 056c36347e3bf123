#pragma once
// A part seen as a document, parts made from whole documents, and a fingerprint of
// everything inside the parts.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

// The part's size, layers, frames and cels with the document's palette (the same
// object), deformers, ramps and parts; nothing else. Null for an unknown id.
std::optional<Document> clipView(const Document& doc, const std::string& clipId);

struct ClipFromDocument {
  ClipP clip;
  std::vector<ClipP> dependencies;
};

// The document as a part named `name`, with every part it reaches under a fresh id and
// every placement pointing at the fresh ids. Frames and cels are shared with the source.
ClipFromDocument makeClipFromDocument(const Document& doc, const std::string& name);

// "" without parts; otherwise a 32-bit FNV-1a hash of the parts' contents in base 36.
std::string clipsFingerprint(const Document& doc);

// A placement as the fingerprints write it.
std::string placementText(const Placement& p);

}  // namespace dad
