/*
 * Builds the heap-held Editor that a tab owns, or the Document a new tab starts from. The image
 * and settings paths both begin with createDocument and then replace what it made: the palette,
 * and for an image the pixels of the first cel. Settings come through a callback that may be
 * empty, so a value that is absent or of the wrong kind falls back to a default.
 */
#include "editor/state/files/editor_factories.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "editor/core/colour/builtin_palettes.h"
#include "editor/formats/document/document_file.h"
#include "editor/ops/document_ops.h"

namespace dad {

namespace {

constexpr int kDefaultNewSide = 32;
constexpr int kMaxNewSide = kMaxCanvasSide;

// The schema keeps the side within 1..200; a source that does not gets the default.
int newSide(const SettingsSource& settings, std::string_view key) {
  const Json value = settings ? settings(key) : Json();
  if (!value.is_number_integer()) return kDefaultNewSide;
  // Read as long long so the range is tested before narrowing to int: 0 and kMaxNewSide + 1 both
  // give 32.
  const auto side = value.get<long long>();
  return side >= 1 && side <= kMaxNewSide ? static_cast<int>(side) : kDefaultNewSide;
}

// The first cel of a document made by createDocument.
Pixels& firstCel(Document& doc) {
  return *getCel(doc, doc.layers.front()->id, doc.frames.front()->id)->pixels;
}

}  // namespace

std::unique_ptr<Editor> editorFromDocument(Document doc) {
  return std::make_unique<Editor>(std::move(doc));
}

std::unique_ptr<Editor> editorFromIndexedImage(const Pixels& indices, int width, int height,
                                               const Palette& palette) {
  const std::size_t count = pixelCount(width, height);
  if (count == 0) return nullptr;
  Document doc = createDocument(width, height);
  doc.palette = std::make_shared<Palette>(clonePalette(palette));
  Pixels& cel = firstCel(doc);
  // Copies the smaller count: on a 4 x 4 canvas, 20 indices are cut to 16, while 10 fill the first
  // 10 pixels.
  std::copy_n(indices.begin(), std::min(count, indices.size()), cel.begin());
  return std::make_unique<Editor>(std::move(doc));
}

Document newDocumentFromSettings(const SettingsSource& settings) {
  Document doc = createDocument(newSide(settings, "doc.newWidth"), newSide(settings, "doc.newHeight"));
  const Json palette = settings ? settings("doc.newPalette") : Json();
  *doc.palette = newDocumentPalette(palette.is_string() ? palette.get<std::string>() : "none");
  return doc;
}

}  // namespace dad
