#pragma once
// Documents the benchmarks time and the tests pin: built in code, so neither needs
// files. The maximal one: 200x200, 64 layers, 64 frames, a cel on every layer and
// frame; `linkEveryOtherLayer` makes every other layer's cels one linked image across
// its frames, as a file holds them.

#include <string>

#include "editor/core/model/document.h"

namespace dad::samples {

inline Document maximalDocument(bool linkEveryOtherLayer = false, int side = 200) {
  Document doc = createDocument(side, side);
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
    PixelsPtr shared = newPixels(side, side);
    for (std::size_t f = 0; f < doc.frames.size(); ++f) {
      PixelsPtr px = linked ? shared : newPixels(side, side);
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

// One 200x200 frame with 64 visible layers: eight groups of seven 50x50 squares, every
// eighth layer clipped, every sixteenth outlined, a quarter of the colours half
// transparent.
inline Document busyCompositeDocument() {
  Document doc = createDocument(200, 200);
  doc.layers.clear();
  doc.cels.clear();
  doc.palette->colors = {0};
  for (int i = 1; i < 32; ++i)
    doc.palette->colors.push_back((static_cast<std::uint32_t>(i * 8) << 24) |
                                  (static_cast<std::uint32_t>(255 - i * 8) << 16) | (i % 4 == 0 ? 0x80u : 0xffu));
  const std::string& frameId = doc.frames[0]->id;
  std::string group;
  for (int l = 0; l < 64; ++l) {
    auto layer = std::make_shared<Layer>();
    layer->id = "layer-" + std::to_string(l);
    layer->name = layer->id;
    if (l % 8 == 0) {
      layer->kind = LayerKind::Group;
      group = layer->id;
      doc.layers.push_back(layer);
      continue;
    }
    layer->parentId = group;
    if (l % 8 == 3) layer->clipped = true;
    if (l % 16 == 5) layer->outline = LayerOutline{1, 1, "square", "outside"};
    doc.layers.push_back(layer);
    auto px = newPixels(200, 200);
    int x0 = (l * 37) % 150, y0 = (l * 53) % 150;
    for (int y = y0; y < y0 + 50; ++y)
      for (int x = x0; x < x0 + 50; ++x) (*px)[static_cast<std::size_t>(y * 200 + x)] = static_cast<std::uint8_t>(1 + l % 31);
    doc.cels.set(celKey(layer->id, frameId), newCel(layer->id, frameId, px));
  }
  return doc;
}

// `depth` groups, each inside the one before, over a layer "base" that covers the left
// half with colour 3. The outermost group, "group-0", is clipped to the base; the
// innermost one is outlined (colour 2, one pixel, horizontal, outside) and holds
// "deep", colour 1 in columns 2 to 5.
inline Document nestedGroupsDocument(int depth, int width = 16, int height = 4) {
  Document doc = createDocument(width, height);
  doc.layers.clear();
  doc.cels.clear();
  doc.palette->colors = {0, 0xff0000ff, 0x00ff00ff, 0x0000ffff};
  const std::string& frameId = doc.frames[0]->id;
  auto add = [&](std::string id, LayerKind kind, std::optional<std::string> parent) {
    auto layer = std::make_shared<Layer>();
    layer->id = std::move(id);
    layer->name = layer->id;
    layer->kind = kind;
    layer->parentId = std::move(parent);
    doc.layers.push_back(layer);
    return layer;
  };
  auto paint = [&](const std::string& id, int x0, int x1, std::uint8_t value) {
    auto px = newPixels(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = x0; x < std::min(x1, width); ++x) (*px)[static_cast<std::size_t>(y * width + x)] = value;
    doc.cels.set(celKey(id, frameId), newCel(id, frameId, px));
  };
  add("base", LayerKind::Image, std::nullopt);
  paint("base", 0, width / 2, 3);
  std::optional<std::string> parent;
  for (int i = 0; i < depth; ++i) {
    auto group = add("group-" + std::to_string(i), LayerKind::Group, parent);
    group->clipped = i == 0;
    if (i == depth - 1) group->outline = LayerOutline{2, 1, "horizontal", "outside"};
    parent = group->id;
  }
  add("deep", LayerKind::Image, parent);
  paint("deep", 2, 6, 1);
  return doc;
}

}  // namespace dad::samples
