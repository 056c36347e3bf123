#pragma once
// A picture file as a new one-layer document: decoded, then its colours made the
// palette (reduced when asked, or when there are too many).

#include <optional>
#include <string>

#include "editor/formats/import/image_decode.h"
#include "editor/formats/import/import_result.h"

namespace dad {

struct ImageImportOptions {
  std::optional<int> quantize = std::nullopt;  // wanted colour count
  std::string layerName = "Layer 1";
  std::size_t maxBytes = kMaxImportImageBytes;
};

// Fails with "unsupportedFormat" for a file that is no image of the four kinds,
// "parseFailed" with the decoder's text, or "tooManyColors".
ImportResult importImageFile(ImageBytes bytes, const ImageImportOptions& options = {});

// Decoded pixels (width x height x 4 bytes) as a one-layer document whose palette is
// the picture's colours, reduced to 255 when there are more.
ImportResult importRgbaPicture(std::span<const std::uint8_t> rgba, int width, int height,
                               const std::string& layerName = "Layer 1");

}  // namespace dad
