/*
 * Answers a JSON request for the exact pixels of one frame with a JSON object. readPixels first
 * settles the source, which is the document or the view of one part, then the frame, then a single
 * layer or the composite; the order matters because frame and layer ids are looked up in the
 * chosen source. An id that names nothing ends the call with a failure result. Pixels are handled
 * as palette indices throughout and become colour texts only when the rows are written.
 */
#include "editor/core/model/read_pixels.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/model/clip_view.h"
#include "editor/core/colour/color.h"
#include "editor/core/render/composite.h"
#include "editor/core/values/js_value.h"
#include "editor/core/model/placements.h"

namespace dad {

namespace {

using Params = Json;

// The member, or null when it is absent or null.
const Params* param(const Params& params, const char* key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(key);
  if (it == params.end() || it->is_null()) return nullptr;
  // Points into the caller's JSON, so it is valid only as long as those parameters are.
  return &*it;
}

ReadPixelsResult failure(std::string message) {
  ReadPixelsResult out = ReadPixelsResult::object();
  out["ok"] = false;
  out["error"] = std::move(message);
  return out;
}

// The id a parameter names; a value that is not a text names nothing that exists.
std::optional<std::string> idText(const Params* value) {
  // A number given as an id ends up as an "unknown ..." failure and is not treated like an absent
  // parameter.
  if (value && value->is_string()) return value->get<std::string>();
  return std::nullopt;
}

// The layer's own pixels at the frame, whatever its visibility: a placement shows its
// part, any other layer its cel; nothing there reads as 0.
Pixels layerPixelsAt(const Document& doc, const Layer& layer, const std::string& frameId) {
  const std::size_t count = pixelCount(doc.width, doc.height);
  const Pixels* source = nullptr;
  // Owns the rendered buffer while the raw pointer reads from it.
  PixelsRef shown;
  if (layer.kind == LayerKind::Clip && layer.placement) {
    shown = placementPixelsFor(doc, layer.id, frameId);
    source = shown.get();
  } else if (auto cel = getCel(doc, layer.id, frameId); cel && cel->pixels) {
    source = cel->pixels.get();
  }
  // Starts at 0 and copies only the overlap: a short buffer leaves the rest 0, and a long one is
  // cut to the canvas size.
  Pixels out(count, 0);
  if (source)
    for (std::size_t i = 0; i < count && i < source->size(); ++i) out[i] = (*source)[i];
  return out;
}

Json pixelRows(const Pixels& pixels, int width, int height, bool asText,
               const std::vector<std::string>& texts) {
  Json rows = Json::array();
  std::size_t i = 0;
  for (int y = 0; y < height; ++y) {
    Json row = Json::array();
    for (int x = 0; x < width; ++x, ++i) {
      // The counter runs on across rows: at width 4, x 1 of row 2 is element 9. Elements past the
      // end read as 0.
      const int index = i < pixels.size() ? pixels[i] : 0;
      if (!asText)
        row.push_back(index);
      else
        row.push_back(static_cast<std::size_t>(index) < texts.size() ? texts[static_cast<std::size_t>(index)]
                                                                      : std::string("transparent"));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

std::vector<std::string> paletteTexts(const Palette& palette) {
  std::vector<std::string> out;
  out.reserve(palette.colors.size());
  // Entry 0 is "transparent" whatever colour the palette stores there.
  for (std::size_t i = 0; i < palette.colors.size(); ++i)
    out.push_back(i == 0 ? std::string("transparent") : formatColor(palette.colors[i]));
  return out;
}

ReadPixelsResult readPixels(const Document& doc, const Json& params) {
  const Params* clipParam = param(params, "clipId");
  const Params* layerParam = param(params, "layerId");
  const Params* frameParam = param(params, "frameId");
  const Params* formatParam = param(params, "format");

  std::optional<Document> view;
  if (clipParam) {
    auto clipId = idText(clipParam);
    if (clipId) view = clipView(doc, *clipId);
    if (!view) return failure("unknown clip: " + jsPlainText(clipParam));
  }
  // Refers to the local view when a part was asked for, so the view has to live until the result
  // is built.
  const Document& source = view ? *view : doc;

  std::optional<std::string> frameId;
  if (frameParam) {
    auto wanted = idText(frameParam);
    if (wanted && findFrame(source, *wanted)) frameId = wanted;
    if (!frameId) return failure("unknown frame: " + jsPlainText(frameParam));
  } else if (!source.frames.empty() && source.frames.front()) {
    // Without a frameId the first frame is read; a source that has no frames fails even though
    // none was named.
    frameId = source.frames.front()->id;
  } else {
    return failure("unknown frame: " + jsPlainText(frameParam));
  }

  Pixels pixels;
  if (layerParam) {
    auto wanted = idText(layerParam);
    LayerP layer = wanted ? findLayer(source, *wanted) : nullptr;
    if (!layer) return failure("unknown layer: " + jsPlainText(layerParam));
    pixels = layerPixelsAt(source, *layer, *frameId);
  } else {
    pixels = flattenIndexed(source, *frameId);
  }

  static const Palette kNoPalette;
  const auto texts = paletteTexts(source.palette ? *source.palette : kNoPalette);
  // Only an absent format or the exact text "index" gives numbers. Any other value, a number
  // included, selects colour texts and is echoed in the result as it came.
  const bool asIndex = !formatParam || (formatParam->is_string() && *formatParam == "index");
  // When the pixel count is 0 both sizes become 0 and the rows are empty, while the reported width
  // and height stay those of the source.
  const int width = pixelCount(source.width, source.height) ? source.width : 0;
  const int height = width ? source.height : 0;

  ReadPixelsResult out = ReadPixelsResult::object();
  out["ok"] = true;
  out["width"] = source.width;
  out["height"] = source.height;
  out["format"] = formatParam ? *formatParam : Json("index");
  out["palette"] = texts;
  out["pixels"] = pixelRows(pixels, width, height, !asIndex, texts);
  return out;
}

}  // namespace dad
