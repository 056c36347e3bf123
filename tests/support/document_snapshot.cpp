#include "tests/support/document_snapshot.h"

#include <ostream>
#include <tuple>
#include <utility>

#include "editor/core/colour/palette.h"

namespace dad::test {

// Converts to anything, to count the members an aggregate takes. Outside the unnamed
// namespace: its operator is only declared, which clang refuses for internal linkage.
namespace member_count {
struct AnyMember {
  template <class T>
  operator T() const;  // NOLINT(google-explicit-constructor)
};
}  // namespace member_count
using member_count::AnyMember;

namespace {

std::vector<CelSnapshot> celsOf(const CelMap& cels) {
  std::vector<CelSnapshot> out;
  for (const auto& [key, cel] : cels) {
    out.push_back({key, cel->layerId, cel->frameId, cel->imageId,
                   cel->pixels ? std::optional<Pixels>(*cel->pixels) : std::nullopt});
  }
  return out;
}

template <class T>
std::vector<T> valuesOf(const std::vector<std::shared_ptr<T>>& records) {
  std::vector<T> out;
  for (const auto& r : records) out.push_back(*r);
  return out;
}

ClipSnapshot clipOf(const Clip& clip) {
  return {clip.id,
          clip.name,
          clip.width,
          clip.height,
          valuesOf(clip.frames),
          valuesOf(clip.layers),
          celsOf(clip.cels),
          clip.exportMode};
}

template <class T, std::size_t... I>
constexpr bool takesMembers(std::index_sequence<I...>) {
  return requires { T{(static_cast<void>(I), AnyMember{})...}; };
}

// Exactly n elements: its base, when it has one, and its members.
template <class T, std::size_t N>
constexpr bool hasElements = takesMembers<T>(std::make_index_sequence<N>{}) &&
                             !takesMembers<T>(std::make_index_sequence<N + 1>{});

}  // namespace

DocumentSnapshot snapshotOf(const Document& doc) {
  // Every member, by name: a new member of Document or of its stack fails to compile here.
  static_assert(hasElements<Document, 15>, "snapshot the new member of Document");
  const auto& [width, height, layers, frames, cels] = static_cast<const LayerStack&>(doc);
  const auto& [palette, deformers, tweens, tags, ramps, slices, selections, terrains, clips, meta,
               symmetry, tile, agent, exports] =
      std::tie(doc.palette, doc.deformers, doc.tweens, doc.tags, doc.ramps, doc.slices,
               doc.selections, doc.terrains, doc.clips, doc.meta, doc.symmetry, doc.tile, doc.agent,
               doc.exports);
  DocumentSnapshot s;
  s.width = width;
  s.height = height;
  if (palette) {
    // Names and positions as every reader sees them: a palette without the list reads
    // the same as one whose entries are all empty (the file writes neither).
    s.palette = *palette;
    s.palette->names = paletteNames(*palette);
    s.palette->positions = palettePositions(*palette);
  }
  s.layers = valuesOf(layers);
  s.frames = valuesOf(frames);
  s.cels = celsOf(cels);
  s.deformers = deformers;
  s.tweens = valuesOf(tweens);
  s.tags = valuesOf(tags);
  s.ramps = ramps;
  s.slices = slices;
  s.selections = selections;
  s.terrains = terrains;
  for (const auto& clip : clips) s.clips.push_back(clipOf(*clip));
  s.meta = meta;
  s.symmetry = symmetry;
  s.tile = tile;
  s.agent = agent;
  s.exports = exports;
  return s;
}

std::string differingFields(const DocumentSnapshot& a, const DocumentSnapshot& b) {
  std::string out;
  auto note = [&out](bool same, const char* name) {
    if (same) return;
    if (!out.empty()) out += ", ";
    out += name;
  };
  note(a.width == b.width, "width");
  note(a.height == b.height, "height");
  note(a.palette == b.palette, "palette");
  note(a.layers == b.layers, "layers");
  note(a.frames == b.frames, "frames");
  note(a.cels == b.cels, "cels");
  note(a.deformers == b.deformers, "deformers");
  note(a.tweens == b.tweens, "tweens");
  note(a.tags == b.tags, "tags");
  note(a.ramps == b.ramps, "ramps");
  note(a.slices == b.slices, "slices");
  note(a.selections == b.selections, "selections");
  note(a.terrains == b.terrains, "terrains");
  note(a.clips == b.clips, "clips");
  note(a.meta == b.meta, "meta");
  note(a.symmetry == b.symmetry, "symmetry");
  note(a.tile == b.tile, "tile");
  note(a.agent == b.agent, "agent");
  note(a.exports == b.exports, "exports");
  return out;
}

void PrintTo(const DocumentSnapshot& s, std::ostream* os) {
  *os << s.width << "x" << s.height << ", " << s.layers.size() << " layers, " << s.frames.size()
      << " frames, " << s.cels.size() << " cels, " << s.clips.size() << " parts";
}

}  // namespace dad::test
