/*
 * Writes the state that decides how a document is drawn into two texts that are compared for
 * equality. The structure text puts optional parts first, each under its own prefix and only when
 * present, and ends with one row for each layer.
 */
#include "editor/state/canvas/render_fingerprints.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "editor/core/model/clip_view.h"
#include "editor/core/model/record_json.h"
#include "editor/core/render/outline.h"
#include "editor/core/values/js_value.h"
#include "editor/core/values/json_text.h"
#include "editor/state/document_reads.h"

namespace dad {

namespace {

std::string joined(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
  return out;
}

// A visible, clipped layer "a" at opacity 0.5 without outline or placement gives "a:1:0.5:c".
std::string layerText(const Layer& layer) {
  std::string out = layer.id + ":" + (layer.visible ? "1" : "0") + ":" + jsNumberToString(layer.opacity);
  if (layer.clipped) out += ":c";
  if (layer.outline) out += ":" + outlineKey(*layer.outline);
  if (layer.placement) out += ":p" + placementText(*layer.placement);
  return out;
}

}  // namespace

std::string paletteFingerprint(const std::vector<Color>& effectiveColors) {
  std::string out;
  for (std::size_t i = 0; i < effectiveColors.size(); ++i)
    out += (i ? "," : "") + std::to_string(effectiveColors[i]);
  return out;
}

std::string structureFingerprint(const Document& doc, const std::optional<std::string>& soloLayerId) {
  const auto& layers = documentLayers(doc);
  const auto& frames = documentFrames(doc);
  std::string out;
  if (!doc.clips.empty()) {
    out += "k=" + clipsFingerprint(doc) + "|";
    // Frame ids count only when the document has clips and a layer has a placement; otherwise
    // adding a plain frame leaves the text as it was.
    if (std::any_of(layers.begin(), layers.end(), [](const LayerP& l) { return l->placement.has_value(); })) {
      std::vector<std::string> ids;
      for (const FrameP& f : frames) ids.push_back(f->id);
      out += "f=" + joined(ids, ",") + "|";
    }
  }
  if (soloLayerId && findLayer(doc, *soloLayerId)) out += "s=" + *soloLayerId + "|";
  if (std::any_of(frames.begin(), frames.end(), [](const FrameP& f) { return f->layerOrder.has_value(); })) {
    std::vector<std::string> orders;
    // A frame without its own order adds an empty item, so positions still match frames: with
    // three frames and an order on the second only, the part reads "o=;b>a;|".
    for (const FrameP& f : frames) orders.push_back(f->layerOrder ? joined(*f->layerOrder, ">") : "");
    out += "o=" + joined(orders, ";") + "|";
  }
  if (doc.tile) out += "t=" + *doc.tile + "|";
  std::vector<std::string> rows;
  rows.reserve(layers.size());
  for (const LayerP& layer : layers) rows.push_back(layerText(*layer));
  return out + joined(rows, "|");
}

}  // namespace dad
