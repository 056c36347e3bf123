#include "editor/formats/import/image_import.h"

#include "editor/formats/import/imported_document.h"

namespace dad {

ImportResult importImageFile(ImageBytes bytes, const ImageImportOptions& options) {
  if (!sniffImageFormat(bytes)) return importFailure("unsupportedFormat", "not a PNG, JPEG, GIF or WebP image");
  Result<RgbaImage> image = decodeImage(bytes, options.maxBytes);
  if (!image) return importFailure("parseFailed", image.error());
  ImportNode layer;
  layer.name = options.layerName;
  layer.rgba = std::make_shared<const Pixels>(std::move(image->rgba));
  return buildImportedDocument(image->width, image->height, {layer}, {.quantize = options.quantize});
}

}  // namespace dad
