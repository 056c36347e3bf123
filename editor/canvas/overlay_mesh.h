#pragma once
// The warp handles over the canvas: puppet pins, and the mesh (plain or Bezier) with
// its anchors, handles and the selected anchors. The painter's origin is the canvas's
// pixel area.

#include <set>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/state/warp_session_view.h"

class QPainter;

namespace dad {

inline constexpr double kPinDotRadius = 2.5;
inline constexpr double kPinHandleRadius = 6;
inline constexpr double kMeshAnchorRadius = 5;
inline constexpr double kMeshHandleRadius = 4;

void paintPuppetPins(QPainter& p, int pixelSize, const std::vector<PuppetPin>& pins);
void paintMesh(QPainter& p, int pixelSize, const MeshData& mesh, const std::set<int>& selected);

}  // namespace dad
