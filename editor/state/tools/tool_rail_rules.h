#pragma once
// What the tool rail shows: its tools top to bottom with the fly-out groups, the
// buttons at its foot, and the texts its buttons are named by. Labels and hints are
// string-table keys; shortcut texts come from the keymap. The text functions only put
// the looked-up texts together.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "editor/state/tools/tool_ids.h"

namespace dad {

// The display text of a keymap command's first chord, "" when it has none.
using ShortcutText = std::function<std::string(std::string_view command)>;

struct RailTool {
  ToolId id;
  std::string_view labelKey;
  std::string_view icon;     // icon-set name; "" for the gradient, a drawn glyph
  std::string_view command;  // the keymap command whose shortcut is shown
  std::string_view hintKey;  // "" without a hint
  bool solid = false;        // icon drawn filled
};

struct RailGroup {
  std::string_view titleKey;
  std::string_view ariaKey;
  std::span<const RailTool> tools;  // the first is shown at start
};

using RailEntry = std::variant<RailTool, RailGroup>;

// Top to bottom; the iso-solid button is there only while the isometric mode is on.
std::vector<RailEntry> railEntries(bool showIsoShape);

// The tool's button on the rail, also inside a group; none for a tool it lacks.
std::optional<RailTool> railToolOf(ToolId tool);

// Below the divider: the two toggles, then, past a flexible space, Help, which opens the
// same Help menu as the menu bar.
enum class RailFootId { PixelGrid, OnionSkin, Help };
struct RailFootItem {
  RailFootId id;
  std::string_view labelKey;
  std::string_view icon;
};
const std::array<RailFootItem, 3>& railFoot();

// "Pen (B)", or the label alone without a shortcut.
std::string labelWithShortcut(std::string_view label, std::string_view kbd);
// The tip of a single button: the label, then " — " and the hint when there is one.
std::string railTipText(std::string_view label, std::string_view hint);
// The accessible name of a single button: "Text (T) — click: type in place / ...".
std::string railButtonName(std::string_view label, std::string_view kbd, std::string_view hint);

struct MemberText {
  std::string label;
  std::string kbd;
};
// "Fill: Fill (F) — Fill F / Gradient F / Lasso Fill F".
std::string groupButtonName(std::string_view title, const MemberText& shown,
                            std::span<const MemberText> members);

bool groupHolds(std::span<const RailTool> tools, ToolId tool);
// The member a group button shows once the current tool is `current`: the group
// remembers the last member used.
ToolId shownMember(std::span<const RailTool> tools, ToolId shown, ToolId current);

// The press on a group button captures the pointer until the release.
struct StripPointer {
  bool reached = false;  // the pointer went over a strip button
  std::optional<ToolId> hot;
};
enum class StripRelease { Select, Close, KeepOpen };
void stripPointerMoved(StripPointer& pointer, std::optional<ToolId> over);
// Over a member: select it and close. Elsewhere: close once the strip was reached,
// else keep the strip open, so a plain click opens it for a second click.
StripRelease stripPointerReleased(StripPointer& pointer, std::optional<ToolId> over);

// The gradient icon, 8 x 7 pixels: rows top to bottom, true where filled.
using GradientGlyph = std::array<std::array<bool, 8>, 7>;
GradientGlyph gradientGlyph();

}  // namespace dad
