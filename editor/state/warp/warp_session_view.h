#pragma once
// What the canvas overlays read of the open warp session: its kind, handles, pins and
// mesh, or the empty values without one.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

struct WarpSession;

struct MeshData {
  int cols = 0;
  int rows = 0;
  std::vector<Point> anchors;
  std::optional<std::vector<BezierEdge>> hEdges;  // Bezier meshes only
  std::optional<std::vector<BezierEdge>> vEdges;
  friend bool operator==(const MeshData&, const MeshData&) = default;
};

struct WarpSessionView {
  std::optional<std::string> transformKind;
  std::optional<std::vector<Point>> transformCorners;     // free transforms
  std::optional<std::vector<Point>> transformSrcCorners;  // free transforms that have them
  std::optional<Point> transformPivot;
  int transformTargetCount = 0;
  std::optional<std::vector<PuppetPin>> puppetPins;  // puppets
  std::optional<MeshData> meshData;                  // meshes and Bezier meshes
  std::optional<std::string> transformTweenId;
  bool transformTweenPending = false;  // posing the end of a new span
  friend bool operator==(const WarpSessionView&, const WarpSessionView&) = default;
};

WarpSessionView warpSessionView(const std::optional<WarpSession>& session);

}  // namespace dad
