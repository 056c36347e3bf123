#include "editor/core/render/composite.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "editor/core/render/clip_masks.h"
#include "editor/core/colour/color.h"
#include "editor/core/values/js_value.h"
#include "editor/core/model/layer_order.h"
#include "editor/core/render/layer_outlines.h"
#include "editor/core/render/layer_pixels.h"
#include "editor/core/model/layer_tree_index.h"
#include "editor/core/model/placements.h"

namespace dad {

namespace {

double entryOpacity(const Layer& layer) {
  if (layer.kind == LayerKind::Group) return 1;
  return std::isfinite(layer.opacity) ? std::clamp(layer.opacity, 0.0, 1.0) : 1.0;
}

CompositeStack stackOf(const Document& at, const std::string& frameId, const OverrideMap* overrides,
                   const LayerIdSet* ids) {
  auto masks = clipMasks(at, frameId, overrides);
  // The rings once as shared buffers; layers of a repeated id share them.
  struct Rings {
    PixelsRef under, over;
  };
  std::unordered_map<std::string, Rings> outlines;
  if (anyLayerOutlined(at)) {
    auto share = [](std::optional<Pixels>& ring) {
      return ring ? std::make_shared<const Pixels>(std::move(*ring)) : PixelsRef();
    };
    for (auto& [id, rings] : layerOutlines(at, frameId, overrides, masks.get()))
      outlines.emplace(id, Rings{share(rings.under), share(rings.over)});
  }
  std::optional<LayerTreeIndex> own;
  const LayerTreeIndex& index = masks ? masks->index() : own.emplace(at.layers);
  const auto& layers = at.layers;
  // Over rings of groups wait for their last descendant; inner groups close first.
  std::map<std::size_t, std::vector<PixelsRef>> deferred;
  CompositeStack stack;

  for (std::size_t p = 0; p < layers.size(); ++p) {
    const Layer& layer = *layers[p];
    bool included = !ids || ids->count(layer.id);
    if (included && index.visible(layer)) {
      double opacity = entryOpacity(layer);
      auto rings = outlines.find(layer.id);
      bool hasRings = rings != outlines.end();
      if (hasRings && rings->second.under) stack.push_back({rings->second.under, opacity});
      if (layer.kind != LayerKind::Group) {
        if (auto px = sourcePixels(at, layer, frameId, overrides))
          stack.push_back({maskPixels(px, masks ? masks->maskFor(layer) : nullptr), opacity});
      }
      if (hasRings && rings->second.over) {
        if (layer.kind != LayerKind::Group) {
          stack.push_back({rings->second.over, opacity});
        } else {
          deferred[index.lastDescendantPosition(layer)].push_back(rings->second.over);
        }
      }
    }
    auto due = deferred.find(p);
    if (due != deferred.end()) {
      for (auto it = due->second.rbegin(); it != due->second.rend(); ++it) stack.push_back({*it, 1});
      deferred.erase(due);
    }
  }
  for (auto& [pos, rings] : deferred)
    for (auto it = rings.rbegin(); it != rings.rend(); ++it) stack.push_back({*it, 1});
  return stack;
}

// 0xff in every byte of the word that is not zero, 0x00 elsewhere.
std::uint64_t nonZeroBytes(std::uint64_t v) {
  constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7full;
  constexpr std::uint64_t high = 0x8080808080808080ull;
  std::uint64_t t = (((v & low7) + low7) | v) & high;
  return (t >> 7) * 0xff;
}

#if defined(__GNUC__)
#define DAD_INLINE __attribute__((always_inline))
#else
#define DAD_INLINE
#endif

// Layers are mostly empty: merges skip 64 zero bytes at a time.
constexpr std::size_t kBlock = 64;

bool zeroBlock(const std::uint8_t* p) {
#if defined(__SSE2__)
  auto at = [p](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)); };
  __m128i any = _mm_or_si128(_mm_or_si128(at(0), at(16)), _mm_or_si128(at(32), at(48)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xffff;
#else
  std::uint64_t any = 0;
  for (std::size_t k = 0; k < kBlock; k += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + k, 8);
    any |= word;
  }
  return !any;
#endif
}

// The largest byte of a block: 0 for an empty one.
std::uint8_t blockMax(const std::uint8_t* p) {
#if defined(__SSE2__)
  auto at = [p](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)); };
  __m128i m = _mm_max_epu8(_mm_max_epu8(at(0), at(16)), _mm_max_epu8(at(32), at(48)));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 8));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
  return static_cast<std::uint8_t>(_mm_cvtsi128_si32(m));
#else
  std::uint8_t top = 0;
  for (std::size_t k = 0; k < kBlock; ++k) top = std::max(top, p[k]);
  return top;
#endif
}

// Each non-zero byte of the block `s` replaces the byte of `o` under it.
void overlayBlock(std::uint8_t* o, const std::uint8_t* s) {
#if defined(__SSE2__)
  for (int k = 0; k < static_cast<int>(kBlock); k += 16) {
    const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + k));
    const __m128i keep = _mm_cmpeq_epi8(top, _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), _mm_or_si128(_mm_and_si128(below, keep), top));
  }
#else
  for (std::size_t k = 0; k < kBlock; k += 8) {
    std::uint64_t top, below;
    std::memcpy(&top, s + k, 8);
    std::memcpy(&below, o + k, 8);
    below = (below & ~nonZeroBytes(top)) | top;
    std::memcpy(o + k, &below, 8);
  }
#endif
}

// Little-endian byte order of an RGBA quad, so a pixel is one 32-bit store.
std::uint32_t quad(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(a) << 24;
}

// jsRound for the non-negative finite values of blending, kept inline for the hot loop.
double roundHalfUp(double x) {
  double r = std::floor(x);
  return x - r >= 0.5 ? r + 1 : r;
}

std::uint8_t blendChannel(double c, double a, double cd, double d, double outA) {
  double v = roundHalfUp((c * a + cd * d * (255 - a) / 255) / outA);
  return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

void blendPixel(std::uint8_t* dst, Rgba src, int a) {
  double d = dst[3];
  double outA = roundHalfUp(a + d * (255 - a) / 255);
  if (outA <= 0) return;
  dst[0] = blendChannel(src.r, a, dst[0], d, outA);
  dst[1] = blendChannel(src.g, a, dst[1], d, outA);
  dst[2] = blendChannel(src.b, a, dst[2], d, outA);
  dst[3] = static_cast<std::uint8_t>(std::min(255.0, outA));
}

// How an entry draws a palette index: not at all, as its opaque colour (hiding what is
// under it), or blended over what is under it.
enum DrawKind : std::uint8_t { kSkip = 0, kCover = 1, kBlend = 2 };

// Per palette index: the alpha an entry draws with, the colour, its opaque quad and how it
// draws. Built once per opacity factor, not once per entry.
struct EntryColors {
  double factor = -1;
  std::uint8_t alpha[256];
  std::uint8_t kind[256];
  std::uint32_t opaque[256];
  Rgba rgba[256];
  // Indices 1 up to this one (not included) all cover: a block of only those draws as
  // the indexed merge does, by overlaying the bytes.
  int coverBelow = 1;
  // Indices 1 up to this one draw nothing (256: no index draws, the entry is skipped).
  int drawFrom = 1;

  void prepare(const std::vector<Color>& colors, double f) {
    if (f == factor) return;
    factor = f;
    for (int i = 0; i < 256; ++i) {
      Color c = static_cast<std::size_t>(i) < colors.size() ? colors[static_cast<std::size_t>(i)] : 0;
      rgba[i] = unpackRgba(c);
      int a = f == 1 ? rgba[i].a : static_cast<int>(std::clamp(jsRound(rgba[i].a * f), 0.0, 255.0));
      alpha[i] = i == 0 ? 0 : static_cast<std::uint8_t>(a);
      kind[i] = alpha[i] == 0 ? kSkip : alpha[i] == 255 ? kCover : kBlend;
      opaque[i] = quad(static_cast<std::uint8_t>(rgba[i].r), static_cast<std::uint8_t>(rgba[i].g),
                       static_cast<std::uint8_t>(rgba[i].b), 255);
    }
    coverBelow = 1;
    while (coverBelow < 256 && kind[coverBelow] == kCover) ++coverBelow;
    drawFrom = 1;
    while (drawFrom < 256 && kind[drawFrom] == kSkip) ++drawFrom;
  }
};

// The merge in progress. A covering pixel only records its index in `top`, eight at a
// time like the indexed merge; the colour goes into `rgba` when a blend needs what is
// under it, or at the end. Opaque quads depend on the palette alone, so every entry
// resolves an index to the same colour.
struct RgbaMerge {
  Pixels rgba;
  Pixels top;
};

void resolveTop(RgbaMerge& merge, const std::uint32_t* opaque) {
  const std::size_t n = merge.top.size();
  std::uint8_t* t = merge.top.data();
  std::uint8_t* o = merge.rgba.data();
  auto resolveRange = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      if (t[i]) std::memcpy(o + i * 4, &opaque[t[i]], 4);
  };
  std::size_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    if (!zeroBlock(t + i)) resolveRange(i, i + kBlock);
  resolveRange(i, n);
}

// `count` layer pixels from `s`, over the merge's pixels from its start.
void mergeRgbaEntry(RgbaMerge& merge, const std::uint8_t* s, std::size_t count, const EntryColors& table) {
  const std::uint8_t* alpha = table.alpha;
  const std::uint8_t* kind = table.kind;
  const std::uint32_t* opaque = table.opaque;
  const Rgba* rgba = table.rgba;
  std::size_t n = std::min(merge.top.size(), count);
  std::uint8_t* o = merge.rgba.data();
  std::uint8_t* t = merge.top.data();
  // Flat areas blend the same colour over the same pixel again and again: the last
  // blend is kept and reused.
  int lastV = -1;
  std::uint32_t lastUnder = 0, lastOut = 0;
  auto blendAt = [&](std::size_t i, std::uint8_t v) DAD_INLINE {
    std::uint8_t* dst = o + i * 4;
    if (t[i]) {
      std::memcpy(dst, &opaque[t[i]], 4);
      t[i] = 0;
    }
    std::uint32_t under;
    std::memcpy(&under, dst, 4);
    if (v != lastV || under != lastUnder) {
      blendPixel(dst, rgba[v], alpha[v]);
      lastV = v;
      lastUnder = under;
      std::memcpy(&lastOut, dst, 4);
    } else {
      std::memcpy(dst, &lastOut, 4);
    }
  };
  auto mergeRange = [&](std::size_t from, std::size_t to) DAD_INLINE {
    for (std::size_t i = from; i < to; ++i) {
      std::uint8_t v = s[i];
      if (kind[v] == kCover) t[i] = v;
      else if (kind[v] == kBlend) blendAt(i, v);
    }
  };
  // Eight pixels at a time where they share one index (flat colour, or its edge against
  // empty pixels) that covers; anything else pixel by pixel.
  auto mergeWord = [&](std::size_t k) DAD_INLINE {
    std::uint64_t word;
    std::memcpy(&word, s + k, 8);
    if (!word) return;
    const std::uint64_t used = nonZeroBytes(word);
    const auto v = static_cast<std::uint8_t>(word >> ((63 - std::countl_zero(word)) & ~7));
    if (((word ^ (v * 0x0101010101010101ull)) & used) || kind[v] == kBlend) return mergeRange(k, k + 8);
    if (kind[v] == kSkip) return;
    std::uint64_t below;
    std::memcpy(&below, t + k, 8);
    below = (below & ~used) | word;
    std::memcpy(t + k, &below, 8);
  };
  std::size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    const int top = blockMax(s + i);
    if (top < table.drawFrom) continue;
    if (top < table.coverBelow) {
      overlayBlock(t + i, s + i);
      continue;
    }
    for (std::size_t k = i; k < i + kBlock; k += 8) mergeWord(k);
  }
  for (; i + 8 <= n; i += 8) mergeWord(i);
  mergeRange(i, n);
}

}  // namespace

CompositeStack layerStackOf(const Document& doc, const std::string& frameId, const OverrideMap* overrides,
                        const LayerIdSet* ids) {
  auto reordered = documentForFrame(doc, frameId);
  return stackOf(reordered ? *reordered : doc, frameId, overrides, ids);
}

CompositeStack buildLayerStack(const Document& doc, const std::string& frameId, const OverrideMap* overrides,
                           const LayerIdSet* ids) {
  auto placed = placementPixels(doc, frameId);
  if (!placed) return layerStackOf(doc, frameId, overrides, ids);
  if (overrides)
    for (const auto& [id, px] : *overrides) (*placed)[id] = px;
  return layerStackOf(doc, frameId, &*placed, ids);
}

Pixels flattenIndexedLayers(const CompositeStack& stack, std::size_t pixelCount) {
  Pixels out(pixelCount, 0);
  std::uint8_t* o = out.data();
  for (const auto& entry : stack) {
    if (!entry.pixels) continue;
    std::size_t n = std::min(pixelCount, entry.pixels->size());
    const std::uint8_t* s = entry.pixels->data();
    std::size_t i = 0;
    // Eight pixels at a time: each non-zero byte of the layer replaces the byte below.
    auto mergeWords = [&](std::size_t from, std::size_t to) {
      for (std::size_t k = from; k < to; k += 8) {
        std::uint64_t top, below;
        std::memcpy(&top, s + k, 8);
        if (!top) continue;
        std::memcpy(&below, o + k, 8);
        below = (below & ~nonZeroBytes(top)) | top;
        std::memcpy(o + k, &below, 8);
      }
    };
    for (; i + kBlock <= n; i += kBlock)
      if (!zeroBlock(s + i)) overlayBlock(o + i, s + i);
    for (; i + 8 <= n; i += 8) mergeWords(i, i + 8);
    for (; i < n; ++i) o[i] = s[i] ? s[i] : o[i];
  }
  return out;
}

Pixels flattenIndexed(const Document& doc, const std::string& frameId, const LayerIdSet* ids) {
  return flattenIndexedLayers(buildLayerStack(doc, frameId, nullptr, ids), pixelCount(doc.width, doc.height));
}

Pixels flattenRgba(const Document& doc, const std::string& frameId, const OverrideMap* overrides,
                   bool applyOpacity) {
  std::size_t count = pixelCount(doc.width, doc.height);
  RgbaMerge merge{Pixels(count * 4, 0), Pixels(count, 0)};
  static const std::vector<Color> none;
  const auto& colors = doc.palette ? doc.palette->colors : none;
  EntryColors table;
  for (const auto& entry : buildLayerStack(doc, frameId, overrides)) {
    double factor = applyOpacity ? entry.opacity : 1;
    if (factor <= 0 || !entry.pixels) continue;
    table.prepare(colors, factor);
    if (table.drawFrom == 256) continue;
    mergeRgbaEntry(merge, entry.pixels->data(), entry.pixels->size(), table);
  }
  if (table.factor >= 0) resolveTop(merge, table.opaque);
  return std::move(merge.rgba);
}

void flattenRgbaRows(const Document& doc, const std::string& frameId, bool applyOpacity, int firstRow, int lastRow,
                     Pixels& rgba) {
  std::vector<int> rows;
  for (int y = std::max(firstRow, 0); y <= std::min(lastRow, doc.height - 1); ++y) rows.push_back(y);
  flattenRgbaRowList(doc, frameId, applyOpacity, rows, rgba);
}

void flattenRgbaRowList(const Document& doc, const std::string& frameId, bool applyOpacity,
                        const std::vector<int>& rows, Pixels& rgba) {
  // Adjacent rows make one run.
  const auto width = static_cast<std::size_t>(std::max(doc.width, 0));
  std::vector<PixelRun> runs;
  for (int y : rows) {
    if (y < 0 || y >= doc.height) continue;
    const std::size_t from = static_cast<std::size_t>(y) * width;
    if (!runs.empty() && runs.back().from + runs.back().count == from)
      runs.back().count += width;
    else
      runs.push_back({from, width});
  }
  flattenRgbaRuns(doc, frameId, applyOpacity, runs, rgba);
}

void flattenRgbaRuns(const Document& doc, const std::string& frameId, bool applyOpacity,
                     const std::vector<PixelRun>& runs, Pixels& rgba) {
  const std::size_t count = pixelCount(doc.width, doc.height);
  if (rgba.size() != count * 4) {
    rgba = flattenRgba(doc, frameId, nullptr, applyOpacity);
    return;
  }
  struct Run {
    std::size_t from = 0;  // first pixel
    RgbaMerge merge;
  };
  std::vector<Run> merges;
  for (const PixelRun& run : runs) {
    if (run.from >= count || run.count == 0) continue;
    const std::size_t n = std::min(run.count, count - run.from);
    merges.push_back({run.from, {Pixels(n * 4, 0), Pixels(n, 0)}});
  }
  if (merges.empty()) return;
  static const std::vector<Color> none;
  const auto& colors = doc.palette ? doc.palette->colors : none;
  EntryColors table;
  for (const auto& entry : buildLayerStack(doc, frameId, nullptr)) {
    double factor = applyOpacity ? entry.opacity : 1;
    if (factor <= 0 || !entry.pixels) continue;
    table.prepare(colors, factor);
    if (table.drawFrom == 256) continue;
    for (Run& run : merges)
      if (entry.pixels->size() > run.from)
        mergeRgbaEntry(run.merge, entry.pixels->data() + run.from, entry.pixels->size() - run.from, table);
  }
  for (Run& run : merges) {
    if (table.factor >= 0) resolveTop(run.merge, table.opaque);
    std::memcpy(rgba.data() + run.from * 4, run.merge.rgba.data(), run.merge.rgba.size());
  }
}

Pixels flattenFrameRgba(const Document& doc, const std::string& frameId) {
  return flattenRgba(doc, frameId, nullptr, false);
}

Pixels flattenRgbaWithOpacity(const Document& doc, const std::string& frameId) {
  return flattenRgba(doc, frameId, nullptr, true);
}

Pixels flattenWithOverrides(const Document& doc, const std::string& frameId,
                            const std::vector<PixelOverride>& overrides) {
  OverrideMap map;
  for (const auto& o : overrides) map[o.layerId] = o.pixels;
  return flattenRgba(doc, frameId, &map, true);
}

std::string rgbaHexAt(const Pixels& rgba, std::size_t pixelIndex) {
  std::size_t at = pixelIndex * 4;
  if (at + 3 >= rgba.size() || rgba[at + 3] == 0) return "transparent";
  return formatColor(packRgba(rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]));
}

std::optional<std::string> pickColorAt(const Document& doc, const std::string& frameId, int x, int y) {
  if (x < 0 || y < 0 || x >= doc.width || y >= doc.height) return std::nullopt;
  auto reordered = documentForFrame(doc, frameId);
  const Document& at = reordered ? *reordered : doc;
  int i = y * at.width + x;
  bool clipping = anyLayerClipped(at);
  LayerTreeIndex index(at.layers);
  int found = 0;
  for (const auto& layer : at.layers) {
    if (!index.visible(*layer)) continue;
    auto px = layerPixels(at, *layer, frameId);
    if (!px || static_cast<std::size_t>(i) >= px->size()) continue;
    std::uint8_t v = (*px)[static_cast<std::size_t>(i)];
    if (v && (!clipping || isVisibleThroughClip(at, index, *layer, frameId, i))) found = v;
  }
  if (!found) return "transparent";
  const auto& colors = at.palette->colors;
  Color c = static_cast<std::size_t>(found) < colors.size() ? colors[static_cast<std::size_t>(found)] : 0;
  return formatColor(c);
}

}  // namespace dad
