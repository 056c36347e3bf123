#pragma once
// The ops on the document as a whole: slices, saved selections, the metadata, the wrap
// mode, and the canvas operations resizeCanvas and scaleDocument.

#include <optional>
#include <string>
#include <variant>

#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/values/result.h"
#include "editor/ops/op_result.h"

namespace dad {

// A canvas is 1..kMaxCanvasSide pixels on either side.
inline constexpr int kMaxCanvasSide = 200;

// Each op is split in two: parse<Op> checks the op's JSON (against the document where
// a check needs it) and answers its parameters or the failure, execute<Op> makes the
// change. run<Op> is the two in turn.

// Slices and saved selections are checked against the document (names must be free,
// a setSlice keeps what it is not given). Execute makes the direct change.
struct AddSliceParams {
  std::string name;
  int x = 0, y = 0, w = 1, h = 1;
  bool exported = true;
};
std::variant<AddSliceParams, OpResult> parseAddSlice(const Document& doc, const OpJson& op);
OpResult executeAddSlice(OpContext& context, const AddSliceParams& params);

struct SetSliceParams {
  std::string sliceId;
  std::optional<std::string> name;  // nothing keeps the name
  int x = 0, y = 0, w = 1, h = 1;
  std::optional<bool> exported;     // nothing keeps the flag
};
std::variant<SetSliceParams, OpResult> parseSetSlice(Document& doc, const OpJson& op);
OpResult executeSetSlice(OpContext& context, const SetSliceParams& params);
OpResult executeDeleteSlice(OpContext& context, const std::string& sliceId);

struct SaveSelectionParams {
  std::string name;
  Pixels mask;  // width x height, 1 inside
};
std::variant<SaveSelectionParams, OpResult> parseSaveSelection(const Document& doc, const OpJson& op);
OpResult executeSaveSelection(OpContext& context, const SaveSelectionParams& params);

struct RenameSelectionParams {
  std::string selectionId;
  std::string name;
};
std::variant<RenameSelectionParams, OpResult> parseRenameSelection(Document& doc, const OpJson& op);
OpResult executeRenameSelection(OpContext& context, const RenameSelectionParams& params);
OpResult executeDeleteSelection(OpContext& context, const std::string& selectionId);

// Outer nothing leaves a field as it is; inner nothing removes it.
struct DocMetaChange {
  std::optional<std::optional<std::string>> perspective;
  std::optional<std::optional<std::string>> role;
  std::optional<std::optional<int>> baseSize;
};
Result<DocMetaChange> parseSetDocMeta(const OpJson& op);
OpResult executeSetDocMeta(OpContext& context, const DocMetaChange& change);

struct TileModeParams {
  std::optional<std::string> tile;  // x | y | both; nothing turns wrapping off
};
Result<TileModeParams> parseSetTileMode(const OpJson& op);
OpResult executeSetTileMode(OpContext& context, const TileModeParams& params);

struct ResizeCanvasParams {
  int width = 0;   // 1..200
  int height = 0;  // 1..200
  long long offsetX = 0;
  long long offsetY = 0;
};
Result<ResizeCanvasParams> parseResizeCanvas(const OpJson& op);
OpResult executeResizeCanvas(OpContext& context, const ResizeCanvasParams& params);

struct ScaleDocumentParams {
  double factor = 2;  // a whole number of at least 2; the canvas limit is checked on execute
};
Result<ScaleDocumentParams> parseScaleDocument(const OpJson& op);
OpResult executeScaleDocument(OpContext& context, const ScaleDocumentParams& params);

OpResult runAddSlice(OpContext& context, const OpJson& op);
OpResult runSetSlice(OpContext& context, const OpJson& op);
OpResult runDeleteSlice(OpContext& context, const OpJson& op);
OpResult runSaveSelection(OpContext& context, const OpJson& op);
OpResult runRenameSelection(OpContext& context, const OpJson& op);
OpResult runDeleteSelection(OpContext& context, const OpJson& op);
OpResult runSetDocMeta(OpContext& context, const OpJson& op);
OpResult runSetTileMode(OpContext& context, const OpJson& op);
OpResult runScaleDocument(OpContext& context, const OpJson& op);

// Resizes the context's canvas (a document, or a part's view) to width x height,
// moving the old top-left pixel to (offsetX, offsetY); one undo step.
OpResult runResizeCanvas(OpContext& context, const OpJson& op);

}  // namespace dad
