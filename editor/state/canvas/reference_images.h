#pragma once
// Reference images as the floating windows, the files and the agents exchange them:
// base64 PNG text in and out, reduced for a window, the tab's windows in file form and
// back, and the agents' operations on the underlay of the active tab.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/values/json.h"
#include "editor/state/bridge_host.h"
#include "editor/state/canvas/float_list.h"

namespace dad {

// Base64 PNG data without a data-URL prefix; nothing for empty or undecodable data.
std::optional<FloatImage> decodePngBase64(std::string_view text);
// The image as base64 PNG text.
std::string encodePngBase64(const FloatImage& image);
// At most maxSide pixels on the longer side (each side at least 1), averaged over each
// target pixel when `smooth`, else the nearest pixel; unchanged when it already fits.
FloatImage downscaleForFloat(const FloatImage& image, int maxSide = 2048, bool smooth = true);

// The placement that fits the image (turned by rot quarter turns) into the canvas,
// centred, half opaque, below the drawing, visible.
PlacedImage fittedPlacement(int imageW, int imageH, int rot, int canvasW, int canvasH);

// The tab's windows in file form; none when it has none.
Json floatsFileJson(const FloatList& list, const std::string& tabId, const Document& doc);
// The windows a file saved, for the tab: positions kept inside the stage, terrain
// windows only for terrains that exist, reference images that decode.
std::vector<FloatWindow> floatsFromFile(const Json& file, const Document& doc, double stageW, double stageH);

// The tab's image that lies under the canvas, or none.
const FloatWindow* placedImage(const FloatList& list, const std::string& tabId);

// What the canvas draws for the tab's underlay: the image, its rectangle in canvas
// pixels (the oriented image times the scale) and how; nothing while it is hidden.
struct UnderlayView {
  FloatImageP source;
  double x = 0, y = 0, w = 0, h = 0;
  int rot = 0;
  bool flipH = false;
  bool flipV = false;
  double opacity = 0.5;
  bool above = false;
  bool desaturate = false;
  friend bool operator==(const UnderlayView&, const UnderlayView&) = default;
};
std::optional<UnderlayView> underlayView(const FloatList& list, const std::string& tabId);

// The placed reference of the tab, for the agents' describe.
std::optional<ReferenceSummary> referenceSummary(const FloatList& list, const std::string& tabId);
// quv_set_reference on the active tab; throws with the agents' message on bad input.
Json setMcpReference(FloatList& list, const std::string& tabId, int canvasW, int canvasH, const Json& params);
// quv_get_reference: the placed image at most maxSide a side, or nothing.
std::optional<Json> getMcpReference(const FloatList& list, const std::string& tabId, double maxSide);

}  // namespace dad
