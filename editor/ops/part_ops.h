#pragma once
// The part ops: making a part of layers over a frame range, editing, baking and
// detaching its placements, resizing a part's paper and renaming a part. The name and
// placement checks are shared with the other ops that create or address parts.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/ops/document_ops.h"
#include "editor/ops/op_result.h"

namespace dad {

OpResult runMakeClip(OpContext& context, const OpJson& op);
OpResult runSetPlacement(OpContext& context, const OpJson& op);
OpResult runBakePlacement(OpContext& context, const OpJson& op);
OpResult runDetachClip(OpContext& context, const OpJson& op);
OpResult runResizeClip(OpContext& context, const OpJson& op);
OpResult runRenameClip(OpContext& context, const OpJson& op);

// The typed forms: parse<Op> checks the op against the document and answers its
// parameters or the failure; execute<Op> makes the change.

// The layers (siblings, with their descendants) over an inclusive frame range become a
// part cut to their pixels' box, placed where they were.
struct MakeClipParams {
  std::vector<std::string> layerIds;
  std::string fromFrameId;  // the earlier end
  std::string toFrameId;
  std::string name;         // trimmed, free
};
std::variant<MakeClipParams, OpResult> parseMakeClip(const Document& doc, const OpJson& op);
OpResult executeMakeClip(OpContext& context, const MakeClipParams& params);
struct SetPlacementParams {
  std::string layerId;
  Placement placement;  // the whole new placement
};
std::variant<SetPlacementParams, OpResult> parseSetPlacement(const Document& doc, const OpJson& op);
OpResult executeSetPlacement(OpContext& context, const SetPlacementParams& params);

OpResult executeBakePlacement(OpContext& context, const std::string& layerId);

struct DetachClipParams {
  std::string layerId;
  std::string name;  // of the new part
};
std::variant<DetachClipParams, OpResult> parseDetachClip(const Document& doc, const OpJson& op);
OpResult executeDetachClip(OpContext& context, const DetachClipParams& params);

struct ResizeClipParams {
  std::string clipId;
  ResizeCanvasParams canvas;  // the part's new paper and where its old top-left goes
};
std::variant<ResizeClipParams, OpResult> parseResizeClip(const Document& doc, const OpJson& op);
OpResult executeResizeClip(OpContext& context, const ResizeClipParams& params);

struct RenameClipParams {
  std::string clipId;
  std::string name;  // trimmed, free
};
std::variant<RenameClipParams, OpResult> parseRenameClip(const Document& doc, const OpJson& op);
OpResult executeRenameClip(OpContext& context, const RenameClipParams& params);

struct CheckedClipName {
  std::string name;
  std::optional<std::string> error;
};

// A new part's name: without `name` (absent) the first free form of the fallback;
// otherwise the trimmed text, which must be non-empty and not another part's name.
CheckedClipName normalizeClipName(const Document& doc, const OpJson* name,
                                  const std::string& fallback);

struct PlacementTarget {
  LayerP layer;
  ClipP clip;
  std::optional<std::string> error;
};

// The placement layer named by `layerId` with the part it places, or the message of
// the first check that fails.
PlacementTarget resolvePlacementLayer(const Document& doc, const OpJson* layerId);

}  // namespace dad
