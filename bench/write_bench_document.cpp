// Writes the animated benchmark document with a sprite-sheet and a GIF recipe, for the
// scripts that time the whole batch process against other tools; given a seed, one of
// the many small documents of a batch over many files instead (4 layers, 32 frames of
// 64x64, each pixel one of 16 colours).
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/bench_documents.h"
#include "editor/formats/document/document_file.h"

namespace {

dad::ExportRecipe recipe(const char* name, const char* kind) {
  dad::ExportRecipe r;
  r.name = name;
  r.kind = kind;
  return r;
}

dad::Document smallNoisyDocument(std::uint32_t seed) {
  dad::Document doc = dad::createDocument(64, 64);
  doc.frames.clear();
  doc.layers.clear();
  doc.cels = dad::CelMap();
  for (int i = 1; i < 16; ++i) doc.palette->colors.push_back(0x10203000u * static_cast<unsigned>(i) | 0xff);
  for (int f = 0; f < 32; ++f) {
    auto frame = std::make_shared<dad::Frame>();
    frame->id = dad::newId("frame");
    doc.frames.push_back(frame);
  }
  std::uint32_t state = seed * 2654435761u + 1;
  for (int l = 0; l < 4; ++l) {
    auto layer = std::make_shared<dad::Layer>();
    layer->id = dad::newId("layer");
    layer->name = "Layer " + std::to_string(l + 1);
    doc.layers.push_back(layer);
    for (const auto& frame : doc.frames) {
      dad::PixelsPtr px = dad::newPixels(64, 64);
      for (std::uint8_t& p : *px) {
        state = state * 1664525u + 1013904223u;
        p = static_cast<std::uint8_t>(state >> 28);
      }
      doc.cels.set(dad::celKey(layer->id, frame->id), dad::newCel(layer->id, frame->id, px));
    }
  }
  return doc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: dad_bench_document OUT.quv [SEED]\n";
    return 2;
  }
  dad::Document doc = argc == 3 ? smallNoisyDocument(static_cast<std::uint32_t>(std::stoul(argv[2])))
                                : dad::bench::animatedDocument();
  if (argc == 2) doc.exports = std::vector{recipe("sheet", "spritesheet"), recipe("gif", "gif")};
  std::ofstream out(argv[1], std::ios::binary);
  out << dad::documentFileText(doc);
  return out ? 0 : 1;
}
