#pragma once
// A new document from a tree of imported layers holding true-colour pixels: the
// palette built over all their buffers, one frame per given duration, one layer per
// node, and cels that share a buffer linked.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/formats/import/import_palette.h"
#include "editor/formats/import/import_result.h"

namespace dad {

// A canvas-size RGBA buffer; nodes and frames holding the same one become linked cels.
using RgbaBuffer = std::shared_ptr<const Pixels>;

// A group when `group` is set; otherwise an image layer whose frames show
// `rgbaFrames` (one buffer or none per frame) or, without them, `rgba` on every frame.
struct ImportNode {
  std::string name;
  bool visible = true;
  double opacity = 1;
  std::optional<std::string> label = std::nullopt;  // a label colour text
  bool clipped = false;
  bool collapsed = false;
  bool group = false;
  std::vector<ImportNode> children = {};  // bottom to top
  RgbaBuffer rgba = nullptr;
  std::optional<std::vector<RgbaBuffer>> rgbaFrames = std::nullopt;
};

struct ImportDocumentOptions {
  ImportReport report = {};                   // items the caller already has
  std::vector<double> frameDurationsMs = {};  // empty: one frame of 100 ms
  std::optional<int> quantize = std::nullopt;
};

// Nodes bottom to top. Fails only as the palette does ("tooManyColors").
ImportResult buildImportedDocument(int width, int height, const std::vector<ImportNode>& tree,
                                   ImportDocumentOptions options = {});

}  // namespace dad
