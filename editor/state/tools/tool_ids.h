#pragma once
// The editor's tools: their ids (the names commands, settings and the rail use), their
// English labels, and which of them are brush and shape tools.

#include <array>
#include <optional>
#include <string_view>

namespace dad {

enum class ToolId {
  Pen,
  Eraser,
  Fill,
  Gradient,
  LassoFill,
  Eyedropper,
  Line,
  Polyline,
  Rect,
  RectFill,
  Ellipse,
  EllipseFill,
  IsoShape,
  Text,
  SelectRect,
  SelectLasso,
  SelectWand,
  Slice,
  Move,
  Puppet,
  Mesh,
  Zoom,
  Hand,
  Transform,
};

struct ToolInfo {
  ToolId id;
  std::string_view name;
  std::string_view label;  // empty for `transform`, which has no rail button
};

inline constexpr std::array<ToolInfo, 24> toolTable = {{
    {ToolId::Pen, "pen", "Pen"},
    {ToolId::Eraser, "eraser", "Eraser"},
    {ToolId::Fill, "fill", "Fill"},
    {ToolId::Gradient, "gradient", "Gradient"},
    {ToolId::LassoFill, "lasso-fill", "Lasso Fill"},
    {ToolId::Eyedropper, "eyedropper", "Eyedropper"},
    {ToolId::Line, "line", "Line"},
    {ToolId::Polyline, "polyline", "Polyline"},
    {ToolId::Rect, "rect", "Rectangle"},
    {ToolId::RectFill, "rect-fill", "Filled Rectangle"},
    {ToolId::Ellipse, "ellipse", "Ellipse"},
    {ToolId::EllipseFill, "ellipse-fill", "Filled Ellipse"},
    {ToolId::IsoShape, "isoShape", "Iso Solid"},
    {ToolId::Text, "text", "Text"},
    {ToolId::SelectRect, "select-rect", "Rectangle Select"},
    {ToolId::SelectLasso, "select-lasso", "Lasso"},
    {ToolId::SelectWand, "select-wand", "Magic Wand"},
    {ToolId::Slice, "slice", "Slice"},
    {ToolId::Move, "move", "Move"},
    {ToolId::Puppet, "puppet", "Puppet"},
    {ToolId::Mesh, "mesh", "Mesh"},
    {ToolId::Zoom, "zoom", "Zoom"},
    {ToolId::Hand, "hand", "Hand"},
    {ToolId::Transform, "transform", ""},
}};

const ToolInfo& toolInfo(ToolId id);
inline std::string_view toolName(ToolId id) { return toolInfo(id).name; }
inline std::string_view toolLabel(ToolId id) { return toolInfo(id).label; }
std::optional<ToolId> toolNamed(std::string_view name);

// Pen and eraser, the tools that draw with a tool brush.
bool isBrushTool(ToolId id);

// What a shape tool draws: `shape` is the rasteriser's kind (line, rect, ellipse).
struct ShapePreset {
  std::string_view shape;
  bool filled = false;
  friend bool operator==(const ShapePreset&, const ShapePreset&) = default;
};

// Line, rect, rect-fill, ellipse and ellipse-fill. The polyline is not among them: it
// draws each segment with the line's preset.
std::optional<ShapePreset> shapeToolPreset(ToolId id);
inline bool isShapeTool(ToolId id) { return shapeToolPreset(id).has_value(); }

}  // namespace dad
