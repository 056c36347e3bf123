#include "editor/canvas/overlay_mesh.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "editor/canvas/overlay_colors.h"

namespace dad {
namespace {

QPointF at(Point c, double P) { return {c.x * P, c.y * P}; }

void haloStroke(QPainter& p, const QPainterPath& path, const QColor& color) {
  p.strokePath(path, QPen(kOverlayWhite, 3));
  p.strokePath(path, QPen(color, 1));
}

void dot(QPainter& p, QPointF c, double r, const QColor& fill) {
  p.setPen(QPen(kOverlayInk, 1));
  p.setBrush(fill);
  p.drawEllipse(c, r, r);
}

const Point& anchor(const MeshData& m, int i, int j) {
  return m.anchors[static_cast<size_t>(j * (m.cols + 1) + i)];
}

}  // namespace

void paintPuppetPins(QPainter& p, int pixelSize, const std::vector<PuppetPin>& pins) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const double P = pixelSize;
  for (const auto& pin : pins) {
    QPainterPath line;
    line.moveTo(at(pin.src, P));
    line.lineTo(at(pin.dst, P));
    haloStroke(p, line, kOverlayAccent);
    dot(p, at(pin.src, P), kPinDotRadius, kOverlayAccent);
    dot(p, at(pin.dst, P), kPinHandleRadius, kOverlayWhite);
  }
  p.restore();
}

void paintMesh(QPainter& p, int pixelSize, const MeshData& m, const std::set<int>& selected) {
  if (m.cols < 1 || m.rows < 1 ||
      m.anchors.size() != static_cast<size_t>((m.cols + 1) * (m.rows + 1))) {
    return;
  }
  const bool bezier = m.hEdges && m.vEdges &&
                      m.hEdges->size() == static_cast<size_t>(m.cols * (m.rows + 1)) &&
                      m.vEdges->size() == static_cast<size_t>((m.cols + 1) * m.rows);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const double P = pixelSize;
  QPainterPath edges;
  QPainterPath arms;
  std::vector<QPointF> handles;
  auto addEdge = [&](const Point& a, const Point& b, const BezierEdge* e) {
    edges.moveTo(at(a, P));
    if (!e) {
      edges.lineTo(at(b, P));
      return;
    }
    edges.cubicTo(at(e->h1, P), at(e->h2, P), at(b, P));
    arms.moveTo(at(a, P));
    arms.lineTo(at(e->h1, P));
    arms.moveTo(at(b, P));
    arms.lineTo(at(e->h2, P));
    handles.push_back(at(e->h1, P));
    handles.push_back(at(e->h2, P));
  };
  for (int j = 0; j <= m.rows; ++j) {
    for (int i = 0; i < m.cols; ++i) {
      addEdge(anchor(m, i, j), anchor(m, i + 1, j),
              bezier ? &(*m.hEdges)[static_cast<size_t>(j * m.cols + i)] : nullptr);
    }
  }
  for (int j = 0; j < m.rows; ++j) {
    for (int i = 0; i <= m.cols; ++i) {
      addEdge(anchor(m, i, j), anchor(m, i, j + 1),
              bezier ? &(*m.vEdges)[static_cast<size_t>(j * (m.cols + 1) + i)] : nullptr);
    }
  }
  haloStroke(p, edges, kOverlayInk);
  if (bezier) {
    p.strokePath(arms, QPen(kOverlayAccent, 1));
    for (const auto& h : handles) dot(p, h, kMeshHandleRadius, kOverlayAccent);
  }
  for (size_t k = 0; k < m.anchors.size(); ++k) {
    dot(p, at(m.anchors[k], P), kMeshAnchorRadius,
        selected.count(static_cast<int>(k)) ? kOverlayAccent : kOverlayWhite);
  }
  p.restore();
}

}  // namespace dad
