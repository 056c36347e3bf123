/*
 * Turns a picture into a document with a single layer, from file bytes or from pixels already
 * decoded. Both ways put the RGBA in one ImportNode and leave palette, colour reduction and
 * indexing to buildImportedDocument. File bytes are sniffed and decoded first, and a step that
 * fails returns its error at once.
 */
#include "editor/formats/import/image_import.h"

#include "editor/formats/import/imported_document.h"

namespace dad {

ImportResult importImageFile(ImageBytes bytes, const ImageImportOptions& options) {
  // decodeImage would refuse such a file too, but then it would be reported as parseFailed, like a
  // damaged picture.
  if (!sniffImageFormat(bytes)) return importFailure("unsupportedFormat", "not a PNG, JPEG, GIF or WebP image");
  Result<RgbaImage> image = decodeImage(bytes, options.maxBytes);
  if (!image) return importFailure("parseFailed", image.error());
  ImportNode layer;
  layer.name = options.layerName;
  layer.rgba = std::make_shared<const Pixels>(std::move(image->rgba));
  return buildImportedDocument(image->width, image->height, {layer}, {.quantize = options.quantize});
}

ImportResult importRgbaPicture(std::span<const std::uint8_t> rgba, int width, int height,
                               const std::string& layerName) {
  if (width < 1 || height < 1 || rgba.size() != pixelCount(width, height) * 4)
    return importFailure("parseFailed", "the picture holds no pixels of its size");
  ImportNode layer;
  layer.name = layerName;
  layer.rgba = std::make_shared<const Pixels>(rgba.begin(), rgba.end());
  // Asking for the limit itself makes a picture of 300 colours get reduced instead of failing with
  // tooManyColors.
  return buildImportedDocument(width, height, {layer}, {.quantize = kMaxImportColors});
}

}  // namespace dad
