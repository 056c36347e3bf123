/*
 * Copies the parts of a warp session that the overlays draw into a plain record that can be
 * compared, filling only the fields that suit the session's kind.
 */
#include "editor/state/warp/warp_session_view.h"

#include "editor/state/warp/warp_session.h"

namespace dad {

namespace {

// Gives both mesh kinds one shape: a plain mesh's points become the anchors, and its edges stay
// unset.
std::optional<MeshData> meshDataOf(const DeformerParams& p) {
  if (p.kind == "mesh") return MeshData{p.cols, p.rows, p.points, std::nullopt, std::nullopt};
  if (p.kind == "bezierMesh" && p.mesh)
    return MeshData{p.mesh->cols, p.mesh->rows, p.mesh->anchors, p.mesh->hEdges, p.mesh->vEdges};
  return std::nullopt;
}

}  // namespace

WarpSessionView warpSessionView(const std::optional<WarpSession>& session) {
  if (!session) return {};
  const DeformerParams& p = session->params;
  WarpSessionView view;
  view.transformKind = p.kind;
  if (p.kind == "freeTransform") {
    view.transformCorners = p.corners;
    view.transformSrcCorners = p.srcCorners;
  }
  // Set for every kind, so an unset pivot means there is no session.
  view.transformPivot = session->pivot;
  view.transformTargetCount = static_cast<int>(session->targets.size());
  if (p.kind == "puppet") view.puppetPins = p.pins;
  view.meshData = meshDataOf(p);
  view.transformTweenId = session->tweenId;
  view.transformTweenPending = session->tweenRange.has_value();
  return view;
}

}  // namespace dad
