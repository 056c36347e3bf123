/*
 * Builds the whole file in memory, from the inside out. Parts are baked into layers first, so the
 * later steps work on plain layers and groups. Chunks then collect per frame in `Frames`: those
 * describing the document go to frame 0, and the cels to the frame they show in. Only after that
 * are the frames joined and the header put before them, because each size field counts bytes that
 * follow it. A failed compression ends the encode with no bytes at all.
 */
#include "editor/formats/aseprite/ase_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>

#include "editor/core/render/clip_masks.h"
#include "editor/core/render/layer_pixels.h"
#include "editor/formats/aseprite/ase_format.h"
#include "editor/formats/psd/psd_writer.h"

namespace dad::ase {
namespace {

// In canvas pixels; w and h are counts, so x + w is the first column past the right edge.
struct Bounds {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// The smallest rectangle holding every non-zero index; w 0 when there is none.
Bounds inkBounds(const Pixels& px, int width, int height) {
  // Starting inverted lets the first ink pixel set all four edges. Ink only at x 3 and x 5 ends
  // with x0 = 3, x1 = 5 and a width of 3.
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (px[static_cast<std::size_t>(y) * width + x] == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The rectangle must lie inside the canvas, since rows are copied without a range check. Rows are
// packed with no padding, giving b.w * b.h bytes.
std::vector<std::uint8_t> crop(const Pixels& px, int width, const Bounds& b) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(b.w) * b.h);
  for (int y = b.y; y < b.y + b.h; ++y) {
    const auto row = px.begin() + static_cast<std::ptrdiff_t>(y) * width + b.x;
    out.insert(out.end(), row, row + b.w);
  }
  return out;
}

unsigned clampU16(double v, unsigned lo) {
  const double r = std::round(v);
  // Written as a negated comparison so that NaN also ends up at lo.
  if (!(r >= lo)) return lo;
  return r > 65535 ? 65535u : static_cast<unsigned>(r);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rrggbb" in either letter case.
std::optional<std::array<std::uint8_t, 3>> hexRgb(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::array<std::uint8_t, 3> rgb{};
  for (int i = 0; i < 3; ++i) {
    const int hi = hexDigit(text[1 + 2 * i]);
    const int lo = hexDigit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "1a" gives 1 * 16 + 10 = 26.
    rgb[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return rgb;
}

// The number of ancestors of each layer, as the layer tree's own ancestor walk counts
// them (the first layer of an id stands for it; a damaged tree stops where a parent
// repeats), for all layers in one pass: walking up from every layer would cost layers
// times depth, which a file of deeply nested groups makes enormous.
std::vector<std::size_t> ancestorCounts(const Document& doc) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const std::size_t n = doc.layers.size();
  std::unordered_map<std::string, std::size_t> first;
  // emplace keeps the entry already there, so a repeated id stays with its first layer.
  for (std::size_t i = 0; i < n; ++i) first.emplace(doc.layers[i]->id, i);
  std::vector<std::size_t> up(n, kNone);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& parent = doc.layers[i]->parentId;
    // A parent id that no layer has counts as no parent.
    if (auto it = parent ? first.find(*parent) : first.end(); it != first.end()) up[i] = it->second;
  }
  // reach: distinct layers met going up from a layer, itself included (0: not known yet).
  std::vector<std::size_t> reach(n, 0), onPath(n, kNone), path;
  for (std::size_t start = 0; start < n; ++start) {
    std::size_t at = start, tail = 0;
    // Climbs until it passes the root, meets a layer already solved by an earlier walk, or returns
    // to one on this same path. Each layer joins a path only once over all walks, which keeps the
    // cost linear.
    while (at != kNone && reach[at] == 0 && onPath[at] == kNone) {
      onPath[at] = path.size();
      path.push_back(at);
      at = up[at];
    }
    const std::size_t loopFrom = at != kNone && reach[at] == 0 ? onPath[at] : kNone;
    // Positions are valid for this walk only; left in place they would look like a loop to a later
    // one.
    for (std::size_t k : path) onPath[k] = kNone;
    // With A inside B and B inside A, the path is A, B and loopFrom is 0, so both reach 2 layers
    // and get 1 ancestor each. Layers that led into the loop stay on the path and count up from
    // its size.
    if (loopFrom != kNone) {  // the walk closed a loop: each layer on it reaches the whole loop
      const std::size_t loop = path.size() - loopFrom;
      for (std::size_t k = loopFrom; k < path.size(); ++k) reach[path[k]] = loop;
      path.resize(loopFrom);
      tail = loop;
    } else if (at != kNone) {
      tail = reach[at];
    }
    // Goes from the topmost layer back to the start. For child, parent, root with tail 0, root
    // gets 1, parent 2 and child 3.
    for (std::size_t k = path.size(); k-- > 0;) reach[path[k]] = ++tail;
    path.clear();
  }
  std::vector<std::size_t> out(n);
  // Looked up by id so that duplicates share the first layer's result; the 1 taken off is the
  // layer itself.
  for (std::size_t i = 0; i < n; ++i) out[i] = reach[first.at(doc.layers[i]->id)] - 1;
  return out;
}

struct Frames {
  std::vector<std::vector<std::vector<std::uint8_t>>> chunks;  // per frame
  void add(std::size_t frame, std::uint16_t type, const AseWriter& data) {
    AseWriter c;
    // The stored size counts the chunk's own head as well as its data.
    c.u32(static_cast<std::uint32_t>(data.out.size() + kChunkHeadSize));
    c.u16(type);
    c.bytes(data.out);
    chunks[frame].push_back(std::move(c.out));
  }
};

void writeLeadChunks(const Document& doc, Frames& frames) {
  AseWriter profile;
  profile.u16(1);
  profile.u16(0);
  profile.u32(0);
  profile.zeros(8);
  frames.add(0, kColorProfileChunk, profile);

  const auto& colors = doc.palette->colors;
  AseWriter pal;
  pal.u32(static_cast<std::uint32_t>(colors.size()));
  pal.u32(0);
  // The last index is inclusive; the empty case is kept apart because size() - 1 would wrap round.
  pal.u32(static_cast<std::uint32_t>(colors.empty() ? 0 : colors.size() - 1));
  pal.zeros(8);
  for (Color c : colors) {
    pal.u16(0);
    // Bytes go out from the highest down: 0x11223344 is written as 11 22 33 44.
    pal.u8(c >> 24);
    pal.u8((c >> 16) & 0xFF);
    pal.u8((c >> 8) & 0xFF);
    pal.u8(c & 0xFF);
  }
  frames.add(0, kPaletteChunk, pal);

  const std::vector<std::size_t> levels = ancestorCounts(doc);
  for (std::size_t li = 0; li < doc.layers.size(); ++li) {
    const LayerP& layer = doc.layers[li];
    const bool group = layer->kind == LayerKind::Group;
    AseWriter l;
    l.u16((layer->visible ? kVisibleFlag : 0) + (layer->locked ? 0 : kEditableFlag) +
          (group && layer->collapsed ? kCollapsedFlag : 0));
    l.u16(group ? kGroupLayer : kImageLayer);
    // The format stores no parent reference, only this nesting depth, so a reader rebuilds the
    // groups from depth and layer order together.
    l.u16(static_cast<unsigned>(levels[li]));
    l.u16(0);
    l.u16(0);
    l.u16(0);
    // clamp would let NaN through, so a non-finite opacity counts as opaque. An opacity of 0.5
    // becomes 127.5 and is rounded to 128.
    const double opacity = std::isfinite(layer->opacity) ? std::clamp(layer->opacity, 0.0, 1.0) : 1.0;
    l.u8(static_cast<unsigned>(std::lround(opacity * 255)));
    l.zeros(3);
    l.str(layer->name);
    frames.add(0, kLayerChunk, l);
    // User data belongs to the chunk just before it, so this must directly follow its layer's
    // chunk. A label that isn't a valid colour writes none.
    if (auto rgb = layer->label ? hexRgb(*layer->label) : std::nullopt) {
      AseWriter u;
      u.u32(2);
      u.u8((*rgb)[0]);
      u.u8((*rgb)[1]);
      u.u8((*rgb)[2]);
      u.u8(255);
      frames.add(0, kUserDataChunk, u);
    }
  }

  // Gathered apart from the head, because the count comes first in the chunk and is known only
  // once tags with an unknown end frame have been skipped.
  AseWriter tags;
  unsigned count = 0;
  for (const FrameTagP& tag : doc.tags) {
    const int a = frameIndex(doc, tag->fromFrameId);
    const int b = frameIndex(doc, tag->toFrameId);
    if (a < 0 || b < 0) continue;
    ++count;
    // A tag whose ends are stored in reverse is still written with the lower frame first.
    tags.u16(static_cast<unsigned>(std::min(a, b)));
    tags.u16(static_cast<unsigned>(std::max(a, b)));
    tags.u8(tag->direction == "reverse" ? 1 : tag->direction == "pingpong" ? 2 : 0);
    tags.u16(0);
    tags.zeros(6);
    const auto rgb = hexRgb(tag->color).value_or(std::array<std::uint8_t, 3>{});
    tags.u8(rgb[0]);
    tags.u8(rgb[1]);
    tags.u8(rgb[2]);
    tags.u8(0);
    tags.str(tag->name);
  }
  if (count > 0) {
    AseWriter head;
    head.u16(count);
    head.zeros(8);
    head.bytes(tags.out);
    frames.add(0, kTagsChunk, head);
  }

  for (const Slice& s : doc.slices) {
    AseWriter c;
    // One key, starting at frame 0, so the slice has the same rectangle throughout the animation.
    c.u32(1);
    c.u32(0);
    c.u32(0);
    c.str(s.name);
    c.u32(0);
    c.i32(s.x);
    c.i32(s.y);
    c.u32(static_cast<std::uint32_t>(s.w));
    c.u32(static_cast<std::uint32_t>(s.h));
    frames.add(0, kSliceChunk, c);
  }
}

// Writes the part that linked and compressed cels share. The caller must append the rest at once:
// a frame number for a link, or width, height and packed pixels.
void celHead(AseWriter& w, std::size_t layerIndex, const Bounds& b, int type) {
  w.u16(static_cast<unsigned>(layerIndex));
  w.i16(b.x);
  w.i16(b.y);
  w.u8(255);
  w.u16(static_cast<unsigned>(type));
  w.i16(0);
  w.zeros(5);
}

// Where an image first appeared in the current layer. A width of 0 records that it had no ink and
// so no cel was written.
struct Written {
  std::size_t frame = 0;
  Bounds bounds;
};

bool writeCels(const Document& doc, Frames& frames) {
  for (std::size_t li = 0; li < doc.layers.size(); ++li) {
    const Layer& layer = *doc.layers[li];
    if (layer.kind == LayerKind::Group) continue;
    // A clipped layer's pixels come from clippedLayerPixels for each frame, so an equal image id
    // doesn't prove equal pixels; such cels are neither linked nor remembered.
    const bool clipped = isInClippingChain(doc, layer);
    // Starts anew for each layer, since a link stores only a frame number and is resolved within
    // its own layer.
    std::map<std::string, Written> firstByImage;
    for (std::size_t fi = 0; fi < doc.frames.size(); ++fi) {
      const std::string& frameId = doc.frames[fi]->id;
      const CelP cel = getCel(doc, layer.id, frameId);
      if (!cel || !cel->pixels) continue;
      PixelsRef px = cel->pixels;
      if (clipped) px = clippedLayerPixels(doc, layer.id, frameId);
      // inkBounds reads width * height entries, so a shorter buffer must not reach it.
      if (!px || px->size() < pixelCount(doc.width, doc.height)) continue;
      AseWriter w;
      if (!clipped) {
        if (auto it = firstByImage.find(cel->imageId); it != firstByImage.end()) {
          // The first use wrote no cel, so a link would lead nowhere.
          if (it->second.bounds.w == 0) continue;
          celHead(w, li, it->second.bounds, kLinkedCel);
          w.u16(static_cast<unsigned>(it->second.frame));
          frames.add(fi, kCelChunk, w);
          continue;
        }
      }
      const Bounds b = inkBounds(*px, doc.width, doc.height);
      // Recorded before the empty check, so that later uses of a blank image are skipped without
      // another scan.
      if (!clipped) firstByImage[cel->imageId] = {fi, b};
      if (b.w == 0) continue;
      auto packed = zlibCompress(crop(*px, doc.width, b));
      if (!packed) return false;
      celHead(w, li, b, kCompressedCel);
      w.u16(static_cast<unsigned>(b.w));
      w.u16(static_cast<unsigned>(b.h));
      w.bytes(*packed);
      frames.add(fi, kCelChunk, w);
    }
  }
  return true;
}

void writeHeader(AseWriter& w, const Document& doc, std::size_t fileSize) {
  w.u32(static_cast<std::uint32_t>(fileSize));
  w.u16(kFileMagic);
  w.u16(static_cast<unsigned>(doc.frames.size()));
  w.u16(static_cast<unsigned>(doc.width));
  w.u16(static_cast<unsigned>(doc.height));
  w.u16(8);
  w.u32(1);
  w.u16(doc.frames.empty() ? 100 : clampU16(doc.frames[0]->durationMs, 1));
  w.u32(0);
  w.u32(0);
  w.u8(0);
  w.zeros(3);
  // This field has 16 bits; the palette chunk carries the count in 32.
  w.u16(static_cast<unsigned>(std::min<std::size_t>(doc.palette->colors.size(), 65535)));
  w.u8(1);
  w.u8(1);
  w.i16(0);
  w.i16(0);
  w.u16(16);
  w.u16(16);
  w.zeros(84);
}

// Aseprite has no parts: every placement comes out as one layer of its baked pixels.
Document withPartsBaked(const Document& doc) {
  return expandPartsForExport(doc, [](const std::string&) { return std::string("bake"); });
}

}  // namespace

std::optional<std::vector<std::uint8_t>> zlibCompress(std::span<const std::uint8_t> bytes) {
  // compressBound gives the worst case, so the buffer is large enough for the stream. compress2
  // then replaces size with the length really used.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

std::optional<std::vector<std::uint8_t>> encodeAse(const Document& source) {
  const Document doc = withPartsBaked(source);
  Frames frames;
  // The lead chunks go to frame 0 even when the document has no frames, so one slot must exist. It
  // is dropped again below, before the loop would look up a frame duration that isn't there.
  frames.chunks.resize(std::max<std::size_t>(doc.frames.size(), 1));
  writeLeadChunks(doc, frames);
  if (!writeCels(doc, frames)) return std::nullopt;
  if (doc.frames.empty()) frames.chunks.clear();

  AseWriter body;
  for (std::size_t fi = 0; fi < frames.chunks.size(); ++fi) {
    const auto& chunks = frames.chunks[fi];
    std::size_t size = kFrameHeadSize;
    for (const auto& c : chunks) size += c.size();
    body.u32(static_cast<std::uint32_t>(size));
    body.u16(kFrameMagic);
    // The 16-bit count stops at 65535; the 32-bit field after the duration holds the full number.
    body.u16(static_cast<unsigned>(std::min<std::size_t>(chunks.size(), 65535)));
    body.u16(clampU16(doc.frames[fi]->durationMs, 1));
    body.zeros(2);
    body.u32(static_cast<std::uint32_t>(chunks.size()));
    for (const auto& c : chunks) body.bytes(c);
  }
  AseWriter file;
  writeHeader(file, doc, kHeaderSize + body.out.size());
  file.bytes(body.out);
  return std::move(file.out);
}

}  // namespace dad::ase
