#pragma once
// PSD files as new documents: the layer tree (groups, visibility, opacity, label
// colours, clipping, masks applied) or only the merged image; a frame animation
// becomes one document frame per animation frame. What the document model cannot hold
// is brought in its nearest form and named in the report.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/formats/import/imported_document.h"
#include "editor/formats/psd/psd_reader.h"

namespace dad {

inline constexpr std::size_t kMaxPsdImportBytes = std::size_t{1} << 31;

struct PsdImportOptions {
  std::optional<std::string> mode = std::nullopt;  // "composite": the merged image only
  std::optional<int> quantize = std::nullopt;
  std::string compositeName = "Layer 1";
  bool foldExclusive = true;
  // Pixels the import may decode and build in all, in bytes of RGBA.
  std::size_t maxBytes = kMaxPsdImportBytes;
};

ImportResult importPsd(std::span<const std::uint8_t> bytes, const PsdImportOptions& options = {});

struct PsdInfo {
  int width = 0;
  int height = 0;
  int layerCount = 0;  // image layers at every depth, groups not counted
  int frameCount = 1;
};

std::optional<PsdInfo> psdInfo(std::span<const std::uint8_t> bytes);

// The file with its animation resource moved to the id the reader takes it from.
PsdBytes normalizeAnimationResource(const PsdBytes& bytes);

// ---- the steps -------------------------------------------------------------------------

struct PsdCanvas {
  int width = 0;
  int height = 0;
};

struct PsdEntries {
  std::vector<ImportNode> layers;
  ImportReport report;
};

struct PsdFrames {
  std::vector<std::uint32_t> ids;
  std::vector<double> durationsMs;
};

struct PsdFrameState {
  bool visible = true;
  std::optional<PsdOffset> offset;
};

PsdEntries psdStaticLayers(const PsdFile& psd);
PsdEntries psdAnimatedLayers(const PsdFile& psd, const std::vector<std::uint32_t>& frameIds);
std::optional<PsdFrames> psdAnimationFrames(const PsdFile& psd);
std::vector<PsdFrameState> psdLayerFrameStates(const PsdLayerRecord& layer, const std::vector<std::uint32_t>& frameIds,
                                               ImportReport& report);
std::vector<ImportNode> foldExclusiveLayers(std::vector<ImportNode> entries, std::size_t frameCount,
                                            ImportReport& report);

// The layer's image on a transparent canvas; none without pixels.
std::optional<Pixels> psdLayerRgba(PsdCanvas canvas, const PsdLayerRecord& layer);
void applyPsdMask(PsdCanvas canvas, const PsdLayerRecord& layer, Pixels& rgba);
std::optional<Pixels> flattenPsdGroup(PsdCanvas canvas, const PsdLayerRecord& group, ImportReport& report);
Pixels shiftRgba(const Pixels& rgba, int width, int height, int dx, int dy);
std::optional<std::string> psdLabel(const PsdLayerRecord& layer);

}  // namespace dad
