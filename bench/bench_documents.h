#pragma once
// The documents the benchmarks share. The maximal one: 200x200, 64 layers, 64 frames, a cel on
// every layer and frame. `linkEveryOtherLayer` makes every other layer's cels one
// linked image across its frames, as a file holds them.

#include <string>

#include "editor/core/document.h"

namespace dad::bench {

inline Document maximalDocument(bool linkEveryOtherLayer = false) {
  Document doc = createDocument(200, 200);
  doc.cels.clear();
  doc.layers.clear();
  doc.frames.clear();
  for (int f = 0; f < 64; ++f) {
    auto frame = std::make_shared<Frame>();
    frame->id = newId("frame");
    doc.frames.push_back(frame);
  }
  for (int l = 0; l < 64; ++l) {
    auto layer = std::make_shared<Layer>();
    layer->id = newId("layer");
    layer->name = "Layer " + std::to_string(l + 1);
    doc.layers.push_back(layer);
    const bool linked = linkEveryOtherLayer && l % 2 == 0;
    PixelsPtr shared = newPixels(200, 200);
    for (std::size_t f = 0; f < doc.frames.size(); ++f) {
      PixelsPtr px = linked ? shared : newPixels(200, 200);
      if (linkEveryOtherLayer) {
        for (std::size_t i = 0; i < px->size(); i += 7) (*px)[i] = static_cast<std::uint8_t>((i + l + f) % 16);
      } else {
        (*px)[static_cast<std::size_t>(l)] = static_cast<std::uint8_t>(l + 1);
      }
      CelP cel = newCel(layer->id, doc.frames[f]->id, px);
      if (linked && f > 0) cel->imageId = getCel(doc, layer->id, doc.frames[0]->id)->imageId;
      doc.cels.set(celKey(layer->id, doc.frames[f]->id), cel);
    }
  }
  return doc;
}

// One layer, 64 frames of 200x200: a striped disc moving across, 15 colours.
inline Document animatedDocument() {
  Document doc = createDocument(200, 200);
  doc.frames.clear();
  doc.cels = CelMap();
  for (int i = 1; i < 16; ++i) doc.palette->colors.push_back(0x10203000u * static_cast<unsigned>(i) | 0xff);
  auto layer = std::make_shared<Layer>();
  layer->id = "layer-1";
  doc.layers = {layer};
  for (int f = 0; f < 64; ++f) {
    auto frame = std::make_shared<Frame>();
    frame->id = newId("frame");
    doc.frames.push_back(frame);
    PixelsPtr px = newPixels(200, 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if ((x - 100 - f) * (x - 100 - f) + (y - 100) * (y - 100) < 2500)
          (*px)[static_cast<std::size_t>(y * 200 + x)] = static_cast<std::uint8_t>(1 + (x / 8 + y / 8 + f) % 15);
    doc.cels.set(celKey(layer->id, frame->id), newCel(layer->id, frame->id, px));
  }
  return doc;
}

}  // namespace dad::bench
