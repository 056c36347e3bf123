// importPsd and psdInfo: the file read, its format checked, then the merged image, the
// animated layers or the static layers built into a document.

#include "editor/formats/psd/psd_import.h"

namespace dad {
namespace {

// Looks for an image at any depth; groups that hold only empty groups count as nothing.
bool hasImageEntry(const std::vector<ImportNode>& nodes) {
  for (const ImportNode& n : nodes) {
    if (!n.group || hasImageEntry(n.children)) return true;
  }
  return false;
}

ImportResult compositeImport(const PsdFile& psd, const PsdImportOptions& options, ImportReport report) {
  // importPsd compares against this exact code to decide whether it may fall back to the layers,
  // so the two must change together.
  if (!psd.merged || psd.merged->width <= 0 || psd.merged->height <= 0) return importFailure("noComposite");
  ImportNode layer;
  layer.name = options.compositeName;
  layer.rgba = std::make_shared<const Pixels>(psd.merged->data);
  return buildImportedDocument(psd.width, psd.height, {layer},
                               {.report = std::move(report), .quantize = options.quantize});
}

// At most one canvas of RGBA per layer, one per distinct frame offset, and the merged
// image: refused before any of them is made when that passes the limit.
bool fitsBudget(const PsdFile& psd, std::size_t maxBytes) {
  const std::size_t canvas = static_cast<std::size_t>(psd.width) * static_cast<std::size_t>(psd.height) * 4;
  std::size_t canvases = 2;
  std::vector<const std::vector<PsdLayerRecord>*> lists{&psd.children};
  while (!lists.empty()) {
    const auto* list = lists.back();
    lists.pop_back();
    for (const PsdLayerRecord& layer : *list) {
      // A group counts as one canvas like any layer, and each animation frame entry adds another:
      // a layer with three entries counts as 4.
      canvases += 1 + (layer.animationFrames ? layer.animationFrames->size() : 0);
      if (layer.children) lists.push_back(&*layer.children);
    }
  }
  return canvases <= maxBytes / canvas;
}

std::optional<std::string> formatProblem(const PsdFile& psd) {
  if (psd.depth != 8) return std::to_string(psd.depth) + "-bit";
  if (psd.colorMode != 3) return "colorMode " + std::to_string(psd.colorMode);
  return std::nullopt;
}

// Counts the leaves only: a group of two layers beside a single layer gives 3.
int imageLayerCount(const std::vector<PsdLayerRecord>& layers) {
  int n = 0;
  for (const PsdLayerRecord& layer : layers) n += layer.children ? imageLayerCount(*layer.children) : 1;
  return n;
}

}  // namespace

PsdBytes normalizeAnimationResource(const PsdBytes& bytes) {
  const auto at = findAnimationResource(bytes);
  if (!at) return bytes;
  // The id is stored high byte first, so 0x12 0x34 reads as 0x1234. Without an animation resource,
  // or with the expected id already there, the bytes come back unchanged.
  const auto id = static_cast<std::uint16_t>((bytes[*at] << 8) | bytes[*at + 1]);
  return id == psdAnimationResourceId ? bytes : setAnimationResourceId(bytes, psdAnimationResourceId);
}

ImportResult importPsd(std::span<const std::uint8_t> bytes, const PsdImportOptions& options) {
  // Done before parsing, so that the later frame lookup sees one resource id whichever one the
  // file used.
  const PsdBytes normalized = normalizeAnimationResource(PsdBytes(bytes.begin(), bytes.end()));
  Result<PsdFile> read = readPsd(normalized, {.layerImages = true, .mergedImage = true, .maxBytes = options.maxBytes});
  if (!read) return importFailure("parseFailed", read.error());
  const PsdFile& psd = *read;
  if (auto problem = formatProblem(psd)) return importFailure("unsupportedFormat", *problem);
  if (!fitsBudget(psd, options.maxBytes)) return importFailure("parseFailed", "the PSD is too large to import");
  if (options.mode == "composite") return compositeImport(psd, options, {});

  // Frames with no animated layers are not an error: control falls through to the static layers
  // below.
  if (std::optional<PsdFrames> frames = psdAnimationFrames(psd)) {
    PsdEntries animated = psdAnimatedLayers(psd, frames->ids);
    if (!animated.layers.empty()) {
      std::vector<ImportNode> layers =
          options.foldExclusive ? foldExclusiveLayers(std::move(animated.layers), frames->ids.size(), animated.report)
                                : std::move(animated.layers);
      return buildImportedDocument(psd.width, psd.height, layers,
                                   {.report = std::move(animated.report),
                                    .frameDurationsMs = frames->durationsMs,
                                    .quantize = options.quantize});
    }
  }
  PsdEntries entries = psdStaticLayers(psd);
  if (!hasImageEntry(entries.layers)) {
    // The report is copied here, not moved, because the static build at the end still needs it if
    // there is no merged image.
    ImportResult merged = compositeImport(psd, options, entries.report);
    // Only a missing merged image lets the import go on with the empty layer tree; any other
    // failure is returned as it is.
    if (merged.ok || merged.error != "noComposite") return merged;
  }
  return buildImportedDocument(psd.width, psd.height, entries.layers,
                               {.report = std::move(entries.report), .quantize = options.quantize});
}

std::optional<PsdInfo> psdInfo(std::span<const std::uint8_t> bytes) {
  const PsdBytes normalized = normalizeAnimationResource(PsdBytes(bytes.begin(), bytes.end()));
  // Asks for no layer or merged pixels, since only sizes and counts are wanted. The format and
  // budget checks of importPsd are not made here.
  Result<PsdFile> read = readPsd(normalized, {.layerImages = false, .mergedImage = false});
  if (!read) return std::nullopt;
  // The last value is the frame count, 1 unless animation frames are found.
  PsdInfo info{read->width, read->height, imageLayerCount(read->children), 1};
  if (std::optional<PsdFrames> frames = psdAnimationFrames(*read)) info.frameCount = static_cast<int>(frames->ids.size());
  return info;
}

}  // namespace dad
