// Readers of the two older file generations: version 3 (palette, frames, flat layers,
// one base64 image per cel) and unversioned files (rows of colour texts).

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/values/js_value.h"
#include "editor/core/colour/palette.h"
#include "editor/formats/document/document_readers.h"

namespace dad {

using namespace file_values;

namespace {

// Takes the colour list alone from the file. Names, grid size, positions and variants stay as
// emptyPalette gives them, and the colours are replaced as a whole so that palette indexes in the
// old images still match.
Palette readPaletteV3(const J& file) {
  Palette palette = emptyPalette();
  palette.colors = file_reading::readPaletteColors(file);
  return palette;
}

// Builds a layer from the fields read here; kind, parent and outline keep the defaults of a new
// Layer. A layer without a usable id gets a fresh one, which does no harm to its cels, because
// version 3 cels name layers by position.
LayerP flatLayer(const J& entry) {
  auto layer = std::make_shared<Layer>();
  const J* id = member(entry, "id");
  layer->id = isNonEmptyText(id) ? id->get<std::string>() : newId("layer");
  layer->name = textAsItStands(member(entry, "name"));
  layer->visible = jsTruthy(member(entry, "visible"));
  layer->opacity = finiteNumber(member(entry, "opacity")).value_or(1);
  return layer;
}

}  // namespace

// The steps depend on each other: the canvas size gives the image length, and frames and layers
// must be in the document before a cel can turn its positions into ids.
Document readDocumentV3(const J& file) {
  DecodeBudget budget(kMaxDecodedBytes);
  Document doc;
  doc.width = canvasSide(member(file, "width"), "width");
  doc.height = canvasSide(member(file, "height"), "height");
  doc.palette = std::make_shared<Palette>(readPaletteV3(file));
  // The three lists are dereferenced below without a null check, so this reader relies on
  // listMember not answering null when its first flag is set.
  const J* frames = listMember(file, "frames", true, true);
  const J* layers = listMember(file, "layers", true, true);
  const J* cels = listMember(file, "cels", true, true);

  for (const J& entry : *frames) {
    auto frame = std::make_shared<Frame>();
    frame->id = newId("frame");
    frame->durationMs = finiteNumber(member(entry, "durationMs")).value_or(100);
    doc.frames.push_back(std::move(frame));
  }
  // A document needs at least one frame. With an empty list the default frame takes position 0, so
  // cels that name frame 0 are still kept.
  if (doc.frames.empty()) doc.frames = file_reading::readFrames(nullptr);
  for (const J& entry : *layers) doc.layers.push_back(flatLayer(entry));

  const std::size_t length = pixelCount(doc.width, doc.height);
  for (std::size_t i = 0; i < cels->size(); ++i) {
    const J& entry = (*cels)[i];
    auto l = position(member(entry, "layer"), doc.layers.size());
    auto f = position(member(entry, "frame"), doc.frames.size());
    // Skipping before the decoding means that a cel without a place neither uses the budget nor
    // fails the read over its image.
    if (!l || !f) continue;
    auto pixels = std::make_shared<Pixels>(decodeImageOrFail(member(entry, "data"), length, budget, i));
    CelP cel = newCel(doc.layers[*l]->id, doc.frames[*f]->id, std::move(pixels));
    doc.cels.set(celKey(cel->layerId, cel->frameId), cel);
  }
  file_reading::readDeformers(file, doc);
  file_reading::readMeta(file, doc);
  return doc;
}

// These files have no palette and no frames. The palette starts as emptyPalette and grows as
// pixelRowsToCel meets new colours, so the order of layers and pixels decides the indexes.
Document readDocumentLegacy(const J& file) {
  Document doc;
  doc.width = canvasSide(member(file, "width"), "width");
  doc.height = canvasSide(member(file, "height"), "height");
  doc.palette = std::make_shared<Palette>(emptyPalette());
  doc.frames = file_reading::readFrames(nullptr);
  // A reference into the first frame. It stays valid because doc.frames is not changed after this
  // point.
  const std::string& frameId = doc.frames.front()->id;
  DecodeBudget budget(kMaxDecodedBytes);

  const J* layers = member(file, "layers");
  // An empty list counts as no layers, and the top-level pixels then become the single layer.
  const bool ownLayers = layers && layers->is_array() && !layers->empty();
  auto addLayer = [&](std::string name, bool visible, const J* rows) {
    // The budget is charged before the pixels are allocated, so a file with a long layer list
    // cannot claim the memory first.
    budget.take(pixelCount(doc.width, doc.height));
    auto layer = std::make_shared<Layer>();
    layer->id = newId("layer");
    layer->name = std::move(name);
    layer->visible = visible;
    // The palette is passed by reference, so a colour added for one layer is found again by the
    // next one.
    CelP cel = pixelRowsToCel(*doc.palette, rows, doc.width, doc.height, layer->id, frameId);
    doc.cels.set(celKey(cel->layerId, cel->frameId), cel);
    doc.layers.push_back(std::move(layer));
  };
  if (ownLayers) {
    for (std::size_t i = 0; i < layers->size(); ++i) {
      const J& entry = (*layers)[i];
      const J* rows = member(entry, "pixels");
      if (!rows) throw ReadFailure("layer " + std::to_string(i) + " has no pixels");
      addLayer(textAsItStands(member(entry, "name")), jsTruthy(member(entry, "visible")), rows);
    }
  } else {
    addLayer("Layer 1", true, member(file, "pixels"));
  }
  return doc;
}

// Colours beyond what the palette can take snap to the nearest one it has, so every
// pixel stays a valid index.
CelP pixelRowsToCel(Palette& palette, const J* rows, int width, int height, const std::string& layerId,
                    const std::string& frameId) {
  PixelsPtr pixels = newPixels(width, height);
  for (int y = 0; y < height; ++y) {
    const J* row = element(rows, static_cast<std::size_t>(y));
    if (!row || !row->is_array()) continue;
    // Both bounds count: a row of 20 entries on a canvas 16 wide gives its first 16, and a row of
    // 10 leaves the last 6 pixels as newPixels set them.
    for (int x = 0; x < width && static_cast<std::size_t>(x) < row->size(); ++x) {
      const J& entry = (*row)[static_cast<std::size_t>(x)];
      if (!entry.is_string()) continue;
      const std::string& text = entry.get_ref<const std::string&>();
      if (text.empty() || text == "transparent") continue;
      Color color = parseColor(text);
      // The low byte is the alpha. Colours with no alpha are left out here so that they do not use
      // up palette entries.
      if ((color & 0xff) == 0) continue;
      int index = findOrAddPaletteColor(palette, color);
      if (index < 0) index = nearestPaletteIndex(palette, color);
      (*pixels)[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(index);
    }
  }
  return newCel(layerId, frameId, std::move(pixels));
}

}  // namespace dad
