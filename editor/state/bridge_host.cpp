/*
 * Fills the tool layer's record with lambdas that hold a pointer to the editing state and copies
 * of the frame's functions. The state must therefore outlive the record, while the frame argument
 * need not.
 */
#include "editor/state/bridge_host.h"

#include <nlohmann/json.hpp>

#include "editor/state/document_reads.h"
#include "editor/state/editing_state.h"

namespace dad {

BridgeHost bridgeHostOver(EditingState& state, const EditingStateArgs& frame) {
  EditingState* s = &state;
  BridgeHost host;
  host.editor = [s]() -> OpContext& { return s->editor(); };
  host.afterChange = [s] { s->refreshAtNextFrame(); };
  host.getActive = [s] { return ActiveIds{s->activeLayerId(), s->activeFrameId()}; };
  host.getSelection = [s] {
    const Document& doc = s->editor().doc();
    return selectionToMask(s->selectionState().selection, canvasWidth(doc), canvasHeight(doc));
  };
  // Calling an empty std::function throws, so an unset source is answered with nothing here.
  host.getDescribeContext = [source = frame.getDescribeContext]() -> std::optional<DescribeContext> {
    return source ? source() : std::nullopt;
  };
  host.getCustomBrushes = [s] { return s->toolOptions().customBrushes; };
  host.getColors = [s] { return StoredColors{s->currentColor(), s->backgroundColor()}; };
  host.foldMoveSession = [s] { return s->foldMoveSession(); };
  // Handed on unwrapped: an unset function stays empty, so a caller must test it before the call,
  // unlike the wrapped ones below.
  host.setReference = frame.setReference;
  host.getReference = [get = frame.getReference](double maxPx) -> std::optional<Json> {
    return get ? get(maxPx) : std::nullopt;
  };
  host.getHost = [source = frame.getHost]() -> DocumentHost* { return source ? source() : nullptr; };
  return host;
}

}  // namespace dad
