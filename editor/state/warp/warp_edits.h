#pragma once
// Edits of an open warp session's parameters while the user drags corners, pins,
// anchors and handles. Each edit first leaves a checkpoint in the session's history:
// forced for one-off edits, armed for drags, so that one drag is one checkpoint. An
// edit that does not fit the session's kind changes nothing.

#include <vector>

#include "editor/state/warp/warp_session.h"

namespace dad {

enum class EdgeDirection { Horizontal, Vertical };  // `h`, `v`
enum class HandleEnd { H1, H2 };

struct AnchorMove {
  int index = 0;
  double x = 0;
  double y = 0;
};

void setTransformPivot(WarpActions& a, double x, double y);
// A free transform's four target corners.
void setTransformCorners(WarpActions& a, const std::vector<Point>& corners);
void addPin(WarpActions& a, double x, double y);
void movePin(WarpActions& a, int index, double x, double y);
// Mesh points, or Bezier-mesh anchors, by index.
void moveMeshAnchors(WarpActions& a, const std::vector<AnchorMove>& moves);
// Rounded and kept within 1..8; a different grid replaces the mesh by an even one.
void setMeshDivisions(WarpActions& a, double cols, double rows);
// On turns a mesh into a Bezier mesh with straight handles; off turns it back.
void setMeshHandles(WarpActions& a, bool on);
// A new grid line across the edge at the fraction of its cell.
void splitMeshEdge(WarpActions& a, EdgeDirection direction, int edgeIndex, double fraction);
// Removes the inner grid line the edge lies on.
void deleteMeshLine(WarpActions& a, EdgeDirection direction, int edgeIndex);
void moveMeshHandle(WarpActions& a, EdgeDirection direction, int edgeIndex, HandleEnd end,
                    double x, double y);

}  // namespace dad
