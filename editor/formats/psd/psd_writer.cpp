// The whole PSD export: parts expanded, the records of the chosen frame mode, the
// merged image of the chosen frame, and the animation resource in animation mode.

#include "editor/core/render/composite.h"
#include "editor/formats/psd/psd_writer.h"

namespace dad {
namespace {

// The whole layer tree is repeated once for each frame, so 3 frames of 4 top-level layers give 3
// closed groups holding 4 records each. `chosen` counts from 0 while the group names count from 1.
std::vector<PsdLayerRecord> frameGroups(const Document& doc, std::size_t chosen) {
  std::vector<PsdLayerRecord> out;
  for (std::size_t i = 0; i < doc.frames.size(); ++i) {
    PsdLayerRecord group;
    group.name = "Frame " + std::to_string(i + 1);
    group.hidden = i != chosen;
    group.opened = false;
    group.children = psdLayerTreeAtFrame(doc, doc.frames[i]->id);
    out.push_back(std::move(group));
  }
  return out;
}

std::vector<std::uint32_t> frameNumbers(std::size_t count) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<std::uint32_t>(i + 1));
  return out;
}

// A mode string that is neither "groups" nor "animation" falls through to the single chosen frame.
// `chosen` must index an existing frame; encodePsd ensures this by refusing a document without
// frames.
std::vector<PsdLayerRecord> recordsFor(const Document& doc, const std::string& mode, std::size_t chosen) {
  if (mode == "groups") return frameGroups(doc, chosen);
  if (mode == "animation") return psdAnimatedLayerTree(doc, frameNumbers(doc.frames.size()));
  return psdLayerTreeAtFrame(doc, doc.frames[chosen]->id);
}

}  // namespace

Result<PsdBytes> encodePsd(const Document& doc, const PsdEncodeOptions& options) {
  const Document expanded = expandPartsForExport(doc, options.parts);
  if (expanded.frames.empty()) return fail("PSD export needs a document with at least one frame");
  // An absent or unknown frame id does not fail the export: it falls back to frame 0.
  const int found = options.frameId ? frameIndex(expanded, *options.frameId) : -1;
  const std::size_t chosen = found < 0 ? 0 : static_cast<std::size_t>(found);
  // With a single frame the requested mode is ignored, so no frame groups or animation resource
  // are made.
  const std::string mode = expanded.frames.size() > 1 ? options.frames.value_or("current") : "current";

  PsdDocumentRecord record;
  record.width = expanded.width;
  record.height = expanded.height;
  record.children = recordsFor(expanded, mode, chosen);
  // Ids are given once the whole tree stands, so groups made for frames or for animated layers are
  // numbered too.
  assignPsdLayerIds(record.children);
  // Refused before the composite, which costs the most.
  if (auto error = psdSizeError(record.width, record.height, record.children)) return fail(*error);
  // The merged image is drawn from the unexpanded document. Expansion replaces layers, cels and
  // clips but keeps the frames, so the id from the copy fits here too.
  record.imageData = {doc.width, doc.height, flattenFrameRgba(doc, expanded.frames[chosen]->id)};

  Result<PsdBytes> written = writePsd(record, {true, true});
  if (!written || mode != "animation") return written;
  std::vector<double> durations;
  for (const FrameP& f : expanded.frames) durations.push_back(f->durationMs);
  *written = insertImageResource(*written, buildAnimationResource(durations, static_cast<int>(chosen)));
  return written;
}

}  // namespace dad
