// Writes one file of every export kind for a small animated document into a folder, so
// that outside readers can check them (tests/interop/check.sh).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "editor/core/colour/color.h"
#include "editor/core/model/document.h"
#include "editor/core/values/json_text.h"
#include "editor/formats/aseprite/ase_writer.h"
#include "editor/formats/export/autotile_sheet.h"
#include "editor/formats/export/gif_writer.h"
#include "editor/formats/export/png_codec.h"
#include "editor/formats/psd/psd_writer.h"
#include "editor/formats/export/sprite_sheet.h"
#include "editor/formats/export/tileset_files.h"

namespace {

using namespace dad;

// Takes the size and the palette object from createDocument but drops its frames and cels, so the
// ids that the cel keys, the tag and the PSD options rely on are the ones set here. Three frames
// and two layers give six cels.
Document sample() {
  Document doc = createDocument(8, 12);
  doc.palette->colors = {0, parseColor("#1b2a3c"), parseColor("#e05040"), parseColor("#f0d060"), parseColor("#60b060")};
  doc.frames.clear();
  doc.cels = CelMap();
  auto body = std::make_shared<Layer>();
  body->id = "layer-body";
  body->name = "Body";
  auto shade = std::make_shared<Layer>();
  shade->id = "layer-shade";
  shade->name = "Shade";
  shade->opacity = 0.5;
  doc.layers = {body, shade};
  CelP shadeCel;  // frames 1 and 2 share one image, so the files hold a linked cel
  for (int f = 0; f < 3; ++f) {
    auto frame = std::make_shared<Frame>();
    frame->id = "frame-" + std::to_string(f);
    // The frames last 100, 150 and 200 ms, so a reader that loses a delay or changes the order
    // reports a different list.
    frame->durationMs = 100 + 50 * f;
    doc.frames.push_back(frame);
    PixelsPtr a = newPixels(8, 12), b = newPixels(8, 12);
    // Walks the 8 * 12 = 96 pixels row by row, with i / 8 as the row and i % 8 as the column. The
    // body value stays within 1 to 4, so it never uses 0, which sampleFacts counts as empty: i =
    // 13 in frame 2 gives 1 + (1 + 5 + 2) % 4 = 1.
    for (int i = 0; i < 96; ++i) {
      (*a)[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(1 + (i / 8 + i % 8 + f) % 4);
      if (i % 5 == f) (*b)[static_cast<std::size_t>(i)] = 2;
    }
    doc.cels.set(celKey(body->id, frame->id), newCel(body->id, frame->id, a));
    // Index 1 keeps the cel made at index 0 and index 2 gets a new one. Index 0 must make one,
    // because the next statement dereferences shadeCel.
    if (f != 1) shadeCel = newCel(shade->id, frame->id, b);
    // shadeCel carries the frame id it was made for, so each frame gets a Cel of its own that
    // shares only the image id and the pixels pointer.
    doc.cels.set(celKey(shade->id, frame->id),
                 std::make_shared<Cel>(Cel{shade->id, frame->id, shadeCel->imageId, shadeCel->pixels}));
  }
  auto tag = std::make_shared<FrameTag>();
  tag->id = "tag-walk";
  tag->name = "walk";
  // The ends of the tag are frame ids, so they must match the ids built in the loop above.
  tag->fromFrameId = "frame-0";
  tag->toFrameId = "frame-2";
  tag->color = "#6E7074";
  doc.tags = {tag};
  return doc;
}

// What the readers should find: the document's own facts, not our encoders' output.
std::string sampleFacts(const Document& doc, int chosenFrame) {
  Json layers = Json::array();
  for (const LayerP& layer : doc.layers) {
    Json images = Json::array();
    for (const FrameP& frame : doc.frames) {
      const CelP cel = getCel(doc, layer->id, frame->id);
      // A missing cel, a cel without pixels and a cel whose pixels are all 0 count alike as
      // nothing shown, and the facts hold null for them.
      const bool shown = cel && cel->pixels &&
                         std::any_of(cel->pixels->begin(), cel->pixels->end(), [](std::uint8_t v) { return v != 0; });
      // Image ids are written rather than pixels, so equal ids in one layer's list tell the reader
      // which frames are linked.
      images.push_back(shown ? Json(cel->imageId) : Json());
    }
    layers.push_back({{"name", layer->name}, {"opacity", layer->opacity}, {"images", images}});
  }
  Json durations = Json::array();
  for (const FrameP& frame : doc.frames) durations.push_back(frame->durationMs);
  return jsonTextPretty(Json{{"width", doc.width},
                                     {"height", doc.height},
                                     {"durationsMs", durations},
                                     {"chosenFrame", chosenFrame},
                                     {"palette", doc.palette->colors},
                                     {"layers", layers}});
}

// A path that cannot be opened leaves the stream in its failed state, so the write does nothing
// and the result is false. Folders are not created.
bool write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool write(const std::string& path, const std::string& text) {
  return write(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Returns false in every case, so a caller can report and leave in one statement.
bool fail(const std::string& what) {
  std::fprintf(stderr, "export_samples: %s\n", what.c_str());
  return false;
}

// Stops at the first failure and leaves the files already written in the folder, which must exist
// beforehand.
bool exportAll(const std::string& dir) {
  Document doc = sample();
  SpriteSheetOptions sheetOptions;
  // Must stay the name the picture is written under below.
  sheetOptions.imageFileName = "sheet.png";
  SpriteSheet sheet = renderSpriteSheet(doc, sheetOptions);
  Result<std::vector<std::uint8_t>> sheetPng = encodePng(sheet.rgba, static_cast<int>(sheet.width), static_cast<int>(sheet.height));
  if (!sheetPng) return fail(sheetPng.error());
  if (!write(dir + "/sheet.png", *sheetPng) || !write(dir + "/sheet.json", spriteSheetJsonText(sheet)))
    return fail("cannot write the sheet");
  if (!write(dir + "/anim.gif", encodeDocumentGif(doc).value())) return fail("cannot write the GIF");
  // The same index picks the PSD's frame and goes into sample.json, so the two must change
  // together. Frame 1 is also the one whose shade cel is linked.
  const int chosenFrame = 1;
  PsdEncodeOptions psd;
  psd.frames = "animation";
  psd.frameId = doc.frames[chosenFrame]->id;
  Result<PsdBytes> psdBytes = encodePsd(doc, psd);
  if (!psdBytes) return fail("PSD: " + psdBytes.error());
  if (!write(dir + "/doc.psd", *psdBytes)) return fail("PSD: ");
  if (!write(dir + "/sample.json", sampleFacts(doc, chosenFrame))) return fail("cannot write the sample facts");
  auto ase = ase::encodeAse(doc);
  if (!ase || !write(dir + "/doc.aseprite", *ase)) return fail("cannot write the Aseprite file");
  AutotileOptions tiles;
  tiles.imageFileName = "tiles.png";
  AutotileSheetResult autotile = renderAutotileSheet(doc, tiles);
  if (!autotile.sheet) return fail("autotile: " + autotile.error);
  Result<std::vector<std::uint8_t>> tilesPng = encodePng(autotile.sheet->rgba, autotile.sheet->width, autotile.sheet->height);
  if (!tilesPng || !write(dir + "/tiles.png", *tilesPng)) return fail("cannot write the autotile sheet");
  TilesetInputs inputs{"tiles.png", "Grass", "#60b060"};
  // Both tilesets come from the same sheet description and both are checked before either is
  // written, so a refusal of one leaves neither on disk.
  Result<std::string> tsx = tiledTileset(autotile.sheet->json, inputs);
  Result<std::string> tres = godotTileSet(autotile.sheet->json, inputs);
  if (!tsx) return fail("tileset: " + tsx.error());
  if (!tres) return fail("tileset: " + tres.error());
  return write(dir + "/tiles.tsx", *tsx) && write(dir + "/tiles.tres", *tres);
}

}  // namespace

int main(int argc, char** argv) {
  // Exit status 2 means wrong usage, 1 a failed export and 0 that all files were written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: export_samples DIR\n");
    return 2;
  }
  return exportAll(argv[1]) ? 0 : 1;
}
