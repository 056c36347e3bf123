/*
 * Turns the rows of the canvas and stage context menus into plain strings and compares them with
 * the expected texts, so a failure shows which row, mark or separator differs. Each test fills a
 * CanvasMenuContext, passes it to the menu builder with actions and labels, and reads the result
 * through describe(). Which menu opens, the order of its rows, and the wiring of actions and
 * translations are checked apart from each other. The label set passed in decides whether shortcut
 * hints show up in the strings.
 */
#include "editor/state/canvas/canvas_context_menu_rules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dad {
namespace {

// Each row as its label (with [hint], (off), (on)/(unchecked) marks); separators as "-".
std::vector<std::string> describe(const std::vector<ContextMenuItem>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) {
    // A separator has to be handled before the label is read, because it stands for itself as "-"
    // and takes no marks.
    if (r.kind == ContextMenuItem::Kind::Separator) {
      out.push_back("-");
      continue;
    }
    std::string s = r.label;
    if (!r.kbd.empty()) s += " [" + r.kbd + "]";
    if (r.disabled) s += " (off)";
    // An unset value adds nothing, while a set false adds "(unchecked)". This keeps a plain row
    // distinct from a toggle that is off.
    if (r.checked) s += *r.checked ? " (on)" : " (unchecked)";
    out.push_back(s);
  }
  return out;
}

// The null first member leaves the labels in English. The second returns the command name in angle
// brackets, so the expected rows show which command each hint was looked up for.
MenuLabels englishWithHints() {
  return {nullptr, [](std::string_view command) { return "<" + std::string(command) + ">"; }};
}

TEST(CanvasMenus, WhichMenuOpens) {
  struct Case {
    const char* name;
    CanvasMenuContext ctx;
    std::vector<std::string> rows;  // empty: no menu; else the first rows
  };
  CanvasMenuContext base;
  base.currentTool = "rect";
  // Works on a copy of base, so a case changes only what it names and nothing leaks into the next
  // one.
  auto with = [&](auto change) {
    CanvasMenuContext c = base;
    change(c);
    return c;
  };
  const std::vector<Case> cases{
      {"a gesture just cancelled", with([](auto& c) { c.gestureJustCancelled = true; }), {}},
      {"transform tools", with([](auto& c) { c.currentTool = "mesh"; }), {}},
      {"pen that draws with the right button",
       with([](auto& c) {
         c.currentTool = "pen";
         c.penRightClick = "eyedropper";
       }),
       {}},
      {"pen with shift opens the menu",
       with([](auto& c) {
         c.currentTool = "pen";
         c.penRightClick = "eyedropper";
         c.shift = true;
       }),
       {"Paste [<edit.paste>] (off)"}},
      {"floating move over the selection: only commit and cancel",
       with([](auto& c) {
         c.floatingKind = "move";
         c.cellInSelection = true;
       }),
       {"Commit move", "Cancel"}},
      {"a paste", with([](auto& c) { c.floatingKind = ""; }), {"Commit paste", "Cancel"}},
      {"floating pixels open the menu even for the pen",
       with([](auto& c) {
         c.currentTool = "pen";
         c.penRightClick = "eyedropper";
         c.floatingKind = "copy";
       }),
       {"Commit copy", "Cancel"}},
      {"inside the selection", with([](auto& c) { c.cellInSelection = true; }), {"Copy [<edit.copy>]"}},
  };
  for (const auto& c : cases) {
    const auto rows = describe(canvasContextMenu(c.ctx, {}, englishWithHints()));
    // An empty expectation means the menu must have no rows at all. Without this branch the prefix
    // comparison below would pass for whatever came back.
    if (c.rows.empty()) {
      EXPECT_TRUE(rows.empty()) << c.name;
      continue;
    }
    // Guards the iterator arithmetic below, which would run past the end if fewer rows came back
    // than expected. A failure here leaves the test, so later cases don't run.
    ASSERT_GE(rows.size(), c.rows.size()) << c.name;
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + static_cast<long>(c.rows.size())), c.rows)
        << c.name;
    // The comparison above looks only at the first rows, so this count is what proves that nothing
    // follows commit and cancel.
    if (c.ctx.floatingKind) EXPECT_EQ(rows.size(), 2u) << c.name;
  }
}

TEST(CanvasMenus, SelectionAndCanvasRowsInOrder) {
  CanvasMenuContext ctx;
  ctx.currentTool = "select-rect";
  ctx.cellInSelection = true;
  ctx.canPaste = true;
  EXPECT_EQ(describe(canvasContextMenu(ctx, {}, englishWithHints())),
            (std::vector<std::string>{"Copy [<edit.copy>]", "Cut [<edit.cut>]",
                                      "New Layer via Copy [<edit.layerViaCopy>]",
                                      "New Layer via Cut [<edit.layerViaCut>]",
                                      "Fill with Foreground Color [<edit.fillSelection>]", "Delete", "-",
                                      "Trim Layer to Selection", "Crop to Selection", "-",
                                      "Create slice from selection", "New Brush from Selection [<edit.newBrush>]",
                                      "-", "Paste [<edit.paste>]", "Paste Image [<edit.pasteImage>] (off)", "-",
                                      "Invert Selection [<edit.invertSelection>]", "Deselect"}));
  // The same context goes on being changed: canPaste stays true, so Paste is still enabled below
  // while Paste Image is off.
  ctx.cellInSelection = false;
  ctx.showOnion = true;
  ctx.underlayMenu = UnderlayMenuState{false};
  EXPECT_EQ(describe(canvasContextMenu(ctx, {}, {})),
            (std::vector<std::string>{"Paste", "Paste Image (off)", "-", "Canvas Size\u2026",
                                      "Resize Canvas by Drag", "-", "Trim to Content", "Center Content", "-",
                                      "Pixel Grid (on)", "Onion Skin (on)", "-", "Show underlay (unchecked)",
                                      "Position underlay\u2026", "Return underlay to a window",
                                      "Remove underlay"}));
  // The onion skin and underlay settings are still in ctx, yet the expected stage menu stops after
  // Center Content.
  EXPECT_EQ(describe(stageContextMenu(false, ctx, {}, {})),
            (std::vector<std::string>{"Paste", "Paste Image (off)", "-", "Canvas Size\u2026",
                                      "Resize Canvas by Drag", "-", "Trim to Content", "Center Content"}));
  EXPECT_TRUE(stageContextMenu(true, ctx, {}, {}).empty());
}

TEST(CanvasMenus, RowsCarryTheirActionsAndTranslatedLabels) {
  int deselected = 0;
  CanvasMenuActions actions;
  actions.onClearSelection = [&] { ++deselected; };
  CanvasMenuContext ctx;
  ctx.cellInSelection = true;
  const MenuLabels ja{[](std::string_view key) -> std::optional<std::string> {
                        if (key == "canvas.deselect") return std::string("選択解除");
                        return std::nullopt;
                      },
                      nullptr};
  const auto rows = canvasContextMenu(ctx, actions, ja);
  // Stops the test if the last row isn't Deselect, since the next step calls that row's action.
  ASSERT_EQ(rows.back().label, "選択解除");
  rows.back().onSelect();
  EXPECT_EQ(deselected, 1);
  EXPECT_EQ(rows.front().label, "Copy");  // a missing key falls back to English
}

}  // namespace
}  // namespace dad
