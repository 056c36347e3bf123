#pragma once
// Exact pixel data of one frame for agents: one layer's pixels or the indexed
// composite, of the document or of one part, as palette indices or colour texts.
// Reading never changes the document.

#include <string>
#include <vector>

#include "editor/core/values/json.h"
#include "editor/core/model/document.h"

namespace dad {

// {ok: true, width, height, format, palette, pixels} or {ok: false, error}.
using ReadPixelsResult = Json;

// Parameters, all optional: clipId, layerId, frameId, format ("index" or any other
// value for colour texts). A null value counts as absent; a value that is not an
// object counts as no parameters.
ReadPixelsResult readPixels(const Document& doc, const Json& params);

// One text per palette index: "transparent" for index 0, else the colour text.
std::vector<std::string> paletteTexts(const Palette& palette);

}  // namespace dad
