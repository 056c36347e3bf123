#pragma once
// The in-app clipboard of the timeline: copied cels of one layer, or copied layers with
// their cels, held in one slot for the whole run, and the commands that paste them.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/values/result.h"

namespace dad {

struct CelClipboardEntry {
  std::optional<Pixels> pixels;  // none where the layer had no cel
  double durationMs = 100;
};

struct CelClipboard {
  int width = 0;
  int height = 0;
  std::vector<std::string> colors;  // the palette as colour texts, index 0 "transparent"
  std::vector<CelClipboardEntry> entries;
};

struct ClipboardLayer {
  Layer props;  // id and parent left empty
  std::optional<int> parentIndex;
  std::vector<std::optional<int>> cels;  // per document frame, into images; none for groups
};

struct LayerClipboard {
  int width = 0;
  int height = 0;
  std::vector<std::string> colors;
  std::vector<double> frameDurations;
  std::vector<Pixels> images;
  std::vector<ClipboardLayer> layers;  // document order, descendants included
};

using TimelineClipboard = std::variant<CelClipboard, LayerClipboard>;

// Nothing when the layer is unknown or a group, a frame is unknown, or none is given.
std::optional<CelClipboard> copyCelsToClipboard(const Document& doc, const std::string& layerId,
                                                const std::vector<std::string>& frameIds);
// The named layers and all their descendants; nothing when no id names a layer.
std::optional<LayerClipboard> copyLayersToClipboard(const Document& doc,
                                                    const std::vector<std::string>& layerIds);

struct PasteCommand {
  std::optional<Command> command;  // none when nothing would change
  int framesAdded = 0;
  int count = 0;
};

// Each entry into the target layer's cel of frame start + i, from the top-left corner,
// as far as it fits (an entry without pixels clears the cel); entries past the last
// frame append frames. Only the colours the entries use join the palette.
Result<PasteCommand> pasteCelsCommand(const Document& doc, const CelClipboard& record,
                                      const std::string& targetLayerId, int startFrameIndex);
// With new ids, directly above the anchor's top-level subtree (on top without one).
Result<PasteCommand> pasteLayersCommand(const Document& doc, const LayerClipboard& record,
                                        const std::optional<std::string>& anchorLayerId);

}  // namespace dad
