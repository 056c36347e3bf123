/*
 * Checks the model behind the tool rail: the ordered entries, the texts on its buttons, and how a
 * group's strip reacts to the pointer. railEntries returns variants, each either a single RailTool
 * or a RailGroup with members, so the tests unpack one or the other before looking at tools. Some
 * tests pick entries by index, which relies on the order pinned by the first test; moving a rail
 * tool means updating those indices as well.
 */
#include "editor/state/tools/tool_rail_rules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/formats/keymap/resolved_keymap.h"

namespace dad {
namespace {

// Every rail tool in order, groups flattened, with "|" where a group starts or ends.
std::vector<std::string> railOrder(bool iso) {
  std::vector<std::string> out;
  for (const auto& entry : railEntries(iso)) {
    if (const auto* tool = std::get_if<RailTool>(&entry)) {
      out.emplace_back(toolName(tool->id));
      continue;
    }
    const auto& group = std::get<RailGroup>(entry);
    // A group is written as its title key plus "[", then its members, then "]". A tool moved into
    // or out of a group therefore changes the list even when the flat order stays the same.
    out.emplace_back(std::string(group.titleKey) + "[");
    for (const auto& member : group.tools) out.emplace_back(toolName(member.id));
    out.emplace_back("]");
  }
  return out;
}

TEST(ToolRailModel, ShowsEveryRailToolInOrderWithIsoSolidOnlyInIsoMode) {
  const std::vector<std::string> plain{
      "pen", "eraser", "tool.fillsTitle[", "fill", "gradient", "lasso-fill", "]", "eyedropper",
      "tool.shapesTitle[", "line", "polyline", "rect", "rect-fill", "ellipse", "ellipse-fill", "]",
      "text", "select-rect", "select-lasso", "select-wand", "slice", "move", "puppet", "mesh",
      "zoom", "hand"};
  EXPECT_EQ(railOrder(false), plain);
  auto iso = plain;
  // Position 16 counts the group markers too. It is just after the "]" that closes the shapes
  // group, so isoShape lands between that group and text.
  iso.insert(iso.begin() + 16, "isoShape");
  EXPECT_EQ(railOrder(true), iso);
}

TEST(ToolRailModel, NamesFollowTheKeymapDisplay) {
  // The empty object carries no overrides, so the shortcuts expected below are the default ones.
  const auto keymap = resolvedKeymap(nlohmann::ordered_json::object(), KeyPlatform::Other);
  const auto entries = railEntries(true);
  // Index 2 follows pen and eraser; a whole group takes up one entry.
  const auto& fills = std::get<RailGroup>(entries[2]);
  std::vector<MemberText> members;
  for (const auto& member : fills.tools)
    members.push_back({std::string(toolLabel(member.id)), keymap.display(member.command)});
  // The text before the dash names the shown member and its shortcut; after it every member is
  // listed with its own, even when all share F.
  EXPECT_EQ(groupButtonName("Fill", members[0], members), "Fill: Fill (F) — Fill F / Gradient F / Lasso Fill F");
  // Here the shown member is not the first one, and its shortcut has a modifier.
  EXPECT_EQ(groupButtonName("Shapes", {"Filled Ellipse", "Shift+U"}, std::vector<MemberText>{{"Line", "L"}, {"Filled Ellipse", "Shift+U"}}),
            "Shapes: Filled Ellipse (Shift+U) — Line L / Filled Ellipse Shift+U");

  // Iso mode puts isoShape at index 5, after pen, eraser, fills, eyedropper and shapes. The assert
  // stops the test if the order shifts, before another tool's shortcut is compared.
  const auto& iso = std::get<RailTool>(entries[5]);
  ASSERT_EQ(iso.id, ToolId::IsoShape);
  EXPECT_EQ(keymap.display(iso.command), "S");
  EXPECT_EQ(railButtonName("Text", keymap.display("tool.text"),
                           "click: type in place / Enter or next click: stamp / Esc: cancel"),
            "Text (T) — click: type in place / Enter or next click: stamp / Esc: cancel");
  // An empty shortcut drops the parentheses and an empty hint drops the dash, leaving the bare
  // name.
  EXPECT_EQ(railButtonName("Puppet", "", ""), "Puppet");
  EXPECT_EQ(railTipText("Move", "drag"), "Move — drag");
  EXPECT_EQ(labelWithShortcut("Pen", "B"), "Pen (B)");
}

TEST(ToolRailModel, HintsAndSolidIconsSitOnTheirTools) {
  std::vector<std::string> hinted, solid;
  for (const auto& entry : railEntries(true)) {
    // A single tool is wrapped in a list of one so that the checks below treat it like a group's
    // members.
    std::vector<RailTool> tools;
    if (const auto* tool = std::get_if<RailTool>(&entry)) {
      tools.push_back(*tool);
    } else {
      const auto& group = std::get<RailGroup>(entry);
      tools.assign(group.tools.begin(), group.tools.end());
    }
    for (const auto& tool : tools) {
      // An empty hintKey means the tool has no hint. Tools may share a key, as select-rect and
      // select-lasso do, so the tool name is recorded with it.
      if (!tool.hintKey.empty()) hinted.push_back(std::string(toolName(tool.id)) + "=" + std::string(tool.hintKey));
      if (tool.solid) solid.emplace_back(toolName(tool.id));
    }
  }
  EXPECT_EQ(hinted, (std::vector<std::string>{
                        "isoShape=tool.isoShapeHint", "text=tool.textHint", "select-rect=tool.selectHint",
                        "select-lasso=tool.selectHint", "select-wand=tool.selectWandHint",
                        "slice=tool.sliceHint", "move=tool.moveHint", "zoom=tool.zoomHint",
                        "hand=tool.handHint"}));
  EXPECT_EQ(solid, (std::vector<std::string>{"lasso-fill", "rect-fill", "ellipse-fill"}));
}

TEST(ToolRailModel, GroupRemembersTheLastMemberUsed) {
  const auto entries = railEntries(false);
  const auto fills = std::get<RailGroup>(entries[2]).tools;
  ToolId shown = fills[0].id;
  // The function returns the member to show rather than storing it, so the caller has to assign
  // the result back for the group to remember it.
  shown = shownMember(fills, shown, ToolId::Gradient);
  EXPECT_EQ(shown, ToolId::Gradient);
  shown = shownMember(fills, shown, ToolId::Pen);  // a tool outside the group keeps it
  EXPECT_EQ(shown, ToolId::Gradient);
  EXPECT_TRUE(groupHolds(fills, ToolId::LassoFill));
  EXPECT_FALSE(groupHolds(fills, ToolId::Pen));
}

TEST(ToolRailModel, StripReleaseDependsOnWherePointerWent) {
  struct Case {
    const char* name;
    // Each step is the member under the pointer, or nullopt when it is over none.
    std::vector<std::optional<ToolId>> moves;
    std::optional<ToolId> releaseOver;
    StripRelease expected;
  };
  // The last two cases both end over no member. They differ only in the past: one crossed Line
  // first and closes, the other never touched a member and stays open. The release must therefore
  // depend on more than the final position.
  const std::vector<Case> cases{
      {"plain click keeps the strip open", {}, std::nullopt, StripRelease::KeepOpen},
      {"drag onto a member selects it", {ToolId::Line, ToolId::EllipseFill}, ToolId::EllipseFill, StripRelease::Select},
      {"drag over the strip and off closes", {ToolId::Line, std::nullopt}, std::nullopt, StripRelease::Close},
      {"moving off the button alone keeps it open", {std::nullopt, std::nullopt}, std::nullopt, StripRelease::KeepOpen},
  };
  for (const auto& c : cases) {
    StripPointer pointer;
    for (auto over : c.moves) stripPointerMoved(pointer, over);
    // hot follows the latest move, including back to nullopt. A plain click has no moves to
    // compare.
    if (!c.moves.empty()) EXPECT_EQ(pointer.hot, c.moves.back()) << c.name;
    EXPECT_EQ(stripPointerReleased(pointer, c.releaseOver), c.expected) << c.name;
    EXPECT_FALSE(pointer.reached) << c.name;  // the next press starts afresh
  }
}

TEST(ToolRailModel, GradientGlyphFillsItsFourColumns) {
  std::vector<std::string> rows;
  for (const auto& row : gradientGlyph()) {
    std::string text;
    for (bool on : row) text += on ? '#' : '.';
    rows.push_back(text);
  }
  // The eight cells form four columns, each two cells wide. From left to right they are lit in 7,
  // 5, 3 and 2 of the seven rows, which makes the fade.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "####....", "##..##..", "####..##", "######..",
                      "##......", "######..", "####..##"}));
}

}  // namespace
}  // namespace dad
