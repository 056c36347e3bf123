/*
 * Holds the tool rail's buttons as constant tables and puts them together into one ordered list of
 * single tools and groups. Looking up a tool's button walks that same list, so the rail and the
 * lookup cannot disagree. Other functions join looked-up texts into tips and accessible names,
 * pick the member a group shows, and decide what a release over the fly-out strip does. The
 * strip's pointer state belongs to the caller, who passes it to the move function during a press
 * and to the release function at its end.
 */
#include "editor/state/tools/tool_rail_rules.h"

#include <initializer_list>

namespace dad {
namespace {

constexpr RailTool pen{ToolId::Pen, "tool.pen", "pencil", "tool.pen", ""};
constexpr RailTool eraser{ToolId::Eraser, "tool.eraser", "eraser", "tool.eraser", ""};
// The three share one command and so show the same shortcut. The gradient's icon name is empty
// because gradientGlyph draws it.
constexpr std::array<RailTool, 3> fills{{
    {ToolId::Fill, "tool.fill", "paint-bucket", "tool.fill", ""},
    {ToolId::Gradient, "tool.gradient", "", "tool.fill", ""},
    {ToolId::LassoFill, "tool.lassoFill", "lasso", "tool.fill", "", true},
}};
constexpr RailTool eyedropper{ToolId::Eyedropper, "tool.eyedropper", "pipette", "tool.eyedropper", ""};
// Outline and filled variants share icon and command; the solid flag alone sets their pictures
// apart.
constexpr std::array<RailTool, 6> shapes{{
    {ToolId::Line, "tool.line", "slash", "tool.line", ""},
    {ToolId::Polyline, "tool.polyline", "spline", "tool.line", ""},
    {ToolId::Rect, "tool.rect", "square", "tool.shapeRect", ""},
    {ToolId::RectFill, "tool.rectFill", "square", "tool.shapeRect", "", true},
    {ToolId::Ellipse, "tool.ellipse", "circle", "tool.shapeEllipse", ""},
    {ToolId::EllipseFill, "tool.ellipseFill", "circle", "tool.shapeEllipse", "", true},
}};
constexpr RailTool isoShape{ToolId::IsoShape, "tool.isoShape", "box", "tool.isoShape", "tool.isoShapeHint"};
// Kept apart from the tools above so that the optional iso button can go in between.
constexpr std::array<RailTool, 10> afterShapes{{
    {ToolId::Text, "tool.text", "type", "tool.text", "tool.textHint"},
    {ToolId::SelectRect, "tool.selectRect", "square-dashed", "tool.selectRect", "tool.selectHint"},
    {ToolId::SelectLasso, "tool.selectLasso", "lasso-select", "tool.selectLasso", "tool.selectHint"},
    {ToolId::SelectWand, "tool.selectWand", "wand-sparkles", "tool.selectWand", "tool.selectWandHint"},
    {ToolId::Slice, "tool.slice", "slice", "tool.slice", "tool.sliceHint"},
    {ToolId::Move, "tool.move", "move", "tool.move", "tool.moveHint"},
    {ToolId::Puppet, "tool.puppet", "person-standing", "tool.puppet", ""},
    {ToolId::Mesh, "tool.mesh", "waypoints", "tool.mesh", ""},
    {ToolId::Zoom, "tool.zoom", "zoom-in", "tool.zoom", "tool.zoomHint"},
    {ToolId::Hand, "tool.hand", "hand", "tool.hand", "tool.handHint"},
}};

constexpr std::array<RailFootItem, 3> foot{{
    {RailFootId::PixelGrid, "menu.view.pixelGrid", "grid-3x3"},
    {RailFootId::OnionSkin, "menu.view.onionSkin", "layers"},
    {RailFootId::Help, "tool.help", "circle-question-mark"},
}};

// The parts are views, so a temporary string passed in has to live until the call ends, as one
// written inside the call does.
void append(std::string& out, std::initializer_list<std::string_view> parts) {
  for (auto part : parts) out += part;
}

}  // namespace

// The list is built anew on each call, but a group's span points at the constant arrays above, so
// entries stay valid after the list is gone.
std::vector<RailEntry> railEntries(bool showIsoShape) {
  std::vector<RailEntry> entries{pen, eraser, RailGroup{"tool.fillsTitle", "tool.fillsAria", fills},
                                 eyedropper, RailGroup{"tool.shapesTitle", "tool.shapesAria", shapes}};
  if (showIsoShape) entries.emplace_back(isoShape);
  entries.insert(entries.end(), afterShapes.begin(), afterShapes.end());
  return entries;
}

std::optional<RailTool> railToolOf(ToolId tool) {
  // Asks for the iso button regardless of the mode, so its label and icon are found even while the
  // rail hides it.
  for (const RailEntry& entry : railEntries(true)) {
    if (const auto* single = std::get_if<RailTool>(&entry)) {
      // Returned as a copy, since the list it sits in ends with this function.
      if (single->id == tool) return *single;
      continue;
    }
    for (const RailTool& member : std::get<RailGroup>(entry).tools)
      if (member.id == tool) return member;
  }
  return std::nullopt;
}

const std::array<RailFootItem, 3>& railFoot() { return foot; }

std::string labelWithShortcut(std::string_view label, std::string_view kbd) {
  std::string out(label);
  if (!kbd.empty()) append(out, {" (", kbd, ")"});
  return out;
}

std::string railTipText(std::string_view label, std::string_view hint) {
  std::string out(label);
  if (!hint.empty()) append(out, {" — ", hint});
  return out;
}

// The shortcut goes in before the hint; with both empty the name is the bare label.
std::string railButtonName(std::string_view label, std::string_view kbd, std::string_view hint) {
  return railTipText(labelWithShortcut(label, kbd), hint);
}

// The shown member's shortcut stands in parentheses, while those in the list follow their labels
// bare. A member without a shortcut adds its label alone.
std::string groupButtonName(std::string_view title, const MemberText& shown,
                            std::span<const MemberText> members) {
  std::string out(title);
  append(out, {": ", labelWithShortcut(shown.label, shown.kbd), " — "});
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i > 0) out += " / ";
    out += members[i].label;
    if (!members[i].kbd.empty()) append(out, {" ", members[i].kbd});
  }
  return out;
}

bool groupHolds(std::span<const RailTool> tools, ToolId tool) {
  for (const auto& member : tools)
    if (member.id == tool) return true;
  return false;
}

// A tool outside the group leaves the button as it was: with Gradient shown, switching to Pen
// keeps Gradient, and switching to Lasso Fill shows that.
ToolId shownMember(std::span<const RailTool> tools, ToolId shown, ToolId current) {
  return groupHolds(tools, current) ? current : shown;
}

// Leaving the strip clears hot but not reached, which lasts until the release; that is how a drag
// onto the strip and off again differs from a plain click.
void stripPointerMoved(StripPointer& pointer, std::optional<ToolId> over) {
  pointer.hot = over;
  if (over) pointer.reached = true;
}

StripRelease stripPointerReleased(StripPointer& pointer, std::optional<ToolId> over) {
  // Read before the reset below, which would wipe it. The reset runs for every outcome, so the
  // next press starts with nothing reached.
  const bool reached = pointer.reached;
  pointer = {};
  // The member under the release decides, not the hot one kept from the last move.
  if (over) return StripRelease::Select;
  return reached ? StripRelease::Close : StripRelease::KeepOpen;
}

GradientGlyph gradientGlyph() {
  // Four columns of cells two pixels wide, left to right, and the rows each fills.
  const std::array<std::vector<int>, 4> columns{{
      {0, 1, 2, 3, 4, 5, 6},
      {0, 2, 3, 5, 6},
      {1, 3, 5},
      {2, 6},
  }};
  // Starts all false, so only the listed cells need setting. Column 3 with rows 2 and 6 fills
  // pixels 6 and 7 of those rows; the list indices must stay within the 8 x 7 glyph, as the
  // accesses are unchecked.
  GradientGlyph glyph{};
  for (std::size_t column = 0; column < columns.size(); ++column)
    for (int row : columns[column]) {
      glyph[static_cast<std::size_t>(row)][column * 2] = true;
      glyph[static_cast<std::size_t>(row)][column * 2 + 1] = true;
    }
  return glyph;
}

}  // namespace dad
