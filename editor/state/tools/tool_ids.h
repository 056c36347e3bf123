#pragma once
// The editor's tools: their ids (the names commands, settings and the rail use), their
// English labels, and what sets them apart: how they read a press, their cursor, their
// idle hint and whether they draw, pick or select.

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

// How a press on the canvas is read. Tools of a kind share one; the iso solid and the
// text box are gestures of their own.
enum class ToolGesture {
  Stroke,     // freehand with the tool brush
  Fill,       // flood fill from the pressed cell
  LassoFill,  // trace an outline, then fill it
  Gradient,   // drag from the start to the end colour
  Pick,       // take the colour under the cursor
  Shape,      // drag a line, rectangle or ellipse
  Polyline,   // click one segment after another
  IsoShape,
  Text,
  Select,     // drag out an area, or drag the selection from inside it
  Wand,       // select the colour region of the pressed cell
  Slice,      // the canvas view edits slices itself
  Move,
  Warp,       // the warp session takes the pointer
  View,       // zoom and hand: the canvas view moves itself
};

struct ToolTraits {
  bool ink = false;           // draws through the ink, symmetry and tile options
  bool colour = false;        // choosing a colour returns to the last of these
  bool pickOnAlt = false;     // an alt-press picks the colour under the cursor
  bool erases = false;        // draws transparency with the eraser's brush
  bool savedBrush = false;    // may draw with a saved brush; the others refuse one
  bool lasso = false;         // traces a lasso outline
};

struct ToolInfo {
  ToolId id;
  std::string_view name;
  std::string_view label;       // empty for `transform`, which has no rail button
  std::string_view statusName;  // the status line's name
  ToolGesture gesture;
  std::string_view cursor;   // the canvas cursor when no drag, modifier or hover decides it
  std::string_view hintKey;  // the canvas hint while the tool is idle, "" for none
  ToolTraits traits;
};

inline constexpr std::array<ToolInfo, 24> toolTable = {{
    {ToolId::Pen, "pen", "Pen", "Pencil", ToolGesture::Stroke, "crosshair", "",
     {.ink = true, .colour = true, .pickOnAlt = true, .savedBrush = true}},
    {ToolId::Eraser, "eraser", "Eraser", "Eraser", ToolGesture::Stroke, "dot", "",
     {.ink = true, .pickOnAlt = true, .erases = true}},
    {ToolId::Fill, "fill", "Fill", "Fill", ToolGesture::Fill, "cell", "",
     {.ink = true, .colour = true, .pickOnAlt = true}},
    {ToolId::Gradient, "gradient", "Gradient", "Gradient", ToolGesture::Gradient, "crosshair", "",
     {.colour = true, .pickOnAlt = true}},
    {ToolId::LassoFill, "lasso-fill", "Lasso Fill", "Lasso Fill", ToolGesture::LassoFill, "crosshair", "",
     {.lasso = true}},
    {ToolId::Eyedropper, "eyedropper", "Eyedropper", "Eyedropper", ToolGesture::Pick, "eyedropper", "", {}},
    {ToolId::Line, "line", "Line", "Line", ToolGesture::Shape, "crosshair", "", {.ink = true, .colour = true}},
    {ToolId::Polyline, "polyline", "Polyline", "Polyline", ToolGesture::Polyline, "crosshair", "",
     {.ink = true, .colour = true}},
    {ToolId::Rect, "rect", "Rectangle", "Rect", ToolGesture::Shape, "crosshair", "",
     {.ink = true, .colour = true}},
    {ToolId::RectFill, "rect-fill", "Filled Rectangle", "Rect (fill)", ToolGesture::Shape, "crosshair", "",
     {.ink = true, .colour = true}},
    {ToolId::Ellipse, "ellipse", "Ellipse", "Ellipse", ToolGesture::Shape, "crosshair", "",
     {.ink = true, .colour = true}},
    {ToolId::EllipseFill, "ellipse-fill", "Filled Ellipse", "Ellipse (fill)", ToolGesture::Shape, "crosshair", "",
     {.ink = true, .colour = true}},
    {ToolId::IsoShape, "isoShape", "Iso Solid", "Iso Solid", ToolGesture::IsoShape, "crosshair", "hint.isoShapeBase",
     {}},
    {ToolId::Text, "text", "Text", "Text", ToolGesture::Text, "crosshair", "hint.text", {}},
    {ToolId::SelectRect, "select-rect", "Rectangle Select", "Select", ToolGesture::Select, "crosshair", "hint.selectRect",
     {}},
    {ToolId::SelectLasso, "select-lasso", "Lasso", "Lasso", ToolGesture::Select, "crosshair", "hint.select",
     {.lasso = true}},
    {ToolId::SelectWand, "select-wand", "Magic Wand", "Magic Wand", ToolGesture::Wand, "crosshair", "hint.selectWand",
     {}},
    {ToolId::Slice, "slice", "Slice", "Slice", ToolGesture::Slice, "crosshair", "hint.slice", {}},
    {ToolId::Move, "move", "Move", "Move", ToolGesture::Move, "move", "hint.move", {}},
    {ToolId::Puppet, "puppet", "Puppet", "Puppet", ToolGesture::Warp, "default", "", {}},
    {ToolId::Mesh, "mesh", "Mesh", "Mesh", ToolGesture::Warp, "default", "", {}},
    {ToolId::Zoom, "zoom", "Zoom", "Zoom", ToolGesture::View, "crosshair", "", {}},
    {ToolId::Hand, "hand", "Hand", "Hand", ToolGesture::View, "crosshair", "", {}},
    {ToolId::Transform, "transform", "", "Transform", ToolGesture::Warp, "default", "", {}},
}};

const ToolInfo& toolInfo(ToolId id);
inline std::string_view toolName(ToolId id) { return toolInfo(id).name; }
inline std::string_view toolLabel(ToolId id) { return toolInfo(id).label; }
inline ToolGesture toolGesture(ToolId id) { return toolInfo(id).gesture; }
inline const ToolTraits& toolTraits(ToolId id) { return toolInfo(id).traits; }
std::optional<ToolId> toolNamed(std::string_view name);

// Pen and eraser, the tools that draw with a tool brush.
inline bool isBrushTool(ToolId id) { return toolGesture(id) == ToolGesture::Stroke; }
// The selection tools: rectangle, lasso and wand.
inline bool isSelectTool(ToolId id) {
  return toolGesture(id) == ToolGesture::Select || toolGesture(id) == ToolGesture::Wand;
}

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
