/*
 * Checks the rules behind the layer panel and its menu, which take a flat list of LayerViews with
 * some ids and return plain values, so no editor is needed. Most cases share one small tree and go
 * from it to the rows shown, from clicks to a selection, from a pointer or key to a LayerDrop, and
 * from a selection to menu entries. Expected drop positions count places within the target parent,
 * not in the flat list.
 */
#include "editor/state/layers/layer_panel_rules.h"

#include <gtest/gtest.h>

#include "editor/state/layers/layer_menu.h"

using namespace dad;

namespace {

LayerView layer(std::string id, std::optional<std::string> parent = std::nullopt, bool group = false) {
  LayerView v;
  v.id = id;
  v.name = id;
  v.parentId = std::move(parent);
  if (group) v.kind = "group";
  return v;
}

// Bottom to top: bg, then group g holding a (bottom) and b, with group h inside g
// holding c; top-level fg on top.
std::vector<LayerView> tree() {
  // Tests change entries by position (1 is a, 2 is b, 4 is h, 5 is g, 6 is fg), so this order must
  // stay. Children come before their group, which puts the group's row above them once the panel
  // lists from the top.
  return {layer("bg"), layer("a", "g"), layer("b", "g"), layer("c", "h"), layer("h", "g", true),
          layer("g", std::nullopt, true), layer("fg")};
}

std::vector<std::string> ids(const std::vector<LayerPanelRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.id);
  return out;
}

// Row indices run against the list: fg 0, g 1, h 2, c 3, b 4, a 5, bg 6. Locking g makes its own
// row Locked, while c, two levels down, is ByGroup and gets a different title.
TEST(LayerPanelRows, TreeTopFirstWithDepthsLocksAndCollapsedChildrenLeftOut) {
  auto layers = tree();
  layers[5].locked = true;  // g
  LayerOrderRule rule{2, {"b"}};
  auto rows = layerPanelRows(layers, "a", {"a", "c"}, std::string("fg"), rule);
  EXPECT_EQ(ids(rows), (std::vector<std::string>{"fg", "g", "h", "c", "b", "a", "bg"}));
  EXPECT_EQ(rows[3].depth, 2);
  EXPECT_EQ(rowIndent(rows[3].depth), 32);
  EXPECT_TRUE(rows[0].solo);
  EXPECT_EQ(rows[1].lock, RowLock::Locked);
  EXPECT_EQ(rows[3].lock, RowLock::ByGroup);  // through two levels
  EXPECT_EQ(rows[6].lock, RowLock::Open);
  EXPECT_TRUE(rows[5].active);
  EXPECT_TRUE(rows[3].selected);
  EXPECT_TRUE(rows[4].moved);
  EXPECT_FALSE(rows[5].moved);
  EXPECT_STREQ(visibilityTitleKey(rows[0]), "timeline.soloBadge");
  EXPECT_STREQ(lockTitleKey(rows[3]), "timeline.layerLockedInherited");
  EXPECT_STREQ(lockTitleKey(rows[1]), "timeline.layerUnlock");
  EXPECT_STREQ(lockTitleKey(rows[6]), "timeline.layerLock");

  layers[4].collapsed = true;  // h
  EXPECT_EQ(ids(layerPanelRows(layers, "a", {}, std::nullopt, std::nullopt)),
            (std::vector<std::string>{"fg", "g", "h", "b", "a", "bg"}));
}

// The modifiers are {shift, ctrl}. A shift range needs the clicked row to be a sibling of the
// active one, and it leaves the active layer as it is. With another parent, or on the active row
// itself, shift acts like a plain click. Ctrl toggles the clicked row, and activate is true even
// when that takes the row out.
TEST(LayerPanelClicks, ShiftCtrlAndPlainClicks) {
  auto layers = tree();
  auto rows = layerPanelRows(layers, "a", {}, std::nullopt, std::nullopt);
  struct Case {
    const char* name;
    std::string active, clicked;
    std::vector<std::string> selected;
    ClickModifiers mods;
    std::vector<std::string> want;
    bool activate;
  } cases[] = {
      // Siblings under g, in row order: h (and its rows stay out: other parent), b, a.
      {"shift range among siblings", "a", "h", {"a"}, {true, false}, {"h", "b", "a"}, false},
      {"shift into another group", "a", "fg", {"a"}, {true, false}, {"fg"}, true},
      {"shift on the active row", "a", "a", {"a"}, {true, false}, {"a"}, true},
      {"ctrl adds", "a", "b", {"a"}, {false, true}, {"a", "b"}, true},
      {"ctrl removes", "a", "b", {"a", "b"}, {false, true}, {"a"}, true},
      {"plain", "a", "bg", {"a", "b"}, {}, {"bg"}, true},
  };
  for (const Case& c : cases) {
    auto got = clickSelection(layers, rows, c.selected, c.active, c.clicked, c.mods);
    EXPECT_EQ(got.selected, c.want) << c.name;
    EXPECT_EQ(got.activate, c.activate) << c.name;
  }
}

// A group row has a middle zone for dropping into it. A plain row splits in half, and 0.5 itself
// counts as Below.
TEST(LayerPanelDrops, ZonesFollowThePointersHeight) {
  EXPECT_EQ(dropZoneAt(true, 0.2), DropZone::Above);
  EXPECT_EQ(dropZoneAt(true, 0.5), DropZone::Into);
  EXPECT_EQ(dropZoneAt(true, 0.8), DropZone::Below);
  EXPECT_EQ(dropZoneAt(false, 0.49), DropZone::Above);
  EXPECT_EQ(dropZoneAt(false, 0.5), DropZone::Below);
}

// A LayerDrop holds the layer, its index in the new parent, that parent and the layers moving
// together. The index leaves out the moving layers: the top level is bg, g, fg, so bg above fg is
// 2, after g and fg. With h, c and fg selected, only bg and g are counted, so above bg is 1.
TEST(LayerPanelDrops, WhatADropMeans) {
  const auto layers = tree();
  using Z = DropZone;
  const std::optional<std::string> top;
  struct Case {
    const char* name;
    std::vector<std::string> selected;
    std::string dragged, target;
    Z zone;
    std::optional<LayerDrop> want;
  } cases[] = {
      {"above a top-level layer", {}, "bg", "fg", Z::Above, LayerDrop{"bg", 2, top, {}}},
      {"below a top-level layer", {}, "bg", "fg", Z::Below, LayerDrop{"bg", 1, top, {}}},
      {"into a group goes on top of its children", {}, "fg", "g", Z::Into, LayerDrop{"fg", 3, "g", {}}},
      {"into the group it is in: the end, not counting itself", {}, "a", "g", Z::Into, LayerDrop{"a", 2, "g", {}}},
      {"out of a group beside a top-level layer", {}, "c", "bg", Z::Above, LayerDrop{"c", 1, top, {}}},
      {"a group into itself", {}, "g", "g", Z::Into, std::nullopt},
      {"a group into its descendant", {}, "g", "h", Z::Into, std::nullopt},
      {"a group beside its own child", {}, "g", "a", Z::Above, std::nullopt},
      {"into a plain layer", {}, "bg", "fg", Z::Into, std::nullopt},
      {"onto a layer of the moving set", {"bg", "fg"}, "bg", "fg", Z::Above, std::nullopt},
      {"a selection moves together", {"bg", "fg"}, "fg", "a", Z::Above, LayerDrop{"fg", 1, "g", {"bg", "fg"}}},
      // c's group h is selected with c: c does not move on its own, h carries it.
      {"the anchor is the highest selected ancestor", {"h", "c", "fg"}, "c", "bg", Z::Above,
       LayerDrop{"h", 1, top, {"h", "fg"}}},
      {"a selection without the dragged layer", {"bg", "fg"}, "b", "bg", Z::Below, LayerDrop{"b", 0, top, {}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolveLayerDrop(layers, c.selected, c.dragged, c.target, c.zone, false), c.want) << c.name;

  // A copy leaves the layer in place, so the place counts it.
  EXPECT_EQ(resolveLayerDrop(layers, {}, "bg", "fg", Z::Above, false, true), (LayerDrop{"bg", 3, top, {}}));
  EXPECT_EQ(resolveLayerDrop(layers, {}, "a", "g", Z::Into, false, true), (LayerDrop{"a", 3, "g", {}}));
  // With reorder only, a copy gets the same place as a move: fg stands at 2 in bg, g, fg, so the
  // result is 2 and not 3.
  EXPECT_EQ(resolveLayerDrop(layers, {}, "bg", "fg", Z::Above, true, true), (LayerDrop{"bg", 2, top, {}}));
}

// The dragged layer takes the place of the row it is dropped on, so all three zones give 2 for bg
// on fg.
TEST(LayerPanelDrops, ReorderOnlyIgnoresZonesAndParents) {
  const auto layers = tree();
  const std::optional<std::string> top;
  for (DropZone zone : {DropZone::Above, DropZone::Below, DropZone::Into})
    EXPECT_EQ(resolveLayerDrop(layers, {}, "bg", "fg", zone, true), (LayerDrop{"bg", 2, top, {}}));
  EXPECT_EQ(resolveLayerDrop(layers, {}, "a", "fg", DropZone::Above, true), std::nullopt);  // another parent
  // Of a selection only the anchor's siblings move.
  EXPECT_EQ(resolveLayerDrop(layers, {"bg", "a", "fg"}, "bg", "g", DropZone::Above, true),
            (LayerDrop{"bg", 1, top, {"bg", "fg"}}));
}

// The flags after the id are up and reorder only. Indices leave out the moving layer: a going up
// past b is 1 among b and h. Leaving h, c lands after a, b and h, so 3. Leaving g downward, a
// lands between bg and g, so 1.
TEST(LayerPanelKeys, StepsPastSiblingsAndOutOfGroups) {
  const auto layers = tree();
  const std::optional<std::string> top;
  EXPECT_EQ(stepLayerDrop(layers, {}, "a", true, false), (LayerDrop{"a", 1, "g", {}}));
  EXPECT_EQ(stepLayerDrop(layers, {}, "b", false, false), (LayerDrop{"b", 0, "g", {}}));
  // At the top of h, up leaves h above it; at the bottom of g, down leaves g below it.
  EXPECT_EQ(stepLayerDrop(layers, {}, "c", true, false), (LayerDrop{"c", 3, "g", {}}));
  EXPECT_EQ(stepLayerDrop(layers, {}, "a", false, false), (LayerDrop{"a", 1, top, {}}));
  EXPECT_EQ(stepLayerDrop(layers, {}, "fg", true, false), std::nullopt);
  EXPECT_EQ(stepLayerDrop(layers, {}, "c", true, true), std::nullopt);  // reorder never leaves a group
  EXPECT_EQ(stepLayerDrop(layers, {}, "bg", true, true), (LayerDrop{"bg", 1, top, {}}));
}

// ---- the menu ----------------------------------------------------------------------

std::string keyText(std::string_view key, const std::vector<std::string>& args) {
  // Joins the key and its arguments with colons, so a label such as timeline.mergeLayers:2 shows
  // which text was asked for and with what count.
  std::string out(key);
  for (const auto& a : args) out += ":" + a;
  return out;
}

std::optional<LayerMenuEntry> entryFor(const std::vector<LayerMenuEntry>& menu, const std::string& label) {
  for (const auto& e : menu)
    if (e.label == label) return e;
  return std::nullopt;
}

std::vector<LayerMenuEntry> menuFor(const std::vector<LayerView>& layers, std::vector<std::string> selected,
                                    const std::string& row, bool parts = false) {
  LayerMenuInput in{layers, std::move(selected), row, std::nullopt, 0, parts, false, "M", "A", "C"};
  return layerMenu(in, keyText);
}

// The ids come bottom to top whatever the selection order, so {b, a} gives {a, b}. Merging down
// pairs the row with the sibling below it. The lowest layer, a, has none, so its entry stays in
// the menu but is disabled and has no ids.
TEST(LayerMenu, MergeGroupAndCopyEntriesFollowTheSelection) {
  auto layers = tree();
  struct Case {
    const char* name;
    std::vector<std::string> selected;
    std::string row, mergeLabel;
    std::vector<std::string> mergeIds;
    bool mergeDisabled;
  } cases[] = {
      {"merge down", {"b"}, "b", "timeline.mergeDown", {"a", "b"}, false},
      {"the bottom of its group", {"a"}, "a", "timeline.mergeDown", {}, true},
      {"a group flattens", {"g"}, "g", "timeline.mergeGroup", {"g"}, false},
      {"a selection of siblings", {"b", "a"}, "b", "timeline.mergeLayers:2", {"a", "b"}, false},
      {"a selection across parents falls back", {"b", "fg"}, "b", "timeline.mergeDown", {"a", "b"}, false},
  };
  for (const Case& c : cases) {
    auto menu = menuFor(layers, c.selected, c.row);
    const LayerMenuEntry* merge = nullptr;
    // Searched by action because the label differs between the cases.
    for (const auto& e : menu)
      if (e.action == LayerMenuAction::Merge) merge = &e;
    ASSERT_TRUE(merge) << c.name;
    EXPECT_EQ(merge->label, c.mergeLabel) << c.name;
    EXPECT_EQ(merge->ids, c.mergeIds) << c.name;
    EXPECT_EQ(merge->disabled, c.mergeDisabled) << c.name;
    EXPECT_EQ(merge->kbd, "M");
  }
  // Across parents nothing is groupable.
  EXPECT_TRUE(entryFor(menuFor(layers, {"b", "fg"}, "b"), "timeline.groupLayers")->disabled);
  EXPECT_EQ(entryFor(menuFor(layers, {"b", "a"}, "b"), "timeline.copyLayers:2")->ids,
            (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(entryFor(menuFor(layers, {"b"}, "b"), "timeline.copyLayer"));
  EXPECT_TRUE(entryFor(menuFor(layers, {"g"}, "g"), "timeline.ungroup"));
  EXPECT_TRUE(entryFor(menuFor(layers, {"g"}, "g"), "timeline.collapseGroup"));
  EXPECT_FALSE(entryFor(menuFor(layers, {"g"}, "g"), "timeline.groupLayers"));
}

TEST(LayerMenu, FlagsLocksClipLabelsAndDelete) {
  auto layers = tree();
  layers[5].locked = true;  // g
  layers[1].canClip = false;  // a: nothing below it
  layers[2].canClip = true;   // b
  layers[6].label = "#3E63DD";
  // The lock comes from g, so a shows as locked but can't be unlocked from its own entry.
  auto locked = entryFor(menuFor(layers, {"a"}, "a"), "timeline.layerLocked");
  EXPECT_TRUE(locked->disabled);
  EXPECT_EQ(locked->checked, true);
  EXPECT_FALSE(entryFor(menuFor(layers, {"a"}, "a"), "timeline.layerClipped"));
  EXPECT_TRUE(entryFor(menuFor(layers, {"b"}, "b"), "timeline.layerClipped"));
  // A layer that can't clip still gets the entry once it is clipped, shown as checked.
  layers[1].clipped = true;
  EXPECT_EQ(entryFor(menuFor(layers, {"a"}, "a"), "timeline.layerClipped")->checked, true);
  EXPECT_FALSE(entryFor(menuFor(layers, {"g"}, "g"), "timeline.layerAlphaLocked"));

  auto labels = menuFor(layers, {"fg"}, "fg");
  // The label in use carries no colour, while the others carry the colour they would set.
  EXPECT_EQ(entryFor(labels, "timeline.labelBlue")->checked, true);
  EXPECT_EQ(entryFor(labels, "timeline.labelBlue")->labelColor, std::nullopt);  // clicking clears
  EXPECT_EQ(entryFor(labels, "timeline.labelRed")->labelColor, "#E5484D");
  EXPECT_EQ(entryFor(labels, "timeline.labelNone")->labelColor, std::nullopt);
  EXPECT_TRUE(entryFor(labels, "timeline.deleteLayer")->danger);
  EXPECT_FALSE(entryFor(labels, "timeline.deleteLayer")->disabled);
  EXPECT_TRUE(entryFor(menuFor({layer("only")}, {"only"}, "only"), "timeline.deleteLayer")->disabled);

  EXPECT_FALSE(entryFor(labels, "menu.makePart"));
  auto withParts = menuFor(layers, {"fg"}, "fg", true);
  EXPECT_EQ(entryFor(withParts, "menu.makePart")->ids, (std::vector<std::string>{"fg"}));
  EXPECT_FALSE(entryFor(withParts, "menu.enterPart"));  // not a placement
  // A row inside the selection opens the menu for the whole selection, one outside it for that row
  // alone.
  EXPECT_EQ(selectionForMenu({"a", "b"}, "b"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(selectionForMenu({"a", "b"}, "fg"), (std::vector<std::string>{"fg"}));
}

}  // namespace
