/*
 * Builds the command that brings another document into the root as a part, without changing either
 * document. importClipCommand resolves the container, collects the clips the source reaches, and
 * has mapPartPalette fit the used colours into the root's palette. The source is then copied with
 * its pixels remapped to those indices and made into a clip, and a placement layer is prepared for
 * it. The result is one composite command plus the new ids; a refusal is returned before the
 * source is copied.
 */
#include "editor/state/parts/part_import.h"

#include <unordered_map>
#include <utility>

#include "editor/core/colour/palette.h"
#include "editor/core/model/clip_ops_support.h"
#include "editor/core/model/clip_view.h"
#include "editor/core/model/parts_graph.h"
#include "editor/core/values/js_value.h"

namespace dad {

namespace {

// Each distinct buffer is remapped once, so cels that shared an image still do.
CelMap remappedCels(const LayerStack& stack, const PaletteMap& map) {
  // Keyed by the source buffer and kept for one stack only: two cels on one buffer get one new
  // image, while a buffer shared between two parts becomes two.
  std::unordered_map<const Pixels*, PixelsPtr> done;
  CelMap out;
  for (const auto& [key, cel] : stack.cels) {
    auto copy = std::make_shared<Cel>(*cel);
    if (cel->pixels) {
      PixelsPtr& image = done[cel->pixels.get()];
      if (!image)
        image = std::make_shared<Pixels>(
            remapPixels(*cel->pixels, stack.width, stack.height, stack.width, stack.height, map));
      copy->pixels = image;
    }
    out.set(key, std::move(copy));
  }
  return out;
}

// The source's layers, frames and cels in the root's colours, with the parts it places;
// nothing in it is shared with the source.
Document remappedSource(const Document& source, const std::vector<ClipP>& parts,
                        const PaletteMap& map) {
  Document out;
  out.width = source.width;
  out.height = source.height;
  out.layers = cloneLayers(source.layers);
  out.frames = cloneFrames(source.frames);
  out.cels = remappedCels(source, map);
  for (const ClipP& part : parts) {
    // The clip copy carries over its id and other fields but still shares layers, frames and cels,
    // so those three are replaced below.
    auto copy = std::make_shared<Clip>(*part);
    copy->layers = cloneLayers(part->layers);
    copy->frames = cloneFrames(part->frames);
    copy->cels = remappedCels(*part, map);
    out.clips.push_back(std::move(copy));
  }
  return out;
}

std::vector<const Pixels*> celBuffers(const Document& source, const std::vector<ClipP>& parts) {
  std::vector<const Pixels*> out;
  auto add = [&out](const LayerStack& stack) {
    for (const auto& [key, cel] : stack.cels)
      if (cel->pixels) out.push_back(cel->pixels.get());
  };
  add(source);
  for (const ClipP& part : parts) add(*part);
  return out;
}

std::string partName(const Document& root, const std::string& asked) {
  std::string name = jsTrim(asked);
  return uniqueClipName(root, name.empty() ? "Part" : name);
}

LayerP placementLayer(const Document& container, const std::string& clipId,
                      const std::string& name, const LayerP& above) {
  auto layer = std::make_shared<Layer>();
  layer->id = newId("layer");
  layer->name = name;
  layer->kind = LayerKind::Clip;
  Placement placement;
  placement.clipId = clipId;
  if (!container.frames.empty()) {
    placement.fromFrameId = container.frames.front()->id;
    placement.toFrameId = container.frames.back()->id;
  }
  layer->placement = std::move(placement);
  // Taking the same parent makes the new layer a sibling of the layer it is placed above.
  if (above) layer->parentId = above->parentId;
  return layer;
}

// Just above the layer and its descendants; the top without one.
int placementIndex(const Document& container, const LayerP& above) {
  if (!above) return static_cast<int>(container.layers.size());
  // With the layer at index 3 and 2 descendants this gives 3 + 2 + 1 = 6, which relies on
  // descendants directly following their parent in the list.
  return layerIndex(container.layers, above->id) +
         static_cast<int>(descendantLayers(container, above->id).size()) + 1;
}

}  // namespace

tl::expected<PaletteMerge, PaletteShortfall> mapPartPalette(const Document& doc,
                                                            const Document& source,
                                                            const std::vector<const Pixels*>& buffers,
                                                            bool nearest) {
  // A missing palette counts as one holding just index 0, so the merge has a list to work on for
  // both documents.
  const std::vector<Color> none{0};
  const auto& sourceColors = source.palette ? source.palette->colors : none;
  ColorMerge merged = mergeUsedColors(doc.palette ? doc.palette->colors : none, sourceColors, buffers);
  if (merged.missing.empty()) return std::move(merged.merge);
  if (!nearest) return tl::unexpected(PaletteShortfall{static_cast<int>(merged.missing.size())});
  Palette grown;
  // The search covers the merged palette, so a missing colour may land on one this import adds: if
  // source index 7 is closest to entry 12, map[7] becomes 12.
  grown.colors = merged.merge.colorsAfter;
  for (int index : merged.missing)
    merged.merge.map[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(
        nearestPaletteIndex(grown, sourceColors[static_cast<std::size_t>(index)]));
  return std::move(merged.merge);
}

tl::expected<ImportedClip, ImportClipRefusal> importClipCommand(const Document& root,
                                                                const Document& source,
                                                                const ImportClipOptions& options) {
  std::optional<Document> partView;
  if (options.containerClipId) {
    partView = clipView(root, *options.containerClipId);
    if (!partView) return tl::unexpected(ImportClipRefusal{"unknownContainer", 0});
  }
  const Document& container = partView ? *partView : root;

  const std::vector<ClipP> parts = reachableClips(source, source.layers);
  auto merge = mapPartPalette(root, source, celBuffers(source, parts), options.nearest);
  if (!merge) return tl::unexpected(ImportClipRefusal{"paletteFull", merge.error().missing});

  const std::string name = partName(root, options.name);
  ClipFromDocument made = makeClipFromDocument(remappedSource(source, parts, merge->map), name);
  LayerP above = options.aboveLayerId ? findLayer(container, *options.aboveLayerId) : nullptr;
  LayerP layer = placementLayer(container, made.clip->id, name, above);

  // The order follows what refers to what: colours come first because the remapped pixels use
  // them, then the clips the part places, then the part, and last the layer that places it.
  std::vector<Command> steps;
  const std::vector<Color> before = root.palette ? root.palette->colors : std::vector<Color>{0};
  // Going from 16 colours to 19 gives 3; at 0 the palette step is left out.
  const int addedColors = static_cast<int>(merge->colorsAfter.size()) - static_cast<int>(before.size());
  if (addedColors > 0) steps.push_back(setPaletteCommand(before, merge->colorsAfter));
  for (const ClipP& dependency : made.dependencies) steps.push_back(addClipCommand(dependency));
  steps.push_back(addClipCommand(made.clip));
  Command place = addLayerCommand(layer, {}, placementIndex(container, above));
  // The index was worked out within the container, so the layer must be added in that clip's scope
  // and not the root's.
  if (options.containerClipId) place = clipScopedCommand(*options.containerClipId, std::move(place));
  steps.push_back(std::move(place));
  return ImportedClip{compositeCommand(std::move(steps), "importClip"), made.clip->id, layer->id,
                      name, addedColors};
}

}  // namespace dad
