/*
 * Checks the Aseprite writer and reader from both sides. Small helpers assemble chunks, wrap them
 * in frames and wrap those in a file header, so a reader test can hand parseAse or importAse exact
 * bytes, including sizes and links that a sound file would not hold. Writer tests build a
 * Document, encode it, and compare golden bytes, the parsed structure or the re-imported document.
 * The last tests cut, patch or inflate files and expect a stated error, or a bounded result. Chunk
 * order matters in the hand-built frames: user data belongs to the chunk before it, and cels name
 * layers by index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/formats/aseprite/ase_format.h"
#include "editor/formats/aseprite/ase_reader.h"
#include "editor/formats/aseprite/ase_writer.h"

namespace dad::ase {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- building files by hand --------------------------------------------------------------

Bytes chunk(std::uint16_t type, const AseWriter& data) {
  // The size field counts the whole chunk, its own four bytes and the two type bytes included,
  // hence the 6. A user colour with 8 bytes of data becomes a chunk of size 14.
  AseWriter c;
  c.u32(static_cast<std::uint32_t>(data.out.size() + 6));
  c.u16(type);
  c.bytes(data.out);
  return c.out;
}

// Puts the 16-byte frame head before the chunks. The damage tests rely on these offsets from the
// frame's start: size at 0, magic at 4, 32-bit chunk count at 12, first chunk at 16.
Bytes frame(const std::vector<Bytes>& chunks, unsigned duration = 100) {
  std::size_t size = 16;
  for (const auto& c : chunks) size += c.size();
  AseWriter f;
  f.u32(static_cast<std::uint32_t>(size));
  f.u16(0xF1FA);
  // The chunk count is stored twice, here as the 16-bit field and below as the 32-bit one.
  f.u16(static_cast<unsigned>(chunks.size()));
  f.u16(duration);
  f.zeros(2);
  f.u32(static_cast<std::uint32_t>(chunks.size()));
  for (const auto& c : chunks) f.bytes(c);
  return f.out;
}

// Header fields that the tests vary. The defaults describe a 4 x 4 indexed canvas with transparent
// index 0, and flags 1 makes the stored layer opacities count.
struct Head {
  unsigned width = 4;
  unsigned height = 4;
  unsigned depth = 8;
  unsigned transparent = 0;
  std::uint32_t flags = 1;
};

// Writes the 128-byte header and then the frames. Fixed offsets used by the damage tests are 4 for
// the magic, 6 for the frame count, 8 for the width and 12 for the depth. The size field covers
// header and frames together.
Bytes file(const Head& h, const std::vector<Bytes>& frames) {
  AseWriter w;
  std::size_t size = 128;
  for (const auto& f : frames) size += f.size();
  w.u32(static_cast<std::uint32_t>(size));
  w.u16(0xA5E0);
  w.u16(static_cast<unsigned>(frames.size()));
  w.u16(h.width);
  w.u16(h.height);
  w.u16(h.depth);
  w.u32(h.flags);
  w.zeros(10);
  w.u8(h.transparent);
  // Fills up to 128 whatever was written so far. The fields above take 29 bytes, so 99 zeros
  // follow, and a field added before this line shortens the padding by itself.
  w.zeros(128 - w.out.size());
  for (const auto& f : frames) w.bytes(f);
  return w.out;
}

Bytes layerChunk(const std::string& name, unsigned flags = 3, unsigned type = 0, unsigned level = 0,
                 unsigned blend = 0, unsigned opacity = 255) {
  // Sixteen fixed bytes precede the name. In the flags, 1 is visible, 2 is editable (without it
  // the layer imports as locked), 32 is collapsed and 64 marks a reference layer. Type 0 is an
  // image layer, 1 a group, 2 a tilemap. The level is the nesting depth, so a child must follow
  // its group.
  AseWriter w;
  w.u16(flags);
  w.u16(type);
  w.u16(level);
  w.zeros(4);
  w.u16(blend);
  w.u8(opacity);
  w.zeros(3);
  w.str(name);
  return chunk(kLayerChunk, w);
}

// Returns the open writer, not a finished chunk, because what follows these 16 bytes depends on
// the cel type: size and pixels, or a frame number. The caller appends that part and wraps it with
// chunk().
AseWriter celHeadFor(unsigned layer, int x, int y, unsigned type, unsigned opacity = 255) {
  AseWriter w;
  w.u16(layer);
  w.i16(x);
  w.i16(y);
  w.u8(opacity);
  w.u16(type);
  w.zeros(7);
  return w;
}

// Width and height are written as given and not compared with px, which lets a test claim a huge
// cel with three bytes of data.
Bytes rawCel(unsigned layer, int x, int y, unsigned w, unsigned h, const Bytes& px, unsigned opacity = 255) {
  AseWriter c = celHeadFor(layer, x, y, kRawCel, opacity);
  c.u16(w);
  c.u16(h);
  c.bytes(px);
  return chunk(kCelChunk, c);
}

Bytes zipCel(unsigned layer, int x, int y, unsigned w, unsigned h, const Bytes& px) {
  AseWriter c = celHeadFor(layer, x, y, kCompressedCel);
  c.u16(w);
  c.u16(h);
  // zlibCompress gives an optional result, which is taken here without a check. Only the pixels
  // are compressed; the size before them stays plain.
  c.bytes(*zlibCompress(px));
  return chunk(kCelChunk, c);
}

// The target is a frame index and is not checked, so a test can link a cel to itself or to a frame
// that does not exist.
Bytes linkCel(unsigned layer, unsigned to) {
  AseWriter c = celHeadFor(layer, 0, 0, kLinkedCel);
  c.u16(to);
  return chunk(kCelChunk, c);
}

// Needs at least one colour: with an empty list the last index, size - 1, would wrap round to
// 0xFFFFFFFF.
Bytes paletteChunk(const std::vector<Color>& colors) {
  AseWriter w;
  w.u32(static_cast<std::uint32_t>(colors.size()));
  w.u32(0);
  w.u32(static_cast<std::uint32_t>(colors.size() - 1));
  w.zeros(8);
  for (Color c : colors) {
    w.u16(0);
    // A Color holds red in its top byte, while the writer puts the low byte first, so the bytes
    // are reversed here. 0x11223344 becomes 0x44332211 and lands in the file as 11 22 33 44, that
    // is r, g, b, a.
    w.u32((c >> 24) | ((c >> 8) & 0xFF00) | ((c << 8) & 0xFF0000) | (c << 24));
  }
  return chunk(kPaletteChunk, w);
}

Bytes oldPaletteChunk(const std::vector<std::array<std::uint8_t, 3>>& rgb) {
  AseWriter w;
  // One packet that skips no entries, followed by its colour count in a single byte and plain r,
  // g, b triples. This chunk has no alpha, so the reader has to supply it.
  w.u16(1);
  w.u8(0);
  w.u8(static_cast<unsigned>(rgb.size()));
  for (const auto& c : rgb) w.bytes(c);
  return chunk(kOldPaletteChunk, w);
}

// One tag as the file stores it: from and to are frame indices, both inclusive, and the direction
// is a raw number, so values without a meaning can be written too.
struct TagSpec {
  unsigned from, to, direction, repeat;
  std::array<std::uint8_t, 3> rgb;
  std::string name;
};

Bytes tagsChunk(const std::vector<TagSpec>& tags) {
  AseWriter w;
  w.u16(static_cast<unsigned>(tags.size()));
  w.zeros(8);
  for (const auto& t : tags) {
    w.u16(t.from);
    w.u16(t.to);
    w.u8(t.direction);
    w.u16(t.repeat);
    w.zeros(6);
    w.bytes(t.rgb);
    w.u8(0);
    w.str(t.name);
  }
  return chunk(kTagsChunk, w);
}

Bytes sliceChunk(const std::string& name, std::uint32_t keys, std::uint32_t flags, int x, int y,
                 std::uint32_t w, std::uint32_t h) {
  AseWriter c;
  c.u32(keys);
  c.u32(flags);
  c.u32(0);
  c.str(name);
  for (std::uint32_t k = 0; k < keys; ++k) {
    c.u32(k);
    // Each key moves 10 px to the right of the one before, so the imported x shows which key was
    // kept. With x = -3 the keys sit at -3 and 7.
    c.i32(x + static_cast<int>(k) * 10);
    c.i32(y);
    c.u32(w);
    c.u32(h);
  }
  return chunk(kSliceChunk, c);
}

Bytes userColorChunk(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  AseWriter w;
  // Flag 2 says that a colour follows. The chunk has no target of its own; it describes whichever
  // chunk was written just before it.
  w.u32(2);
  w.u8(r);
  w.u8(g);
  w.u8(b);
  w.u8(a);
  return chunk(kUserDataChunk, w);
}

// Index n is the grey n * 0x11, so a colour in a failed comparison tells its index. Entry 0 is
// opaque black here, yet it reads back as 0 after an import, since index 0 is the transparent one.
const std::vector<Color> kGreys = {0x000000FF, 0x111111FF, 0x222222FF, 0x333333FF,
                                   0x444444FF, 0x555555FF, 0x666666FF};

// Looks for an equal item, not just the same kind, so the expected item has to name the other
// fields the report fills in, such as the blend mode.
bool hasItem(const std::vector<ImportReportItem>& report, const ImportReportItem& item) {
  return std::find(report.begin(), report.end(), item) != report.end();
}

ImportReportItem skipped(const char* what) { return {.kind = "skippedData", .what = what}; }

const Pixels& celPixels(const Document& doc, std::size_t layer, std::size_t frame) {
  // The function returns a reference, so the empty result for a missing cel must outlive the call.
  // A missing cel therefore compares as zero pixels, which differs from a blank cel of canvas
  // size.
  static const Pixels none;
  const CelP cel = getCel(doc, doc.layers[layer]->id, doc.frames[frame]->id);
  return cel && cel->pixels ? *cel->pixels : none;
}

// Hands out the document's own buffer, so writing through the pointer edits the document. The cel
// must exist, as there is no null check.
PixelsPtr celPixelsPtr(const Document& doc, std::size_t layer, std::size_t frame) {
  return getCel(doc, doc.layers[layer]->id, doc.frames[frame]->id)->pixels;
}

// ---- writing -------------------------------------------------------------------------------

TEST(AseWriter, EmptyDocumentGoldenBytes) {
  Document doc = createDocument(2, 3);
  doc.palette->colors = {0, 0x11223344, 0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF, 0x010203FF};
  // Frame times are whole milliseconds in the file. 0.4 is expected as 1, not 0, in the frame head
  // below.
  doc.frames[0]->durationMs = 0.4;
  const Bytes expected = [] {
    // Total size 0x109 = 265, magic, one frame, 2 x 3 pixels, depth 8, flags 1 and a 16-bit 1.
    // That makes 20 bytes; the next three steps fill the header to 20 + 12 + 12 + 84 = 128.
    Bytes b = {0x09, 0x01, 0, 0, 0xE0, 0xA5, 1, 0, 2, 0, 3, 0, 8, 0, 1, 0, 0, 0, 1, 0};
    b.insert(b.end(), 12, 0);                  // two reserved words, transparent index, 3 zero
    // Seven colours, pixel ratio 1:1, grid origin 0, 0 and a 16 x 16 grid.
    for (int v : {7, 0, 1, 1, 0, 0, 0, 0, 16, 0, 16, 0}) b.push_back(static_cast<std::uint8_t>(v));
    b.insert(b.end(), 84, 0);
    // The frame is 0x89 = 137 bytes: 16 for this head, 22 for the colour profile, 68 for the
    // palette and 31 for the layer. It counts three chunks, so the blank cel of the new document
    // is not written.
    for (int v : {0x89, 0, 0, 0, 0xFA, 0xF1, 3, 0, 1, 0, 0, 0, 3, 0, 0, 0}) b.push_back(static_cast<std::uint8_t>(v));
    for (int v : {0x16, 0, 0, 0, 0x07, 0x20, 1, 0, 0, 0, 0, 0, 0, 0}) b.push_back(static_cast<std::uint8_t>(v));
    b.insert(b.end(), 8, 0);
    // Size 0x44 = 68 is 6 for the chunk head, 20 for size, range and padding, and 7 entries of 6
    // bytes.
    for (int v : {0x44, 0, 0, 0, 0x19, 0x20, 7, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0}) b.push_back(static_cast<std::uint8_t>(v));
    b.insert(b.end(), 8, 0);
    for (int v : {0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 255,
                  0, 0, 0, 0, 255, 255, 0, 0, 255, 255, 255, 255, 0, 0, 1, 2, 3, 255}) {
      b.push_back(static_cast<std::uint8_t>(v));
    }
    // Size 0x1F = 31 is 6 for the chunk head, 16 fixed bytes, 2 for the name length and 7 for the
    // name.
    for (int v : {0x1F, 0, 0, 0, 0x04, 0x20, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 7, 0}) {
      b.push_back(static_cast<std::uint8_t>(v));
    }
    for (char c : std::string("Layer 1")) b.push_back(static_cast<std::uint8_t>(c));
    return b;
  }();
  // Checks the hand-written bytes themselves first, so that a slip in the table does not look like
  // a writer error.
  ASSERT_EQ(expected.size(), 265u);
  EXPECT_EQ(*encodeAse(doc), expected);
}

TEST(AseWriter, SharedImageWritesOneCelAndLinks) {
  Document doc = createDocument(4, 4);
  doc.palette->colors = kGreys;
  for (int i = 0; i < 2; ++i) {
    auto f = std::make_shared<Frame>();
    f->id = newId("frame");
    doc.frames.push_back(f);
  }
  const LayerP layer = doc.layers[0];
  // Pixels are set at (2, 1) and (3, 2), so the smallest box around them is 2 x 2 at (2, 1), and
  // that is the cel the writer should store.
  auto px = newPixels(4, 4);
  (*px)[1 * 4 + 2] = 3;
  (*px)[2 * 4 + 3] = 4;
  const CelP first = newCel(layer->id, doc.frames[0]->id, px);
  // The three cels share one image id and one buffer. Later frames are expected to link straight
  // to frame 0, not to the frame before them.
  for (const FrameP& f : doc.frames) doc.cels.set(celKey(layer->id, f->id), std::make_shared<Cel>(Cel{layer->id, f->id, first->imageId, px}));

  // Turns the cels into short strings in file order, a link as its target frame and a stored image
  // as position and size, so a whole file can be compared at once.
  const auto kinds = [](const Bytes& bytes) {
    ParsedAse p = parseAse(bytes);
    std::vector<std::string> out;
    for (const AseFrame& f : p.file->frames) {
      for (const AseCel& c : f.cels) {
        out.push_back(c.link ? "link " + std::to_string(*c.link)
                             : std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.width) +
                                   "x" + std::to_string(c.height));
      }
    }
    return out;
  };
  EXPECT_EQ(kinds(*encodeAse(doc)), (std::vector<std::string>{"2,1 2x2", "link 0", "link 0"}));

  // Clipped onto a layer below, every frame carries its own baked pixels.
  auto base = std::make_shared<Layer>();
  base->id = newId("layer");
  base->name = "base";
  doc.layers.insert(doc.layers.begin(), base);
  auto full = newPixels(4, 4);
  // The base covers the whole canvas, so clipping removes nothing and the box stays 2,1 2x2. What
  // changes is that the image may no longer be shared through links.
  std::fill(full->begin(), full->end(), 1);
  for (const FrameP& f : doc.frames) doc.cels.set(celKey(base->id, f->id), newCel(base->id, f->id, full));
  layer->clipped = true;
  const auto clippedKinds = kinds(*encodeAse(doc));
  // The list also holds the base layer's cels, so the clipped ones are counted instead of
  // comparing the whole list.
  EXPECT_EQ(std::count(clippedKinds.begin(), clippedKinds.end(), "2,1 2x2"), 3);
}

// Child levels count ancestors the way the layer tree does, damaged trees included:
// a missing parent ends the chain, a repeated one stops it, an id's first layer stands for it.
TEST(AseWriter, ChildLevelsOfDeepAndDamagedTrees) {
  // The layers are listed from bottom to top as id and parent id. In the plain case a lies in h,
  // which lies in g, so a has level 2, while c has level 0.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> layers;  // id, parent id ("" for none)
  };
  std::vector<Case> cases = {
      {"plain", {{"g", ""}, {"h", "g"}, {"a", "h"}, {"b", "g"}, {"c", ""}}},
      {"missing parent", {{"a", "nope"}, {"b", "a"}}},
      {"self", {{"a", "a"}, {"b", "a"}}},
      {"loop", {{"a", "c"}, {"b", "a"}, {"c", "b"}, {"d", "b"}, {"e", "d"}}},
      {"repeated ids", {{"a", ""}, {"b", "a"}, {"a", "b"}, {"c", "a"}}},
      {"deep", {}},
  };
  // A chain 20000 deep in which layer i has parent i - 1 and thus level i. It would expose a
  // writer that walks the whole chain again for each layer, or one that recurses.
  for (int i = 0; i < 20000; ++i) cases.back().layers.push_back({"g" + std::to_string(i), i ? "g" + std::to_string(i - 1) : ""});
  for (const Case& c : cases) {
    Document doc = createDocument(2, 2);
    doc.palette->colors = kGreys;
    doc.layers.clear();
    for (const auto& [id, parent] : c.layers) {
      auto l = std::make_shared<Layer>();
      l->id = id;
      l->name = id;
      // Groups carry no pixels, so the test needs no cels and looks at levels alone.
      l->kind = LayerKind::Group;
      if (!parent.empty()) l->parentId = parent;
      doc.layers.push_back(l);
    }
    const ParsedAse p = parseAse(*encodeAse(doc));
    ASSERT_TRUE(p.file) << c.name;
    ASSERT_EQ(p.file->layers.size(), doc.layers.size()) << c.name;
    const bool deep = c.layers.size() > 100;  // the tree's own walk is far too slow there
    for (std::size_t i = 0; i < doc.layers.size(); ++i) {
      // The document's own ancestor walk gives the expected level, which ties the damaged trees to
      // the model's behaviour instead of to numbers written here. In the deep chain the index is
      // the level.
      const std::size_t want = deep ? i : ancestorLayers(doc, doc.layers[i]->id).size();
      ASSERT_EQ(p.file->layers[i].childLevel, static_cast<int>(want)) << c.name << " layer " << i;
    }
  }
}

// Encodes a document, imports the bytes and compares the two. Imported items are looked up by
// position and their references checked within the new document, not against the old ids.
TEST(AseWriter, RoundTripKeepsFramesLayersPaletteTagsAndSlices) {
  Document doc = createDocument(5, 4);
  doc.palette->colors = kGreys;
  doc.frames[0]->durationMs = 120;
  auto f1 = std::make_shared<Frame>();
  f1->id = newId("frame");
  f1->durationMs = 80;
  doc.frames.push_back(f1);
  auto group = std::make_shared<Layer>();
  group->id = newId("layer");
  group->name = "Body";
  group->kind = LayerKind::Group;
  group->collapsed = true;
  auto arm = std::make_shared<Layer>();
  arm->id = newId("layer");
  arm->name = "Arm";
  arm->parentId = group->id;
  // Opacity is stored in one byte: 0.5 * 255 = 127.5 is rounded to 128, so the import gives 128 /
  // 255 and not exactly 0.5.
  arm->opacity = 0.5;
  arm->locked = true;
  arm->visible = false;
  arm->label = "#3E63DD";
  doc.layers.push_back(group);
  doc.layers.push_back(arm);
  (*celPixelsPtr(doc, 0, 0))[0] = 2;
  // Index 19 is the corner (4, 3) and index 7 below is (2, 1). Stored cels are cut to their
  // content, so these images come back equal only if the offsets are kept as well.
  auto a0 = newPixels(5, 4);
  (*a0)[19] = 6;
  auto a1 = newPixels(5, 4);
  (*a1)[7] = 5;
  doc.cels.set(celKey(arm->id, doc.frames[0]->id), newCel(arm->id, doc.frames[0]->id, a0));
  doc.cels.set(celKey(arm->id, f1->id), newCel(arm->id, f1->id, a1));
  // The tag runs backwards, from the second frame to the first. The file stores it in rising
  // order, so it comes back from frame 0 to frame 1.
  auto tag = std::make_shared<FrameTag>(FrameTag{newId("tag"), "walk", f1->id, doc.frames[0]->id, "pingpong", "#8c7a5b"});
  doc.tags.push_back(tag);
  // A tag with an end that names no frame is left out.
  doc.tags.push_back(std::make_shared<FrameTag>(FrameTag{newId("tag"), "gone", f1->id, "frame-x", "reverse", "#000000"}));
  // The slice lies partly outside the 5 x 4 canvas and has a negative x; both must survive
  // unclipped.
  doc.slices.push_back({newId("slice"), "hat", -2, 3, 9, 1, false});

  ImportResult r = importAse(*encodeAse(doc));
  ASSERT_TRUE(r.ok) << r.detail;
  const Document& out = *r.doc;
  EXPECT_EQ(out.width, 5);
  EXPECT_EQ(out.height, 4);
  EXPECT_EQ(out.palette->colors, (std::vector<Color>{0, 0x111111FF, 0x222222FF, 0x333333FF, 0x444444FF,
                                                     0x555555FF, 0x666666FF}));
  ASSERT_EQ(out.frames.size(), 2u);
  EXPECT_EQ(out.frames[0]->durationMs, 120);
  EXPECT_EQ(out.frames[1]->durationMs, 80);
  ASSERT_EQ(out.layers.size(), 3u);
  EXPECT_EQ(out.layers[1]->kind, LayerKind::Group);
  EXPECT_TRUE(out.layers[1]->collapsed);
  EXPECT_EQ(out.layers[2]->parentId, out.layers[1]->id);
  EXPECT_EQ(out.layers[2]->name, "Arm");
  EXPECT_FALSE(out.layers[2]->visible);
  EXPECT_TRUE(out.layers[2]->locked);
  EXPECT_NEAR(out.layers[2]->opacity, 128 / 255.0, 1e-9);
  EXPECT_EQ(out.layers[2]->label, "#3E63DD");
  EXPECT_EQ(celPixels(out, 0, 0), *celPixelsPtr(doc, 0, 0));
  EXPECT_EQ(celPixels(out, 2, 0), *a0);
  EXPECT_EQ(celPixels(out, 2, 1), *a1);
  ASSERT_EQ(out.tags.size(), 1u);
  EXPECT_EQ(out.tags[0]->name, "walk");
  EXPECT_EQ(out.tags[0]->fromFrameId, out.frames[0]->id);
  EXPECT_EQ(out.tags[0]->toFrameId, out.frames[1]->id);
  EXPECT_EQ(out.tags[0]->direction, "pingpong");
  EXPECT_EQ(out.tags[0]->color, "#8c7a5b");
  ASSERT_EQ(out.slices.size(), 1u);
  EXPECT_EQ(out.slices[0].name, "hat");
  EXPECT_EQ(std::tie(out.slices[0].x, out.slices[0].y, out.slices[0].w, out.slices[0].h), std::make_tuple(-2, 3, 9, 1));
}

// ---- reading -------------------------------------------------------------------------------

TEST(AseReader, IndexedTransparentIndexIsExchangedWithZero) {
  // Index 5 is transparent in this file, while the document reserves 0, so the two swap places:
  // pixels 5, 0, 2, 1 become 0, 5, 2, 1. The palette follows, with black moving from slot 0 to
  // slot 5 and slot 0 turning transparent.
  const Bytes bytes = file({.width = 4, .height = 1, .transparent = 5},
                           {frame({paletteChunk(kGreys), layerChunk("L"), rawCel(0, 0, 0, 4, 1, {5, 0, 2, 1})})});
  ImportResult r = importAse(bytes);
  ASSERT_TRUE(r.ok) << r.detail;
  EXPECT_EQ(celPixels(*r.doc, 0, 0), (Pixels{0, 5, 2, 1}));
  EXPECT_EQ(r.doc->palette->colors, (std::vector<Color>{0, 0x111111FF, 0x222222FF, 0x333333FF, 0x444444FF,
                                                        0x000000FF, 0x666666FF}));
}

TEST(AseReader, PaletteSources) {
  struct Case {
    const char* label;
    std::vector<Bytes> chunks;
    std::vector<Color> colors;  // empty: the import fails
  };
  // The second colour 40, 50, 60 is 0x28, 0x32, 0x3C and gets alpha 0xFF. The first one sits at
  // the transparent index and comes back as 0.
  const auto old = oldPaletteChunk({{{10, 20, 30}}, {{40, 50, 60}}});
  // The new palette chunk wins whichever chunk comes first. An indexed file with neither chunk is
  // refused, since its pixels would have no colours.
  const std::vector<Case> cases = {
      {"old only", {old}, {0, 0x28323CFF}},
      {"both, new wins", {old, paletteChunk({0x000000FF, 0xAABBCCFF})}, {0, 0xAABBCCFF}},
      {"new before old", {paletteChunk({0x000000FF, 0xAABBCCFF}), old}, {0, 0xAABBCCFF}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    auto chunks = c.chunks;
    chunks.push_back(layerChunk("L"));
    ImportResult r = importAse(file({}, {frame(chunks)}));
    if (c.colors.empty()) {
      EXPECT_EQ(r.error, "parseFailed") << c.label;
      EXPECT_EQ(r.detail, "indexed file without a palette") << c.label;
    } else {
      ASSERT_TRUE(r.ok) << c.label << r.detail;
      EXPECT_EQ(r.doc->palette->colors, c.colors) << c.label;
    }
  }
}

TEST(AseReader, TagsAreNamedClampedAndColoured) {
  // Three tags over two frames cover a direction that is simplified to pingpong (3), an end past
  // the last frame (5), a repeat count, a second walk, an unknown direction (7) and an empty name.
  const Bytes bytes = file({}, {frame({paletteChunk(kGreys), layerChunk("L"),
                                       tagsChunk({{0, 1, 3, 0, {0, 0, 0}, "walk"},
                                                  {1, 5, 1, 2, {255, 0, 16}, "walk"},
                                                  {0, 0, 7, 0, {0, 0, 0}, ""}})}),
                                frame({})});
  ImportResult r = importAse(bytes);
  ASSERT_TRUE(r.ok) << r.detail;
  const auto& tags = r.doc->tags;
  ASSERT_EQ(tags.size(), 3u);
  const auto& f = r.doc->frames;
  const auto row = [](const FrameTagP& t) { return t->name + "|" + t->direction + "|" + t->color; };
  // A tag colour of 0, 0, 0 counts as none and gets a default, which differs between the first and
  // third tag. A repeated name gains a number, and an empty one is named after its position.
  EXPECT_EQ(row(tags[0]), "walk|pingpong|#6E7074");
  EXPECT_EQ(row(tags[1]), "walk (2)|reverse|#ff0010");
  EXPECT_EQ(row(tags[2]), "Tag 3|forward|#5B7A6E");
  EXPECT_EQ(tags[0]->toFrameId, f[1]->id);
  EXPECT_EQ(tags[1]->fromFrameId, f[1]->id);
  // The end frame 5 is pulled back to the last frame, index 1, so this tag covers a single frame.
  EXPECT_EQ(tags[1]->toFrameId, f[1]->id);
  EXPECT_TRUE(hasItem(r.report, {.kind = "normalizedTagDirection", .name = "walk"}));
  EXPECT_TRUE(hasItem(r.report, skipped("tagRepeat")));
}

TEST(AseReader, SlicesKeepTheFirstKey) {
  // The first slice has two keys, the second neither name nor width, and the third repeats a name.
  const Bytes bytes = file({}, {frame({paletteChunk(kGreys), layerChunk("L"), sliceChunk("a", 2, 0, -3, 4, 5, 6),
                                       sliceChunk("", 1, 0, 1, 1, 0, 2), sliceChunk("a", 1, 2, 0, 0, 1, 1)})});
  ImportResult r = importAse(bytes);
  ASSERT_TRUE(r.ok) << r.detail;
  const auto& s = r.doc->slices;
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(std::tie(s[0].name, s[0].x, s[0].y, s[0].w, s[0].h), std::make_tuple(std::string("a"), -3, 4, 5, 6));
  // Width 0 is raised to 1, and the empty name becomes slice-2 after the slice's position.
  EXPECT_EQ(std::tie(s[1].name, s[1].w, s[1].h), std::make_tuple(std::string("slice-2"), 1, 2));
  EXPECT_EQ(s[2].name, "a (2)");
  EXPECT_TRUE(s[0].exported);
  // Two reports are expected under the plain name a, although the import renames the third slice
  // to a (2).
  EXPECT_EQ(std::count(r.report.begin(), r.report.end(), ImportReportItem{.kind = "sliceKeysDropped", .name = "a"}), 2);
}

TEST(AseReader, LinkedCelsShareAndLoopsYieldNothing) {
  // Frame 1 links to frame 0, frame 2 links to itself and frame 3 links to a frame 9 that does not
  // exist.
  const Bytes bytes = file({}, {frame({paletteChunk(kGreys), layerChunk("L"), zipCel(0, 1, 1, 2, 1, {3, 4})}),
                                frame({linkCel(0, 0)}), frame({linkCel(0, 2)}), frame({linkCel(0, 9)})});
  ParsedAse p = parseAse(bytes);
  ASSERT_TRUE(p.file) << p.error;
  // The arguments are layer index, then frame index. The result points into the parsed frames, so
  // it is compared by address and p must stay alive.
  EXPECT_EQ(resolveAseCel(p.file->frames, 0, 1), &p.file->frames[0].cels[0]);
  EXPECT_EQ(resolveAseCel(p.file->frames, 0, 2), nullptr);
  EXPECT_EQ(resolveAseCel(p.file->frames, 0, 3), nullptr);
  ImportResult r = importAse(bytes);
  ASSERT_TRUE(r.ok) << r.detail;
  const Document& d = *r.doc;
  const CelP c0 = getCel(d, d.layers[0]->id, d.frames[0]->id);
  const CelP c1 = getCel(d, d.layers[0]->id, d.frames[1]->id);
  ASSERT_TRUE(c0 && c1);
  EXPECT_EQ(c0->imageId, c1->imageId);
  // Compares the pointers, not the contents: a link must import as the same buffer, so that an
  // edit reaches both frames.
  EXPECT_EQ(c0->pixels, c1->pixels);
  // The 2 x 1 cel at (1, 1) is placed on a canvas 4 wide, so its pixels land at 1 * 4 + 1 = 5 and
  // at 6.
  EXPECT_EQ((*c0->pixels)[5], 3);
  EXPECT_EQ((*c0->pixels)[6], 4);
  EXPECT_FALSE(getCel(d, d.layers[0]->id, d.frames[2]->id));
  EXPECT_FALSE(getCel(d, d.layers[0]->id, d.frames[3]->id));
}

TEST(AseReader, LayersAndWhatTheImportDrops) {
  AseWriter icc;
  icc.u16(2);
  AseWriter ext;
  ext.u32(0);
  // The first user colour follows the layer Ink and becomes its label. The second follows a cel,
  // where the document has no place for it, so it is reported as dropped.
  const Bytes bytes = file(
      {.width = 2, .height = 1},
      {frame({chunk(kColorProfileChunk, icc), paletteChunk(kGreys), layerChunk("G", 1 | 32, 1, 0),
              layerChunk("Ink", 1, 0, 1, 1, 10), userColorChunk(0x3E, 0x63, 0xDD), layerChunk("Ref", 3 | 64),
              layerChunk("Tiles", 3, 2), layerChunk("Odd", 3, 0, 0, 40), rawCel(1, 0, 0, 2, 1, {1, 2}, 128),
              userColorChunk(1, 2, 3), chunk(kExternalFilesChunk, ext)})});
  ImportResult r = importAse(bytes);
  ASSERT_TRUE(r.ok) << r.detail;
  const auto& layers = r.doc->layers;
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0]->name, "G");
  EXPECT_EQ(layers[0]->kind, LayerKind::Group);
  EXPECT_TRUE(layers[0]->collapsed);
  EXPECT_EQ(layers[1]->name, "Ink");
  EXPECT_EQ(layers[1]->parentId, layers[0]->id);
  EXPECT_TRUE(layers[1]->locked);
  EXPECT_EQ(layers[1]->label, "#3E63DD");
  // The stored 10 / 255 is about 0.04 and is raised to the floor of 0.1; the report below keeps
  // the original value.
  EXPECT_DOUBLE_EQ(layers[1]->opacity, 0.1);
  EXPECT_EQ(layers[2]->name, "Odd");
  EXPECT_FALSE(layers[2]->label);
  // The cel's opacity of 128 is reported, not applied: the indices come through unchanged.
  EXPECT_EQ(celPixels(*r.doc, 1, 0), (Pixels{1, 2}));
  for (const ImportReportItem& item :
       {skipped("iccProfile"), skipped("tilemap"), skipped("celOpacity"), skipped("userData"), skipped("externalFile"),
        ImportReportItem{.kind = "skippedLayer", .name = "Ref"},
        ImportReportItem{.kind = "normalizedBlend", .name = "Ink", .blendMode = "multiply"},
        ImportReportItem{.kind = "normalizedBlend", .name = "Odd", .blendMode = "#40"},
        ImportReportItem{.kind = "clampedOpacity", .name = "Ink", .from = 10 / 255.0}}) {
    EXPECT_TRUE(hasItem(r.report, item)) << item.kind << " " << item.what.value_or(item.name.value_or(""));
  }
  EXPECT_EQ(std::count(r.report.begin(), r.report.end(), skipped("userData")), 1);

  // Without the header's opacity flag every layer is opaque.
  ImportResult plain = importAse(file({.width = 2, .height = 1, .flags = 0},
                                      {frame({paletteChunk(kGreys), layerChunk("Ink", 1, 0, 0, 0, 10)})}));
  ASSERT_TRUE(plain.ok);
  // The stored opacity byte is still 10, but it is ignored when header flag 1 is off.
  EXPECT_EQ(plain.doc->layers[0]->opacity, 1);
}

TEST(AseReader, NoImageLayerGivesAnEmptyLayerAndDurationsAreClamped) {
  // The durations 5 and 60000 ms lie on either side of the allowed range, 10 to 10000 ms.
  ImportResult r = importAse(file({.width = 3, .height = 2}, {frame({paletteChunk(kGreys)}, 5), frame({}, 60000)}));
  ASSERT_TRUE(r.ok) << r.detail;
  ASSERT_EQ(r.doc->layers.size(), 1u);
  EXPECT_EQ(r.doc->layers[0]->name, "Layer 1");
  EXPECT_EQ(r.doc->frames[0]->durationMs, 10);
  EXPECT_EQ(r.doc->frames[1]->durationMs, 10000);
  // Six zeros, not an empty list: the added layer has a real blank cel in the second frame too.
  EXPECT_EQ(celPixels(*r.doc, 0, 1), Pixels(6, 0));
}

TEST(AseReader, TrueColourFilesBuildAPalette) {
  // 32-bit: two colours and a transparent pixel; 16-bit: grey and alpha.
  ImportResult rgba = importAse(file({.width = 3, .height = 1, .depth = 32},
                                     {frame({layerChunk("L"), rawCel(0, 0, 0, 3, 1, {255, 0, 0, 255, 9, 9, 9, 0, 0, 0, 255, 128})})}));
  ASSERT_TRUE(rgba.ok) << rgba.detail;
  // The pixel 9, 9, 9 with alpha 0 maps to index 0 and adds no palette entry. Half-transparent
  // blue keeps its alpha of 0x80.
  EXPECT_EQ(rgba.doc->palette->colors, (std::vector<Color>{0, 0xFF0000FF, 0x0000FF80}));
  EXPECT_EQ(celPixels(*rgba.doc, 0, 0), (Pixels{1, 0, 2}));

  ImportResult grey = importAse(file({.width = 2, .height = 1, .depth = 16},
                                     {frame({layerChunk("L"), zipCel(0, 0, 0, 2, 1, {7, 255, 7, 255})})}));
  ASSERT_TRUE(grey.ok) << grey.detail;
  EXPECT_EQ(grey.doc->palette->colors, (std::vector<Color>{0, 0x070707FF}));
  EXPECT_EQ(celPixels(*grey.doc, 0, 0), (Pixels{1, 1}));

  Bytes many;
  for (int i = 0; i < 300; ++i) {
    // Red runs through i % 256, and green steps from 0 to 100 at i = 256, so pixels 0 and 256
    // still differ and there are exactly 300 colours. That is more than the 255 an 8-bit index can
    // hold beside the transparent 0.
    for (int v : {i % 256, i / 256 * 100, 50, 255}) many.push_back(static_cast<std::uint8_t>(v));
  }
  const Bytes big = file({.width = 300, .height = 1, .depth = 32}, {frame({layerChunk("L"), zipCel(0, 0, 0, 300, 1, many)})});
  ImportResult refused = importAse(big);
  EXPECT_EQ(refused.error, "tooManyColors");
  EXPECT_EQ(refused.colorCount, 300);
  ImportResult reduced = importAse(big, {.quantize = 16});
  ASSERT_TRUE(reduced.ok);
  // Sixteen colours at most, plus the transparent slot 0. The reported toColors leaves that slot
  // out, hence the - 1 below.
  EXPECT_LE(reduced.doc->palette->colors.size(), 17u);
  EXPECT_TRUE(hasItem(reduced.report, {.kind = "quantized", .fromColors = 300,
                                       .toColors = static_cast<int>(reduced.doc->palette->colors.size()) - 1}));
}

// ---- damaged files -------------------------------------------------------------------------

TEST(AseReader, EveryTruncationFailsCleanly) {
  Document doc = createDocument(6, 5);
  doc.palette->colors = kGreys;
  (*celPixelsPtr(doc, 0, 0))[7] = 3;
  doc.slices.push_back({newId("slice"), "s", 0, 0, 2, 2, true});
  doc.tags.push_back(std::make_shared<FrameTag>(FrameTag{newId("tag"), "t", doc.frames[0]->id, doc.frames[0]->id, "forward", "#102030"}));
  const Bytes whole = *encodeAse(doc);
  // Proves that the full file imports, so each failure in the loop comes from the missing bytes
  // alone. The document has a drawn pixel, a slice and a tag, so the cuts fall inside those chunks
  // as well.
  ASSERT_TRUE(importAse(whole).ok);
  for (std::size_t n = 0; n < whole.size(); ++n) {
    ImportResult r = importAse(std::span(whole.data(), n));
    EXPECT_FALSE(r.ok) << n;
    EXPECT_EQ(r.error, "parseFailed") << n;
  }
}

TEST(AseReader, DamagedFilesReportTheReason) {
  // Overwrites width bytes at an offset, low byte first, in its own copy, so good stays intact for
  // the other cases.
  const auto patched = [](Bytes b, std::size_t at, std::uint32_t v, int width = 4) {
    for (int i = 0; i < width; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
  };
  const Bytes good = file({}, {frame({paletteChunk(kGreys), layerChunk("L")}), frame({})});
  // The second frame starts after the header and the first frame, which is rebuilt here just to
  // measure it. Keep its chunks the same as in good.
  const std::size_t frame1 = 128 + frame({paletteChunk(kGreys), layerChunk("L")}).size();
  // Each writer below breaks one claim inside an otherwise well-formed chunk: a palette size, a
  // palette range, a tag count, compressed data and a name length.
  AseWriter hugePalette;
  hugePalette.u32(0xFFFFFFFF);
  hugePalette.u32(0);
  hugePalette.u32(0);
  hugePalette.zeros(8);
  AseWriter longRange;
  longRange.u32(2);
  longRange.u32(0);
  longRange.u32(0xFFFFFFFF);
  longRange.zeros(8);
  AseWriter manyTags;
  manyTags.u16(65535);
  manyTags.zeros(8);
  AseWriter badZip = celHeadFor(0, 0, 0, kCompressedCel);
  badZip.u16(2);
  badZip.u16(2);
  // The first two bytes are a valid zlib header, so the failure has to come from the compressed
  // data itself.
  badZip.bytes(Bytes{0x78, 0x9C, 0xFF, 0xFF, 0x00});
  AseWriter longName;
  longName.u16(3);
  longName.u16(0);
  longName.u16(0);
  longName.zeros(4);
  longName.u16(0);
  longName.u8(255);
  longName.zeros(3);
  // Repeats the fixed fields of layerChunk and then claims a name of 400 bytes, none of which
  // follow.
  longName.u16(400);

  struct Case {
    const char* label;
    Bytes bytes;
    const char* detail;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "unexpected end of file"},
      {"bad magic", patched(good, 4, 0x1234, 2), "not an Aseprite file (bad magic)"},
      {"bad depth", patched(good, 12, 24, 2), "bad color depth 24"},
      {"no width", patched(good, 8, 0, 2), "empty canvas"},
      {"huge canvas", file({.width = 5000, .height = 2}, {frame({paletteChunk(kGreys)})}), "canvas too large"},
      {"bad frame magic", patched(good, frame1 + 4, 0xBEEF, 2), "bad frame magic (frame 1)"},
      {"frame larger than file", patched(good, 128, 0xFFFFFFF0), "unexpected end of file"},
      {"frame smaller than its head", patched(good, 128, 3), "unexpected end of file"},
      {"more frames than present", patched(good, 6, 9, 2), "unexpected end of file"},
      {"chunk size below its head", patched(good, 128 + 16, 3), "bad chunk size (frame 0)"},
      {"chunk past its frame", patched(good, 128 + 16, 0x7FFFFFFF), "bad chunk size (frame 0)"},
      {"more chunks than present", patched(good, 128 + 12, 50), "unexpected end of file"},
      {"absurd palette size", file({}, {frame({chunk(kPaletteChunk, hugePalette)})}), "bad palette size"},
      {"palette range past its chunk", file({}, {frame({chunk(kPaletteChunk, longRange)})}), "unexpected end of file"},
      {"tag count past its chunk", file({}, {frame({chunk(kTagsChunk, manyTags)})}), "unexpected end of file"},
      {"name past its chunk", file({}, {frame({chunk(kLayerChunk, longName)})}), "unexpected end of file"},
      {"corrupt cel data", file({}, {frame({paletteChunk(kGreys), layerChunk("L"), chunk(kCelChunk, badZip)})}),
       "bad cel data (frame 0)"},
  };
  for (const auto& c : cases) {
    ImportResult r = importAse(c.bytes);
    EXPECT_FALSE(r.ok) << c.label;
    EXPECT_EQ(r.error, "parseFailed") << c.label;
    EXPECT_EQ(r.detail, c.detail) << c.label;
  }
}

TEST(AseReader, ClaimedCelSizesAreNotTrusted) {
  // A few bytes claiming a 65535 x 65535 cel: only what the data holds is kept.
  Bytes zeros(64, 0);
  // The raw cel has three bytes of data. The compressed one starts at (-100, -100), so rows 0 to
  // 99 lie above the canvas.
  for (auto cel : {rawCel(0, 0, 0, 65535, 65535, {1, 2, 3}), zipCel(0, -100, -100, 65535, 65535, zeros)}) {
    ParsedAse p = parseAse(file({}, {frame({paletteChunk(kGreys), layerChunk("L"), cel})}));
    ASSERT_TRUE(p.file) << p.error;
    ASSERT_EQ(p.file->frames[0].cels.size(), 1u);
    // On a 4-row canvas, no row from 100 + 4 = 104 on can be seen, so at most 65535 * 104 bytes,
    // about 6.8 million, are kept, against some 4.3 billion claimed.
    EXPECT_LE(p.file->frames[0].cels[0].pixels->size(), 65535u * 104);
    ImportResult r = importAse(file({}, {frame({paletteChunk(kGreys), layerChunk("L"), cel})}));
    EXPECT_TRUE(r.ok) << r.detail;
  }
}

// What the headers promise is weighed against the limit before anything is allocated:
// cels whose sizes together pass it, or more canvas-sized images than it holds.
TEST(AseReader, PromisedSizesPastTheLimitAreRefusedBeforeAllocating) {
  const Bytes zeros(64, 0);
  std::vector<Bytes> hugeCels = {paletteChunk(kGreys), layerChunk("L")};
  // A canvas 4096 rows high lets far more of each cel count than in the test above: 65535 * 4096
  // is about 268 million bytes, and five of them pass 1.3 billion, from 64 bytes of data apiece.
  for (int i = 0; i < 5; ++i) hugeCels.push_back(zipCel(0, 0, 0, 65535, 65535, zeros));
  const Head big{.width = 4096, .height = 4096};
  ParsedAse parsed = parseAse(file(big, {frame(hugeCels)}));
  EXPECT_FALSE(parsed.file);
  EXPECT_EQ(parsed.error, "image data too large");

  std::vector<Bytes> frames;
  for (int i = 0; i < 70; ++i) {  // 70 images of 16 MB each
    std::vector<Bytes> chunks = {rawCel(0, 0, 0, 1, 1, {1})};
    // The palette and the layer go before the first cel and are needed just once, as later frames
    // use the same layers.
    if (i == 0) chunks.insert(chunks.begin(), {paletteChunk(kGreys), layerChunk("L")});
    frames.push_back(frame(chunks));
  }
  // Each cel is a single pixel, so parsing costs little. The size comes from the import, where an
  // image takes the full canvas: 70 * 4096 * 4096 is about 1.17 billion bytes.
  ImportResult many = importAse(file(big, frames));
  EXPECT_FALSE(many.ok);
  EXPECT_EQ(many.detail, "image data too large");
}

}  // namespace
}  // namespace dad::ase
