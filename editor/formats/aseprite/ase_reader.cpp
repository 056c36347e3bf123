/*
 * Parses the bytes of a file into an AseFile and then builds a Document from it. parseOrThrow
 * walks header, frames and chunks, sets compressed cels aside in ParseState, and inflates them
 * only after their total size has been checked. importOrThrow runs that parse, lets planLayers
 * place each used cel in a canvas-sized buffer, and then makes the palette, the shared images, the
 * tags and the slices. Errors travel as AseError inside and become values in parseAse and
 * importAse. The input bytes must stay alive during the parse, because pending cels only view
 * them.
 */
#include "editor/formats/aseprite/ase_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "editor/core/colour/color.h"
#include "editor/core/model/labels.h"
#include "editor/formats/import/import_palette.h"

namespace dad::ase {
namespace {

// Limits what a palette chunk can make the reader allocate; the highest index that fits is 65535.
constexpr std::size_t kMaxPaletteEntries = 65536;

std::string frameText(const char* what, std::size_t n) {
  return std::string(what) + " (frame " + std::to_string(n) + ")";
}

// Adds one entry per kind of data, so a file with fifty tilemap cels still reports tilemap once.
void addSkipped(std::vector<ImportReportItem>& report, const char* what) {
  for (const auto& item : report) {
    if (item.kind == "skippedData" && item.what == what) return;
  }
  report.push_back({.kind = "skippedData", .what = what});
}

// Inflates at most `cap` bytes; the buffer grows only with what the stream really holds.
std::vector<std::uint8_t> inflateCapped(std::span<const std::uint8_t> in, std::size_t cap,
                                        std::size_t frame) {
  // Zeroed because inflateInit reads the allocator fields, where null selects zlib's own
  // allocator.
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw AseError(frameText("bad cel data", frame));
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  std::vector<std::uint8_t> out;
  int rc = Z_OK;
  while (out.size() < cap && rc == Z_OK) {
    // Output grows in steps of at most 64 KiB: a cap of 150000 asks for 65536, 65536 and then
    // 18928 bytes.
    const std::size_t block = std::min<std::size_t>(cap - out.size(), 1 << 16);
    const std::size_t at = out.size();
    out.resize(at + block);
    // Set again in each round, since the resize may have moved the buffer.
    zs.next_out = out.data() + at;
    zs.avail_out = static_cast<uInt>(block);
    rc = inflate(&zs, Z_NO_FLUSH);
    // Drops the part of the block that zlib left unfilled, so out.size() is the true byte count
    // when the loop tests it.
    out.resize(at + block - zs.avail_out);
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
  }
  inflateEnd(&zs);
  // Reaching the cap leaves Z_OK, so a longer stream is cut without an error. A stream that ends
  // early but properly returns fewer bytes than cap, while one that breaks off before its end and
  // below the cap is refused.
  if (rc != Z_OK && rc != Z_STREAM_END) throw AseError(frameText("bad cel data", frame));
  return out;
}

void readLayer(AseReader& r, AseFile& f) {
  AseLayer l;
  l.flags = r.u16();
  l.type = r.u16();
  l.childLevel = r.u16();
  r.skip(4);
  l.blendMode = r.u16();
  l.opacity = r.u8() / 255.0;
  r.skip(3);
  l.name = r.str();
  if (l.type == kTilemapLayer) addSkipped(f.report, "tilemap");
  // Tilemap layers are stored too, because cels name their layer by its position in the file and a
  // gap would shift the later ones.
  f.layers.push_back(std::move(l));
}

// A compressed cel read once the whole file has been looked at.
struct PendingCel {
  // Frame and cel are indexes, not pointers, because both vectors may still grow and move their
  // elements.
  std::size_t frame;
  std::size_t cel;
  std::span<const std::uint8_t> data;
  std::size_t want;
};

void readCel(AseReader& r, AseFile& f, std::size_t frame, std::vector<PendingCel>& pending) {
  AseCel c;
  c.layerIndex = r.u16();
  c.x = r.i16();
  c.y = r.i16();
  c.opacity = r.u8();
  const int type = r.u16();
  r.skip(7);
  if (type == kRawCel || type == kCompressedCel) {
    c.width = r.u16();
    c.height = r.u16();
    const std::size_t bpp = static_cast<std::size_t>(f.depth / 8);
    // Rows below the canvas are never shown, so they are not kept.
    const int rows = std::clamp(f.height - c.y, 0, c.height);
    const std::size_t want = static_cast<std::size_t>(c.width) * rows * bpp;
    auto rest = r.bytes(r.remaining());
    if (type == kRawCel) {
      c.pixels.emplace(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(std::min(want, rest.size())));
    } else {
      // cels.size() is the index this cel receives in the push_back at the end, so it must be
      // taken before that.
      pending.push_back({frame, f.frames.back().cels.size(), rest, want});
      // An empty buffer marks the cel as an image until parseOrThrow fills in the inflated bytes.
      c.pixels.emplace();
    }
  } else if (type == kLinkedCel) {
    c.link = r.u16();
  } else if (type == kTilemapCel) {
    addSkipped(f.report, "tilemap");
    return;
  } else {
    return;
  }
  f.frames.back().cels.push_back(std::move(c));
}

// Only grows: entries already read keep their colour and new ones start at 0. The limit is tested
// before the resize, so an oversized request allocates nothing.
void growPalette(std::vector<std::uint32_t>& palette, std::size_t size) {
  if (size > kMaxPaletteEntries) throw AseError("bad palette size");
  if (palette.size() < size) palette.resize(size, 0);
}

void readPalette(AseReader& r, AseFile& f) {
  const std::uint32_t size = r.u32();
  const std::uint32_t first = r.u32();
  const std::uint32_t last = r.u32();
  r.skip(8);
  growPalette(f.palette, size);
  // The 64-bit counter can pass a last of 0xFFFFFFFF, where a 32-bit one would wrap to 0 and go
  // on. A first above last reads no entries.
  for (std::uint64_t i = first; i <= last; ++i) {
    const int flags = r.u16();
    // Braces fix the reading order from left to right; as plain function arguments the four reads
    // could happen in another order.
    const std::uint8_t c[4] = {r.u8(), r.u8(), r.u8(), r.u8()};
    // The entry's name is not kept, but it must be read to reach the next entry.
    if (flags & 1) r.str();
    // An entry may lie beyond the declared size, so the palette is grown for each index as well.
    growPalette(f.palette, static_cast<std::size_t>(i) + 1);
    f.palette[i] = packRgba(c[0], c[1], c[2], c[3]);
  }
}

void readOldPalette(AseReader& r, std::vector<std::uint32_t>& palette) {
  const int packets = r.u16();
  std::size_t index = 0;
  for (int p = 0; p < packets; ++p) {
    // The index carries on between packets: one that skips 2 and holds 3 colours fills 2 to 4, and
    // a following skip of 1 starts at 6.
    index += r.u8();
    int count = r.u8();
    // The count is a single byte, so 0 stands for a full 256 colours.
    if (count == 0) count = 256;
    for (int i = 0; i < count; ++i, ++index) {
      const std::uint8_t c[3] = {r.u8(), r.u8(), r.u8()};
      growPalette(palette, index + 1);
      palette[index] = packRgba(c[0], c[1], c[2], 255);
    }
  }
}

void readTags(AseReader& r, AseFile& f) {
  const int count = r.u16();
  r.skip(8);
  for (int i = 0; i < count; ++i) {
    AseTag t;
    t.from = r.u16();
    t.to = r.u16();
    t.direction = r.u8();
    t.repeat = r.u16();
    r.skip(6);
    t.rgb = {r.u8(), r.u8(), r.u8()};
    r.skip(1);
    t.name = r.str();
    // The document's tag gets no repeat count, so its loss is reported while the tag itself is
    // kept.
    if (t.repeat > 0) addSkipped(f.report, "tagRepeat");
    f.tags.push_back(std::move(t));
  }
}

void readSlice(AseReader& r, AseFile& f) {
  const std::uint32_t keys = r.u32();
  const std::uint32_t flags = r.u32();
  r.skip(4);
  AseSlice s;
  s.name = r.str();
  // Only the first key is read. Without any key the rectangle stays 0, and addSlices later raises
  // its sides to 1.
  if (keys >= 1) {
    r.skip(4);
    s.x = r.i32();
    s.y = r.i32();
    s.w = r.u32();
    s.h = r.u32();
  }
  if (keys > 1 || (flags & 6)) f.report.push_back({.kind = "sliceKeysDropped", .name = s.name});
  f.slices.push_back(std::move(s));
}

void readUserData(AseReader& r, AseFile& f, bool afterLayer) {
  const std::uint32_t flags = r.u32();
  if (flags & ~2u) addSkipped(f.report, "userData");
  // The text comes before the colour, so it has to be read even though it is dropped.
  if (flags & 1) r.str();
  if (!(flags & 2)) return;
  const std::uint8_t c[4] = {r.u8(), r.u8(), r.u8(), r.u8()};
  // An alpha of 0 counts as no colour, and the layer stays without a label.
  if (c[3] == 0) return;
  // The colour belongs to the newest layer only if the chunk just before was that layer; otherwise
  // it is reported as skipped.
  if (afterLayer && !f.layers.empty()) {
    f.layers.back().userColor = std::array<std::uint8_t, 3>{c[0], c[1], c[2]};
  } else {
    addSkipped(f.report, "userData");
  }
}

struct ParseState {
  AseFile file;
  // Kept apart from file.palette because only the end of the parse shows whether the newer chunks
  // gave any colours.
  std::vector<std::uint32_t> oldPalette;
  // The compressed cels, inflated only once the sizes their headers promise are known
  // to fit the limit together: a file of huge cels is refused before any is allocated.
  std::vector<PendingCel> pending;
};

// Returns the chunk's type.
int readChunk(AseReader& frame, ParseState& s, std::size_t n, bool afterLayer) {
  AseFile& f = s.file;
  const std::uint32_t size = frame.u32();
  // The size counts its own 4 bytes, which are already read. Testing the minimum first keeps size
  // - 4 from wrapping around on a size below 4.
  if (size < kChunkHeadSize || size - 4 > frame.remaining()) throw AseError(frameText("bad chunk size", n));
  // The chunk gets a reader limited to its own body, so a case may leave bytes unread, as the
  // default case does.
  AseReader r = frame.sub(size - 4);
  const int type = r.u16();
  switch (type) {
    case kLayerChunk: readLayer(r, f); break;
    case kCelChunk: readCel(r, f, n, s.pending); break;
    case kColorProfileChunk:
      if (r.u16() == 2) addSkipped(f.report, "iccProfile");
      break;
    case kTagsChunk: readTags(r, f); break;
    case kPaletteChunk: readPalette(r, f); break;
    case kOldPaletteChunk: readOldPalette(r, s.oldPalette); break;
    case kSliceChunk: readSlice(r, f); break;
    case kUserDataChunk: readUserData(r, f, afterLayer); break;
    case kTilesetChunk: addSkipped(f.report, "tilemap"); break;
    case kExternalFilesChunk: addSkipped(f.report, "externalFile"); break;
    default: break;
  }
  return type;
}

void readFrame(AseReader& file, ParseState& s, std::size_t n) {
  AseFile& f = s.file;
  const std::size_t start = file.pos;
  const std::uint32_t size = file.u32();
  if (size < kFrameHeadSize || size - 4 > file.remaining()) throw AseError(kEndOfData);
  AseReader r = file.sub(size - 4);
  if (r.u16() != kFrameMagic) throw AseError(frameText("bad frame magic", n));
  const std::uint32_t oldCount = r.u16();
  // Added before the chunks are read, because readCel stores its cels in frames.back().
  f.frames.push_back({});
  f.frames.back().durationMs = r.u16();
  r.skip(2);
  const std::uint32_t count = r.u32();
  // Two counts are stored; the 32-bit one wins unless it is 0, and then the older 16-bit one is
  // used.
  const std::uint32_t chunks = count != 0 ? count : oldCount;
  bool afterLayer = false;
  for (std::uint32_t i = 0; i < chunks; ++i) {
    // Passes on whether the previous chunk was a layer, which readUserData needs. It starts false
    // in each frame, so a layer never carries over from the frame before.
    afterLayer = readChunk(r, s, n, afterLayer) == kLayerChunk;
  }
  // Goes to the declared end of the frame, whatever the chunks left unread.
  file.pos = start + size;
}

AseFile parseOrThrow(std::span<const std::uint8_t> bytes) {
  AseReader r{{bytes, 0}};
  ParseState s;
  AseFile& f = s.file;
  r.u32();
  if (r.u16() != kFileMagic) throw AseError("not an Aseprite file (bad magic)");
  const int frames = r.u16();
  f.width = r.u16();
  f.height = r.u16();
  f.depth = r.u16();
  if (f.depth != 8 && f.depth != 16 && f.depth != 32) {
    throw AseError("bad color depth " + std::to_string(f.depth));
  }
  if (f.width == 0 || f.height == 0) throw AseError("empty canvas");
  f.layerOpacityValid = (r.u32() & 1) != 0;
  r.skip(10);
  f.transparentIndex = r.u8();
  // 29 bytes have been read by now, so this skips 99 to reach the first frame at 128.
  r.skip(kHeaderSize - r.pos);
  for (int n = 0; n < frames; ++n) readFrame(r, s, static_cast<std::size_t>(n));
  std::size_t promised = 0;
  for (const PendingCel& p : s.pending) {
    promised += p.want;
    // Tested after each addition, so the sum stops at the first cel that passes the limit and none
    // has been inflated yet.
    if (promised > kMaxAseImageBytes) throw AseError("image data too large");
  }
  // Each stream is cut at what its header promised.
  for (const PendingCel& p : s.pending) f.frames[p.frame].cels[p.cel].pixels = inflateCapped(p.data, p.want, p.frame);
  // The old palette is a fallback, used when the newer chunks are absent or left only zero
  // entries.
  const bool anyColor = std::any_of(f.palette.begin(), f.palette.end(), [](auto c) { return c != 0; });
  if (!anyColor && !s.oldPalette.empty()) f.palette = std::move(s.oldPalette);
  return std::move(s.file);
}

}  // namespace

// Success fills file and leaves the error empty; failure leaves file without a value, which is
// what importOrThrow tests.
ParsedAse parseAse(std::span<const std::uint8_t> bytes) {
  try {
    return {parseOrThrow(bytes), {}};
  } catch (const AseError& e) {
    return {std::nullopt, e.what()};
  } catch (const std::bad_alloc&) {
    return {std::nullopt, "out of memory"};
  }
}

// A layer's parent is the nearest earlier layer one level up, or -1. The levels 0, 1, 2, 1 give
// the parents -1, 0, 1, 0. Whether that parent is a group is not tested here but in planLayers.
std::vector<int> aseLayerTree(const std::vector<AseLayer>& layers) {
  std::vector<int> parents(layers.size(), -1);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].childLevel == 0) continue;
    for (std::size_t j = i; j-- > 0;) {
      if (layers[j].childLevel == layers[i].childLevel - 1) {
        parents[i] = static_cast<int>(j);
        break;
      }
    }
  }
  return parents;
}

// Follows links from frame to frame until a cel with pixels turns up. The result points into
// frames, and cels linked to one source give the same pointer, which Builder uses as its key.
const AseCel* resolveAseCel(const std::vector<AseFrame>& frames, int layerIndex, int frameIndex) {
  std::set<int> seen;
  while (frameIndex >= 0 && static_cast<std::size_t>(frameIndex) < frames.size()) {
    // Links can form a ring, such as frame 1 to 2 and 2 to 1; meeting a frame again ends the
    // search without a cel.
    if (!seen.insert(frameIndex).second) return nullptr;
    const auto& cels = frames[static_cast<std::size_t>(frameIndex)].cels;
    auto it = std::find_if(cels.begin(), cels.end(), [&](const AseCel& c) { return c.layerIndex == layerIndex; });
    if (it == cels.end()) return nullptr;
    if (it->pixels) return &*it;
    if (!it->link) return nullptr;
    frameIndex = *it->link;
  }
  return nullptr;
}

}  // namespace dad::ase

// ---- turning the file into a document --------------------------------------------------

namespace dad::ase {
namespace {

// The cel placed on the canvas: one byte per pixel for 8-bit files, else RGBA.
std::vector<std::uint8_t> canvasBuffer(const AseFile& f, const AseCel& cel) {
  const std::size_t out_bpp = f.depth == 8 ? 1 : 4;
  const std::size_t in_bpp = static_cast<std::size_t>(f.depth / 8);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(f.width) * f.height * out_bpp, 0);
  const auto& src = *cel.pixels;
  const int t = f.transparentIndex;
  for (int cy = 0; cy < cel.height; ++cy) {
    const int y = cel.y + cy;
    if (y < 0) continue;
    // Later rows lie even lower, so the loop can end here, whereas a row above the canvas is only
    // passed over.
    if (y >= f.height) break;
    for (int cx = 0; cx < cel.width; ++cx) {
      const int x = cel.x + cx;
      if (x < 0 || x >= f.width) continue;
      const std::size_t s = (static_cast<std::size_t>(cy) * cel.width + cx) * in_bpp;
      // The data may be shorter than the header says; pixels not reached keep their 0.
      if (s + in_bpp > src.size()) return out;
      const std::size_t d = (static_cast<std::size_t>(y) * f.width + x) * out_bpp;
      if (f.depth == 8) {
        const int v = src[s];
        // Swaps the file's transparent index with 0, the document's transparent one. With t = 5, a
        // 5 becomes 0, a 0 becomes 5 and a 7 stays. indexedPalette makes the matching swap.
        out[d] = static_cast<std::uint8_t>(v == t ? 0 : v == 0 ? t : v);
      } else if (f.depth == 16) {
        // A 16-bit pixel is one grey byte, repeated for red, green and blue, and one alpha byte.
        out[d] = out[d + 1] = out[d + 2] = src[s];
        out[d + 3] = src[s + 1];
      } else {
        std::copy_n(src.begin() + static_cast<std::ptrdiff_t>(s), 4, out.begin() + static_cast<std::ptrdiff_t>(d));
      }
    }
  }
  return out;
}

std::vector<Color> indexedPalette(const AseFile& f) {
  const std::size_t n = std::min<std::size_t>(f.palette.size(), 256);
  std::vector<Color> colors(std::max<std::size_t>(n, 1), 0);
  for (std::size_t i = 1; i < n; ++i) colors[i] = f.palette[i];
  const auto t = static_cast<std::size_t>(f.transparentIndex);
  // Pixels that were 0 now hold t, so the colour of slot 0 has to move there to keep their look.
  if (t != 0 && t < n) colors[t] = f.palette[0];
  colors[0] = 0;
  return colors;
}

std::string uniqueName(std::string name, std::set<std::string>& taken) {
  std::string candidate = name;
  // insert both tests and reserves the name, so three tags called Walk become Walk, Walk (2) and
  // Walk (3).
  for (int n = 2; !taken.insert(candidate).second; ++n) candidate = name + " (" + std::to_string(n) + ")";
  return candidate;
}

std::string hexOf(const std::array<std::uint8_t, 3>& rgb) {
  static const char* digits = "0123456789abcdef";
  std::string s = "#";
  for (auto v : rgb) {
    s += digits[v >> 4];
    s += digits[v & 15];
  }
  return s;
}

void addTags(const AseFile& f, Document& doc, std::vector<ImportReportItem>& report) {
  std::set<std::string> taken;
  // doc.frames must not be empty here, or last would be -1 and the clamp range invalid;
  // importOrThrow adds a frame beforehand.
  const int last = static_cast<int>(doc.frames.size()) - 1;
  static const char* directions[] = {"forward", "reverse", "pingpong", "pingpong"};
  for (std::size_t i = 0; i < f.tags.size(); ++i) {
    const AseTag& t = f.tags[i];
    auto tag = std::make_shared<FrameTag>();
    tag->id = newId("tag");
    tag->name = uniqueName(t.name.empty() ? "Tag " + std::to_string(i + 1) : t.name, taken);
    tag->fromFrameId = doc.frames[static_cast<std::size_t>(std::clamp(t.from, 0, last))]->id;
    tag->toFrameId = doc.frames[static_cast<std::size_t>(std::clamp(t.to, 0, last))]->id;
    tag->direction = t.direction <= 3 ? directions[t.direction] : "forward";
    // Direction 3 shares pingpong with 2 in the table, so the lost difference is reported.
    if (t.direction == 3) report.push_back({.kind = "normalizedTagDirection", .name = tag->name});
    const bool anyRgb = t.rgb[0] || t.rgb[1] || t.rgb[2];
    // Black counts as no colour, and the tag then takes the next colour of a cycle of six.
    tag->color = anyRgb ? hexOf(t.rgb) : tagColorCycle[doc.tags.size() % 6];
    doc.tags.push_back(tag);
  }
}

void addSlices(const AseFile& f, Document& doc) {
  std::set<std::string> taken;
  // Brings a side into 1..0x7FFFFFFF before the cast, so 0 becomes 1 and a huge value still fits
  // an int.
  const auto side = [](std::uint32_t v) { return static_cast<int>(std::clamp<std::uint32_t>(v, 1, 0x7FFFFFFF)); };
  for (std::size_t i = 0; i < f.slices.size(); ++i) {
    const AseSlice& s = f.slices[i];
    Slice out;
    out.id = newId("slice");
    out.name = uniqueName(s.name.empty() ? "slice-" + std::to_string(i + 1) : s.name, taken);
    out.x = s.x;
    out.y = s.y;
    out.w = side(s.w);
    out.h = side(s.h);
    doc.slices.push_back(std::move(out));
  }
}

struct Builder {
  const AseFile& f;
  std::vector<ImportReportItem>& report;
  // A std::map keeps its elements in place as others are added, so the pointers that bufferOf
  // returns stay valid.
  std::map<const AseCel*, std::vector<std::uint8_t>> buffers;  // per cel, canvas-sized
  std::size_t budget = kMaxAseImageBytes;

  const std::vector<std::uint8_t>* bufferOf(const AseCel* cel) {
    if (auto it = buffers.find(cel); it != buffers.end()) return &it->second;
    const std::size_t size = static_cast<std::size_t>(f.width) * f.height * (f.depth == 8 ? 1 : 4);
    // Each distinct cel is charged once; a cel found in the map costs nothing more.
    if (size > budget) throw AseError("image data too large");
    budget -= size;
    return &buffers.emplace(cel, canvasBuffer(f, *cel)).first->second;
  }
};

struct LayerPlan {
  int fileIndex;
  LayerP layer;
  std::vector<const std::vector<std::uint8_t>*> frames;  // per frame, or null
};

std::vector<LayerPlan> planLayers(Builder& b) {
  const AseFile& f = b.f;
  const auto parents = aseLayerTree(f.layers);
  // Skipped layers stay null here, so a child of one gets no parent.
  std::vector<LayerP> made(f.layers.size());
  std::vector<LayerPlan> plans;
  bool celOpacity = false;
  for (std::size_t i = 0; i < f.layers.size(); ++i) {
    const AseLayer& l = f.layers[i];
    if (l.type == kTilemapLayer) continue;
    if (l.type == kImageLayer && (l.flags & kReferenceFlag)) {
      b.report.push_back({.kind = "skippedLayer", .name = l.name});
      continue;
    }
    if (l.type != kImageLayer && l.type != kGroupLayer) continue;
    auto layer = std::make_shared<Layer>();
    layer->id = newId("layer");
    layer->name = l.name;
    layer->visible = (l.flags & kVisibleFlag) != 0;
    layer->locked = (l.flags & kEditableFlag) == 0;
    // Layer opacity counts only if the header flag says so; otherwise the layer is fully opaque.
    layer->opacity = clampImportOpacity(f.layerOpacityValid ? l.opacity : 1.0, l.name, b.report);
    if (l.userColor) {
      const auto& c = *l.userColor;
      layer->label = std::string(nearestLabelForRgb(c[0], c[1], c[2]));
    }
    if (l.blendMode != 0) {
      // A number outside the table is reported as text, such as #25.
      const std::string mode = static_cast<std::size_t>(l.blendMode) < aseBlendModes.size()
                                   ? std::string(aseBlendModes[static_cast<std::size_t>(l.blendMode)])
                                   : "#" + std::to_string(l.blendMode);
      b.report.push_back({.kind = "normalizedBlend", .name = l.name, .blendMode = mode});
    }
    const int parent = parents[i];
    // The parent comes earlier in the list, so it has already been made and its kind is already
    // set.
    if (parent >= 0 && made[static_cast<std::size_t>(parent)] &&
        made[static_cast<std::size_t>(parent)]->kind == LayerKind::Group) {
      layer->parentId = made[static_cast<std::size_t>(parent)]->id;
    }
    made[i] = layer;
    LayerPlan plan{static_cast<int>(i), layer, {}};
    if (l.type == kGroupLayer) {
      layer->kind = LayerKind::Group;
      layer->collapsed = (l.flags & kCollapsedFlag) != 0;
    } else {
      for (std::size_t fi = 0; fi < f.frames.size(); ++fi) {
        const AseCel* cel = resolveAseCel(f.frames, static_cast<int>(i), static_cast<int>(fi));
        if (cel && cel->opacity != 255 && !celOpacity) {
          celOpacity = true;
          addSkipped(b.report, "celOpacity");
        }
        plan.frames.push_back(cel ? b.bufferOf(cel) : nullptr);
      }
    }
    plans.push_back(std::move(plan));
  }
  return plans;
}

ImportResult importOrThrow(std::span<const std::uint8_t> bytes, const ImportOptions& options) {
  ImportResult result;
  // A canvas too large to import is refused before any cel is inflated.
  AseReader head{bytes, 0};
  // Twelve bytes cover the size, magic, frame count, width and height. The comma operator skips
  // the size before the magic is read, and shorter input is left for parseAse to refuse.
  if (bytes.size() >= 12 && (head.skip(4), head.u16()) == kFileMagic) {
    head.skip(2);
    if (head.u16() > kMaxAseCanvasSide || head.u16() > kMaxAseCanvasSide) throw AseError("canvas too large");
  }
  ParsedAse parsed = parseAse(bytes);
  if (!parsed.file) {
    result.error = "parseFailed";
    result.detail = parsed.error;
    return result;
  }
  const AseFile& f = *parsed.file;
  result.report = f.report;
  if (f.depth == 8 && f.palette.empty()) throw AseError("indexed file without a palette");

  // Every image becomes a canvas-sized buffer: too many of them are refused before the
  // first is made.
  const std::size_t canvasBytes = static_cast<std::size_t>(f.width) * f.height * (f.depth == 8 ? 1 : 4);
  // Linked cels have no pixels and are not counted, since they reuse the buffer of their source.
  std::size_t images = 0;
  for (const AseFrame& frame : f.frames)
    for (const AseCel& cel : frame.cels) images += cel.pixels ? 1 : 0;
  if (images * canvasBytes > kMaxAseImageBytes) throw AseError("image data too large");
  // The plans point into builder.buffers, so the builder has to live until the images are made.
  Builder builder{f, result.report, {}};
  std::vector<LayerPlan> plans = planLayers(builder);

  Document doc = createDocument(f.width, f.height);
  doc.layers.clear();
  doc.frames.clear();
  doc.cels.clear();
  for (const AseFrame& fr : f.frames) {
    auto frame = std::make_shared<Frame>();
    frame->id = newId("frame");
    frame->durationMs = std::clamp(fr.durationMs, 10, 10000);
    doc.frames.push_back(frame);
  }
  // A file without frames still gets one, which addTags and the fallback layer below rely on.
  if (doc.frames.empty()) {
    auto frame = std::make_shared<Frame>();
    frame->id = newId("frame");
    doc.frames.push_back(frame);
  }

  ImportPalette pal;
  if (f.depth == 8) {
    doc.palette->colors = indexedPalette(f);
  } else {
    std::vector<RgbaSpan> all;
    for (const auto& p : plans) {
      for (const auto* buf : p.frames) {
        if (buf) all.emplace_back(*buf);
      }
    }
    pal = buildImportPalette(all, options.quantize);
    if (!pal.ok) {
      // Clears the report gathered so far, so this failure carries just the error and the colour
      // count.
      result = {};
      result.error = "tooManyColors";
      result.colorCount = pal.colorCount;
      return result;
    }
    result.report.insert(result.report.end(), pal.report.begin(), pal.report.end());
    doc.palette->colors = pal.palette;
  }

  // byBuffer saves converting a shared buffer twice, and byContent gives separate cels with equal
  // pixels one image id.
  std::map<const std::vector<std::uint8_t>*, std::pair<std::string, PixelsPtr>> byBuffer;
  // Compares the pixels themselves; ordering by pointer would never find two equal images.
  const auto byPixels = [](const PixelsPtr& x, const PixelsPtr& y) { return *x < *y; };
  std::map<PixelsPtr, std::string, decltype(byPixels)> byContent(byPixels);
  bool anyImage = false;
  for (auto& p : plans) {
    doc.layers.push_back(p.layer);
    if (p.layer->kind != LayerKind::Image) continue;
    anyImage = true;
    for (std::size_t fi = 0; fi < p.frames.size(); ++fi) {
      const auto* buf = p.frames[fi];
      if (!buf) continue;
      auto it = byBuffer.find(buf);
      if (it == byBuffer.end()) {
        auto px = std::make_shared<Pixels>(f.depth == 8 ? *buf : rgbaToIndices(*buf, buf->size() / 4, pal));
        auto same = byContent.find(px);
        if (same == byContent.end()) same = byContent.emplace(px, newId("image")).first;
        // Takes the pointer stored in byContent rather than px, so equal images also share one
        // buffer.
        it = byBuffer.emplace(buf, std::make_pair(same->second, same->first)).first;
      }
      const std::string& frameId = doc.frames[fi]->id;
      doc.cels.set(celKey(p.layer->id, frameId),
                   std::make_shared<Cel>(Cel{p.layer->id, frameId, it->second.first, it->second.second}));
    }
  }
  // A file with only groups, or with no usable layer, gets one blank layer with a cel in each
  // frame.
  if (!anyImage) {
    auto layer = std::make_shared<Layer>();
    layer->id = newId("layer");
    layer->name = "Layer 1";
    doc.layers.push_back(layer);
    for (const FrameP& frame : doc.frames) {
      doc.cels.set(celKey(layer->id, frame->id), newCel(layer->id, frame->id, newPixels(f.width, f.height)));
    }
  }
  addTags(f, doc, result.report);
  addSlices(f, doc);
  result.ok = true;
  result.doc = std::move(doc);
  return result;
}

}  // namespace

// A throw discards the partly built result, and the caller gets a new one holding only parseFailed
// and the detail text.
ImportResult importAse(std::span<const std::uint8_t> bytes, const ImportOptions& options) {
  try {
    return importOrThrow(bytes, options);
  } catch (const AseError& e) {
    ImportResult r;
    r.error = "parseFailed";
    r.detail = e.what();
    return r;
  } catch (const std::bad_alloc&) {
    ImportResult r;
    r.error = "parseFailed";
    r.detail = "out of memory";
    return r;
  }
}

}  // namespace dad::ase
