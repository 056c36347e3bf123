// Every composite output of a wide set of documents, pinned by hash: the benchmark
// documents and a seeded family covering groups, clipping chains, outlines of every
// shape and place, tile modes, opacity, per-frame orders, overrides, placed and nested
// parts, and damaged trees. Any change of one output byte shows here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "editor/core/render/clip_masks.h"
#include "editor/core/render/composite.h"
#include "editor/core/render/layer_outlines.h"
#include "editor/core/model/layer_order.h"
#include "tests/core/sample_documents.h"

using namespace dad;

namespace {

// FNV-1a over everything fed in.
struct Hash {
  std::uint64_t h = 14695981039346656037ull;
  void byte(std::uint8_t b) { h = (h ^ b) * 1099511628211ull; }
  void bytes(const Pixels& px) {
    word(px.size());
    for (auto b : px) byte(b);
  }
  void word(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void text(const std::string& s) {
    word(s.size());
    for (char c : s) byte(static_cast<std::uint8_t>(c));
  }
  void maybe(const Pixels* px) {
    byte(px != nullptr);
    if (px) bytes(*px);
  }
};

// Deterministic on every platform, unlike the standard distributions.
struct Rng {
  std::uint64_t s;
  std::uint32_t next() {
    s += 0x9e3779b97f4a7c15ull;
    std::uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T>
  const T& pick(const std::vector<T>& from) { return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))]; }
};

Pixels randomPixels(Rng& r, int w, int h, int maxValue) {
  Pixels px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  switch (r.below(5)) {
    case 0:  // a few rectangles
      for (int k = r.below(4); k >= 0; --k) {
        int x0 = r.below(w), y0 = r.below(h), x1 = x0 + r.below(w), y1 = y0 + r.below(h);
        auto v = static_cast<std::uint8_t>(1 + r.below(maxValue));
        for (int y = y0; y < std::min(y1, h); ++y)
          for (int x = x0; x < std::min(x1, w); ++x) px[static_cast<std::size_t>(y * w + x)] = v;
      }
      break;
    case 1:  // sparse noise
      for (auto& p : px) p = r.chance(10) ? static_cast<std::uint8_t>(1 + r.below(maxValue)) : 0;
      break;
    case 2:  // dense noise
      for (auto& p : px) p = r.chance(70) ? static_cast<std::uint8_t>(1 + r.below(maxValue)) : 0;
      break;
    case 3:  // filled
      std::fill(px.begin(), px.end(), static_cast<std::uint8_t>(1 + r.below(maxValue)));
      break;
    default:  // a disc
    {
      int cx = r.below(w), cy = r.below(h), rad = 1 + r.below(std::max(w, h));
      auto v = static_cast<std::uint8_t>(1 + r.below(maxValue));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < rad * rad) px[static_cast<std::size_t>(y * w + x)] = v;
    }
  }
  if (r.chance(4)) px.resize(px.size() / 2);  // a damaged cel
  return px;
}

LayerP addLayer(std::vector<LayerP>& layers, const std::string& id, LayerKind kind,
                std::optional<std::string> parent) {
  auto l = std::make_shared<Layer>();
  l->id = id;
  l->name = id;
  l->kind = kind;
  l->parentId = std::move(parent);
  layers.push_back(l);
  return l;
}

void decorate(Rng& r, Layer& l, int paletteSize) {
  static const std::vector<double> opacities{1, 1, 1, 0.5, 0.25, 0, 0.3, 0.75, 0.999, 1.5, -0.2, NAN};
  static const std::vector<std::string> shapes{"square", "circle", "horizontal", "vertical"};
  static const std::vector<std::string> places{"outside", "inside", "both"};
  l.visible = r.chance(88);
  l.opacity = r.pick(opacities);
  l.clipped = r.chance(30);
  if (r.chance(35)) {
    int width = r.chance(80) ? 1 + r.below(3) : 1 + r.below(9);
    l.outline = LayerOutline{1 + r.below(paletteSize + 1), width, r.pick(shapes), r.pick(places)};
  }
}

// Layers of one tree in pre-order: groups, images and (with parts) placement layers.
void addTree(Rng& r, std::vector<LayerP>& layers, const std::string& prefix, int count,
             const std::vector<std::string>& partIds, const std::vector<FrameP>& frames, int paletteSize) {
  std::vector<std::string> open;  // the current chain of groups
  for (int i = 0; i < count; ++i) {
    while (!open.empty() && r.chance(30)) open.pop_back();
    std::optional<std::string> parent = open.empty() ? std::nullopt : std::optional(open.back());
    std::string id = prefix + std::to_string(i);
    int roll = r.below(100);
    LayerKind kind = roll < 25 ? LayerKind::Group : roll < 35 && !partIds.empty() ? LayerKind::Clip : LayerKind::Image;
    auto l = addLayer(layers, id, kind, parent);
    decorate(r, *l, paletteSize);
    if (kind == LayerKind::Group) open.push_back(id);
    if (kind == LayerKind::Clip) {
      Placement p;
      p.clipId = r.pick(partIds);
      p.fromFrameId = r.pick(frames)->id;
      p.toFrameId = r.pick(frames)->id;
      p.x = r.below(12) - 4;
      p.y = r.below(12) - 4;
      p.phase = r.below(3);
      if (r.chance(50)) p.repeat = 1 + r.below(2);
      l->placement = p;
    }
  }
}

void paintCels(Rng& r, CelMap& cels, const std::vector<LayerP>& layers, const std::vector<FrameP>& frames,
               int w, int h, int maxValue) {
  for (const auto& l : layers) {
    if (l->kind != LayerKind::Image) continue;
    PixelsPtr linked;
    for (const auto& f : frames) {
      if (!r.chance(85)) continue;
      PixelsPtr px = linked && r.chance(40) ? linked : std::make_shared<Pixels>(randomPixels(r, w, h, maxValue));
      linked = px;
      cels.set(celKey(l->id, f->id), newCel(l->id, f->id, px));
    }
  }
}

std::vector<FrameP> makeFrames(const std::string& prefix, int count) {
  std::vector<FrameP> out;
  for (int i = 0; i < count; ++i) {
    auto f = std::make_shared<Frame>();
    f->id = prefix + std::to_string(i);
    out.push_back(f);
  }
  return out;
}

// `damage` names the damage done to the layer tree, "" for none.
Document seededDocument(std::uint64_t seed, std::string& damage) {
  Rng r{seed * 7919 + 1};
  static const std::vector<std::optional<std::string>> tiles{std::nullopt, std::nullopt, "x", "y", "both"};
  Document doc;
  bool large = seed % 10 == 9;
  doc.width = large ? 40 + r.below(90) : 1 + r.below(24);
  doc.height = large ? 40 + r.below(90) : 1 + r.below(18);
  doc.tile = r.pick(tiles);
  int paletteSize = 2 + r.below(30);
  doc.palette->colors = {0};
  static const std::vector<std::uint32_t> alphas{255, 255, 255, 128, 0, 1, 254, 127};
  for (int i = 1; i < paletteSize; ++i) {
    std::uint32_t a = r.chance(20) ? r.below(256) : r.pick(alphas);
    doc.palette->colors.push_back((r.next() & 0xffffff00u) | a);
  }
  doc.frames = makeFrames("f", 1 + r.below(3));

  std::vector<std::string> partIds;
  for (int k = r.chance(35) ? 1 + r.below(2) : 0; k > 0; --k) {
    auto clip = std::make_shared<Clip>();
    clip->id = "clip-" + std::to_string(k);
    clip->name = clip->id;
    clip->width = 1 + r.below(8);
    clip->height = 1 + r.below(8);
    clip->frames = makeFrames(clip->id + "-f", 1 + r.below(3));
    doc.clips.push_back(clip);
    partIds.push_back(clip->id);
  }
  for (const auto& clip : doc.clips) {
    // Parts may place each other, cycles included.
    // Drawn one by one: the order of a call's arguments differs between compilers.
    const bool placesParts = r.chance(40);
    const int count = 1 + r.below(5);
    addTree(r, clip->layers, clip->id + "-l", count, placesParts ? partIds : std::vector<std::string>{},
            clip->frames, paletteSize);
    paintCels(r, clip->cels, clip->layers, clip->frames, clip->width, clip->height, paletteSize + 2);
  }
  addTree(r, doc.layers, "layer-", 1 + r.below(large ? 40 : 20), partIds, doc.frames, paletteSize);

  // Damage now and then: a parent that is missing, a parent loop, a repeated id, an
  // order that breaks the subtrees apart.
  int roll = r.below(100);
  auto& ls = doc.layers;
  damage = "";
  if (roll < 6 && ls.size() > 1) {
    damage = " missing parent";
    ls[static_cast<std::size_t>(r.below(static_cast<int>(ls.size())))]->parentId = "gone";
  } else if (roll < 10 && ls.size() > 2) {
    damage = " parent loop";
    auto a = addLayer(ls, "loop-a", LayerKind::Group, "loop-b");
    auto b = addLayer(ls, "loop-b", LayerKind::Group, "loop-a");
    addLayer(ls, "loop-c", LayerKind::Image, "loop-a");
    b->clipped = true;
  } else if (roll < 14 && ls.size() > 2) {
    damage = " repeated id";
    auto copy = std::make_shared<Layer>(*ls[1]);
    ls.push_back(copy);
  } else if (roll < 18 && ls.size() > 3) {
    damage = " broken subtree";
    std::swap(ls[1], ls[ls.size() - 1]);
  }
  paintCels(r, doc.cels, doc.layers, doc.frames, doc.width, doc.height, paletteSize + 2);

  for (std::size_t i = 1; i < doc.frames.size(); ++i) {
    if (!r.chance(40)) continue;
    std::vector<std::string> order;
    for (auto it = doc.layers.rbegin(); it != doc.layers.rend(); ++it)
      if (r.chance(80)) order.push_back((*it)->id);
    doc.frames[i]->layerOrder = order;
  }
  return doc;
}

// Everything the composites answer for every frame of the document.
std::map<std::string, std::uint64_t> outputHashes(const Document& doc) {
  Hash indexed, rgba, opacity, subset, overridden, stack, clipping, outlines, picks;
  for (const auto& frame : doc.frames) {
    const std::string& f = frame->id;
    indexed.bytes(flattenIndexed(doc, f));
    rgba.bytes(flattenFrameRgba(doc, f));
    opacity.bytes(flattenRgbaWithOpacity(doc, f));

    LayerIdSet ids;
    for (std::size_t i = 0; i < doc.layers.size(); i += 2) ids.insert(doc.layers[i]->id);
    subset.bytes(flattenIndexed(doc, f, &ids));
    if (!doc.layers.empty()) {
      Pixels stand(pixelCount(doc.width, doc.height), 0);
      for (std::size_t i = 0; i < stand.size(); i += 3) stand[i] = static_cast<std::uint8_t>(1 + i % 5);
      overridden.bytes(flattenWithOverrides(doc, f, {{doc.layers.back()->id, std::make_shared<Pixels>(stand)}}));
    }
    for (const auto& e : layerStackOf(doc, f)) {
      stack.maybe(e.pixels.get());
      stack.word(static_cast<std::uint64_t>(std::lround(e.opacity * 1e6)));
    }

    auto reordered = documentForFrame(doc, f);
    const Document& at = reordered ? *reordered : doc;
    auto masks = clipMasks(at, f);
    for (const auto& l : at.layers) {
      clipping.maybe(masks ? masks->maskFor(*l) : nullptr);
      auto clipped = clippedLayerPixels(doc, l->id, f);
      clipping.maybe(clipped.get());
    }
    auto rings = layerOutlines(at, f, nullptr, masks.get());
    for (const auto& l : at.layers) {
      auto it = rings.find(l->id);
      outlines.byte(it != rings.end());
      if (it == rings.end()) continue;
      outlines.maybe(it->second.under ? &*it->second.under : nullptr);
      outlines.maybe(it->second.over ? &*it->second.over : nullptr);
    }
    for (int y = -1; y <= doc.height; y += std::max(1, doc.height / 5))
      for (int x = -1; x <= doc.width; x += std::max(1, doc.width / 5))
        picks.text(pickColorAt(doc, f, x, y).value_or("none"));
  }
  return {{"indexed", indexed.h}, {"rgba", rgba.h},         {"opacity", opacity.h},
          {"subset", subset.h},   {"overrides", overridden.h}, {"stack", stack.h},
          {"clipping", clipping.h}, {"outlines", outlines.h}, {"picks", picks.h}};
}

// One hash per document over all its outputs, and per output over all documents, so a
// failure names what changed.
struct Pinned {
  const char* name;
  std::uint64_t hash;
};

void expectPinned(const std::string& name, const std::map<std::string, std::uint64_t>& got,
                  const std::map<std::string, std::uint64_t>& want) {
  for (const auto& [kind, hash] : got) {
    auto it = want.find(kind);
    if (it == want.end()) {
      ADD_FAILURE() << name << " has no pinned " << kind << ": {\"" << kind << "\", " << hash << "ull},";
      continue;
    }
    EXPECT_EQ(hash, it->second) << name << " " << kind;
  }
}

// The composites of two one-frame documents, without opacity and with it, for `compare`.
template <class Compare>
void compareFlattens(const Document& a, const Document& b, Compare compare) {
  for (bool opacity : {false, true}) {
    SCOPED_TRACE(opacity ? "with opacity" : "without opacity");
    const auto flatten = opacity ? flattenRgbaWithOpacity : flattenFrameRgba;
    const Pixels pa = flatten(a, a.frames[0]->id);
    const Pixels pb = flatten(b, b.frames[0]->id);
    ASSERT_EQ(pa.size(), pb.size());
    compare(pa, pb);
  }
}

}  // namespace

TEST(CompositePixels, BenchmarkDocumentsComposeAsPinned) {
  struct Case {
    std::string name;
    Document doc;
    std::map<std::string, std::uint64_t> want;
  };
  std::vector<Case> cases;
  cases.push_back({"busy", samples::busyCompositeDocument(), {
      {"clipping", 15827069103676756745ull},
      {"indexed", 13513696056181794804ull},
      {"opacity", 17191121857820202390ull},
      {"outlines", 6849646630194165373ull},
      {"overrides", 10265772412385954005ull},
      {"picks", 9951482341963335916ull},
      {"rgba", 17191121857820202390ull},
      {"stack", 11575606941803936953ull},
      {"subset", 14448209391610451737ull},
  }});
  cases.push_back({"maximal", samples::maximalDocument(), {
      {"clipping", 3736891779596116773ull},
      {"indexed", 17337332488005614373ull},
      {"opacity", 18171271714404747941ull},
      {"outlines", 13346994205906133797ull},
      {"overrides", 18171271714404747941ull},
      {"picks", 5889302316276179557ull},
      {"rgba", 18171271714404747941ull},
      {"stack", 11144379925213111077ull},
      {"subset", 9029937219678067493ull},
  }});
  cases.push_back({"maximal linked", samples::maximalDocument(true), {
      {"clipping", 9335400529461723941ull},
      {"indexed", 8160443647169004197ull},
      {"opacity", 18171271714404747941ull},
      {"outlines", 13346994205906133797ull},
      {"overrides", 18171271714404747941ull},
      {"picks", 5889302316276179557ull},
      {"rgba", 18171271714404747941ull},
      {"stack", 15116859513517183781ull},
      {"subset", 13903478033008621093ull},
  }});
  cases.push_back({"animated", samples::animatedDocument(), {
      {"clipping", 1572757063673753033ull},
      {"indexed", 4265159548549770725ull},
      {"opacity", 783621722908758017ull},
      {"outlines", 13380826962402805797ull},
      {"overrides", 1862891631604930213ull},
      {"picks", 4212596107569146535ull},
      {"rgba", 783621722908758017ull},
      {"stack", 1531125064705240699ull},
      {"subset", 4265159548549770725ull},
  }});
  cases.push_back({"nested 200", samples::nestedGroupsDocument(200), {
      {"clipping", 9489190835399723504ull},
      {"indexed", 15246182016681792573ull},
      {"opacity", 15826241198813888954ull},
      {"outlines", 209919222272489455ull},
      {"overrides", 9406548289355040928ull},
      {"picks", 106880038594200721ull},
      {"rgba", 15826241198813888954ull},
      {"stack", 3714703389294626773ull},
      {"subset", 16447551196065018941ull},
  }});
  for (const auto& c : cases) expectPinned(c.name, outputHashes(c.doc), c.want);
}

TEST(CompositePixels, SeededDocumentsComposeAsPinned) {
  // Per kind of damage and output, over the seeds in order.
  std::map<std::string, std::map<std::string, Hash>> all;
  for (std::uint64_t seed = 0; seed < 400; ++seed) {
    std::string damage;
    Document doc = seededDocument(seed, damage);
    for (const auto& [kind, hash] : outputHashes(doc)) all["seeded" + damage][kind].word(hash);
  }
  const std::map<std::string, std::map<std::string, std::uint64_t>> want{
      {"seeded", {
          {"clipping", 2022050338981084026ull},
          {"indexed", 955758169858401591ull},
          {"opacity", 680856479559804091ull},
          {"outlines", 17740313958135996368ull},
          {"overrides", 3697658997929416738ull},
          {"picks", 18159127483849346787ull},
          {"rgba", 7343331173718716706ull},
          {"stack", 16320807083439682446ull},
          {"subset", 5673787059576982227ull},
      }},
      {"seeded broken subtree", {
          {"clipping", 4275765590612619193ull},
          {"indexed", 12721234945986245739ull},
          {"opacity", 5797279490074085596ull},
          {"outlines", 14524573696584596297ull},
          {"overrides", 14011345331051556073ull},
          {"picks", 7208153342379917600ull},
          {"rgba", 1017144312063982696ull},
          {"stack", 2348982240952692265ull},
          {"subset", 4507936666071838514ull},
      }},
      {"seeded missing parent", {
          {"clipping", 13953290076554891864ull},
          {"indexed", 10794725404522603562ull},
          {"opacity", 1923998037141165956ull},
          {"outlines", 14869272866332385062ull},
          {"overrides", 8461892677824651606ull},
          {"picks", 785851237549826168ull},
          {"rgba", 18396341199067429079ull},
          {"stack", 16390686659930118979ull},
          {"subset", 8185987194407253258ull},
      }},
      {"seeded parent loop", {
          {"clipping", 15595423843825764402ull},
          {"indexed", 15954288970006807778ull},
          {"opacity", 7407834280194704348ull},
          {"outlines", 14593921979566137169ull},
          {"overrides", 16149304636856930426ull},
          {"picks", 7082499000014198560ull},
          {"rgba", 7946689619794266147ull},
          {"stack", 15774161564673109267ull},
          {"subset", 12791038772509454345ull},
      }},
      {"seeded repeated id", {
          {"clipping", 16959167860288653820ull},
          {"indexed", 17558157895534876516ull},
          {"opacity", 12625622064585883958ull},
          {"outlines", 14980517339431009205ull},
          {"overrides", 11920633714374563671ull},
          {"picks", 8720485610624519433ull},
          {"rgba", 16493961308255660313ull},
          {"stack", 12843897413702992114ull},
          {"subset", 14001711265821277709ull},
      }},
  };
  for (const auto& [name, kinds] : all) {
    std::map<std::string, std::uint64_t> got;
    for (const auto& [kind, h] : kinds) got[kind] = h.h;
    auto it = want.find(name);
    expectPinned(name, got, it == want.end() ? std::map<std::string, std::uint64_t>{} : it->second);
  }
}

// A pixel's colour depends only on the layer values above it, wherever it sits. Every
// column of values from five layers (opaque, translucent and invisible colours, two
// layers at part opacity) is laid out twice: in runs of eight, the flat stretches the
// merge takes eight pixels at a time, and scattered, so neighbours disagree and pixels go
// one by one. Both layouts must give each column the same colour.
TEST(CompositePixels, FlatRunsComposeAsSinglePixelsDo) {
  constexpr int kLayers = 5;
  constexpr int kValues = 5;
  constexpr int kColumns = 3125;  // kValues ^ kLayers
  constexpr int kRun = 8;
  const double opacities[kLayers] = {1, 0.5, 1, 0.3, 1};
  auto valueOf = [](int column, int layer) {
    for (int l = 0; l < layer; ++l) column /= kValues;
    return static_cast<std::uint8_t>(column % kValues);
  };
  auto scattered = [](int p) { return static_cast<int>(static_cast<long long>(p) * 1669 % kColumns); };
  auto layout = [&](bool runs) {
    Document doc = createDocument(kColumns * kRun, 1);
    doc.layers.clear();
    doc.cels.clear();
    doc.palette->colors = {0, 0xff0000ff, 0x00ff0080, 0x0000ff00, 0xffffffff};
    const std::string& frameId = doc.frames[0]->id;
    for (int l = 0; l < kLayers; ++l) {
      auto layer = std::make_shared<Layer>();
      layer->id = "layer-" + std::to_string(l);
      layer->name = layer->id;
      layer->opacity = opacities[l];
      doc.layers.push_back(layer);
      auto px = newPixels(kColumns * kRun, 1);
      for (int p = 0; p < kColumns * kRun; ++p)
        (*px)[static_cast<std::size_t>(p)] = valueOf(runs ? p / kRun : scattered(p), l);
      doc.cels.set(celKey(layer->id, frameId), newCel(layer->id, frameId, px));
    }
    return doc;
  };
  const Document runs = layout(true);
  const Document single = layout(false);
  compareFlattens(runs, single, [&](const Pixels& a, const Pixels& b) {
    std::vector<int> firstAt(kColumns, -1);
    for (int p = kColumns * kRun - 1; p >= 0; --p) firstAt[static_cast<std::size_t>(scattered(p))] = p;
    int mismatches = 0;
    for (int p = 0; p < kColumns * kRun && mismatches < 5; ++p) {
      const int column = p / kRun;
      const auto at = static_cast<std::size_t>(p) * 4;
      const auto want = static_cast<std::size_t>(firstAt[static_cast<std::size_t>(column)]) * 4;
      if (!std::equal(a.begin() + static_cast<std::ptrdiff_t>(at), a.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                      b.begin() + static_cast<std::ptrdiff_t>(want))) {
        ADD_FAILURE() << "column " << column << " at " << p;
        ++mismatches;
      }
    }
  });
}

// A block of 64 layer pixels that holds only opaque colours, or only colours that draw
// nothing, is merged whole; a block with one translucent pixel goes pixel by pixel. Twin
// documents, the second with a translucent pixel at the end of every block of every
// layer, must give every other pixel the same colour: blocks of opaque colours, of
// invisible ones and indices past the palette, mixed and empty, under a layer at part
// opacity, a hidden layer and a clipped one, with opacity applied and without.
TEST(CompositePixels, WholeBlocksComposeAsSinglePixelsDo) {
  constexpr int kBlocks = 300;
  constexpr int kWidth = 64 * kBlocks + 13;  // a tail shorter than a block
  constexpr std::uint8_t kOdd = 4;           // the translucent colour
  struct LayerCase {
    double opacity;
    bool visible;
    bool clipped;
  };
  const LayerCase layerCases[] = {{1, true, false}, {0.5, true, false}, {1, false, false},
                                  {1, true, false}, {1, true, true},     {1, true, false}};
  // Per block, the values its pixels are drawn from: opaque ones, ones that draw nothing
  // (5 is invisible, 6 and 7 lie past the palette), all of them, or none.
  const std::vector<std::vector<std::uint8_t>> blockValues{{0, 1, 2, 3}, {1}, {0, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, {0}};
  auto build = [&](bool odd) {
    Document doc = createDocument(kWidth, 1);
    doc.layers.clear();
    doc.cels.clear();
    doc.palette->colors = {0, 0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffffff80, 0x11223300};
    const std::string& frameId = doc.frames[0]->id;
    Rng r{7};
    for (std::size_t l = 0; l < std::size(layerCases); ++l) {
      auto layer = std::make_shared<Layer>();
      layer->id = "layer-" + std::to_string(l);
      layer->name = layer->id;
      layer->opacity = layerCases[l].opacity;
      layer->visible = layerCases[l].visible;
      layer->clipped = layerCases[l].clipped;
      doc.layers.push_back(layer);
      auto px = newPixels(kWidth, 1);
      const std::vector<std::uint8_t>* values = nullptr;
      for (int p = 0; p < kWidth; ++p) {
        if (p % 64 == 0) values = &r.pick(blockValues);
        (*px)[static_cast<std::size_t>(p)] = r.pick(*values);
      }
      if (odd)
        for (int p = 63; p < kWidth; p += 64) (*px)[static_cast<std::size_t>(p)] = kOdd;
      doc.cels.set(celKey(layer->id, frameId), newCel(layer->id, frameId, px));
    }
    return doc;
  };
  const Document whole = build(false);
  const Document single = build(true);
  compareFlattens(whole, single, [&](const Pixels& a, const Pixels& b) {
    int mismatches = 0;
    for (int p = 0; p < kWidth && mismatches < 5; ++p) {
      if (p % 64 == 63) continue;
      const auto at = static_cast<std::ptrdiff_t>(p) * 4;
      if (!std::equal(a.begin() + at, a.begin() + at + 4, b.begin() + at)) {
        ADD_FAILURE() << "pixel " << p;
        ++mismatches;
      }
    }
  });
}

// Flattening some rows again over a whole composite gives the bytes a whole flatten
// gives, rows out of range are clamped, and a buffer of another size becomes the whole
// composite; clipping, groups and half-transparent colours included.
TEST(CompositePixels, RowsFlattenAsTheWholeFrameDoes) {
  Document doc = samples::busyCompositeDocument();
  for (const LayerP& layer : doc.layers) layer->outline.reset();  // outlines reach across rows
  const std::string& frameId = doc.frames[0]->id;
  const Pixels whole = flattenRgbaWithOpacity(doc, frameId);
  struct Case {
    int first, last;
  };
  for (const Case c : {Case{0, 199}, Case{37, 37}, Case{50, 120}, Case{-5, 3}, Case{190, 9999}}) {
    Pixels patched = whole;
    const int from = std::max(c.first, 0), to = std::min(c.last, 199);
    std::fill(patched.begin() + from * 800, patched.begin() + (to + 1) * 800, std::uint8_t{7});
    flattenRgbaRows(doc, frameId, true, c.first, c.last, patched);
    EXPECT_TRUE(patched == whole) << c.first << ".." << c.last;
  }
  Pixels wrongSize(12, 1);
  flattenRgbaRows(doc, frameId, true, 5, 6, wrongSize);
  EXPECT_TRUE(wrongSize == whole);
}

// Rows apart, in runs and alone, come out as the whole flatten has them; the rows not
// listed are left as they were.
TEST(CompositePixels, ListedRowsFlattenAsTheWholeFrameDoes) {
  Document doc = samples::busyCompositeDocument();
  for (const LayerP& layer : doc.layers) layer->outline.reset();
  const std::string& frameId = doc.frames[0]->id;
  const Pixels whole = flattenRgbaWithOpacity(doc, frameId);
  const std::vector<int> rows{-1, 0, 3, 4, 5, 77, 150, 199, 200};
  Pixels listed(whole.size(), 7);
  flattenRgbaRowList(doc, frameId, true, rows, listed);
  for (int y = 0; y < 200; ++y) {
    const bool asked = std::ranges::find(rows, y) != rows.end();
    const auto row = [y](const Pixels& p) { return std::vector<std::uint8_t>(p.begin() + y * 800, p.begin() + (y + 1) * 800); };
    EXPECT_EQ(row(listed), asked ? row(whole) : std::vector<std::uint8_t>(800, 7)) << "row " << y;
  }
}

// Stretches of pixels of any length and start, across the merge's eight-pixel words and
// its blocks, come out as the whole flatten has them; pixels outside them are left as
// they were, and a stretch past the canvas stops at its end.
TEST(CompositePixels, PixelRunsFlattenAsTheWholeFrameDoes) {
  Document doc = samples::busyCompositeDocument();
  for (const LayerP& layer : doc.layers) layer->outline.reset();
  const std::string& frameId = doc.frames[0]->id;
  const Pixels whole = flattenRgbaWithOpacity(doc, frameId);
  const std::vector<PixelRun> runs{{0, 1}, {3, 13}, {61, 70}, {200 * 37 + 5, 16}, {200 * 199 + 190, 50}};
  Pixels patched(whole.size(), 7);
  flattenRgbaRuns(doc, frameId, true, runs, patched);
  for (std::size_t p = 0; p < 200 * 200; ++p) {
    const bool asked = std::ranges::any_of(runs, [p](const PixelRun& r) { return p >= r.from && p < r.from + r.count; });
    const Pixels pixel(patched.begin() + static_cast<std::ptrdiff_t>(p * 4), patched.begin() + static_cast<std::ptrdiff_t>(p * 4 + 4));
    const Pixels expected = asked ? Pixels(whole.begin() + static_cast<std::ptrdiff_t>(p * 4), whole.begin() + static_cast<std::ptrdiff_t>(p * 4 + 4))
                                  : Pixels(4, 7);
    ASSERT_EQ(pixel, expected) << "pixel " << p;
  }
}
