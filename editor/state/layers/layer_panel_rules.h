#pragma once
// What the layer panel shows and what its clicks, drags and keys mean, as plain
// functions of the snapshot's layer list (bottom to top, in the active frame's order).

#include <optional>
#include <string>
#include <vector>

#include "editor/state/render_snapshot.h"

namespace dad {

enum class RowLock { Open, Locked, ByGroup };

struct LayerPanelRow {
  std::string id;
  std::string name;
  int depth = 0;
  bool group = false;
  bool placement = false;
  bool collapsed = false;
  bool visible = true;
  bool solo = false;
  RowLock lock = RowLock::Open;
  bool active = false;
  bool selected = false;
  bool moved = false;  // away from its base-order position under an order rule
  std::optional<std::string> label;
  std::string clipName;  // placements only
  friend bool operator==(const LayerPanelRow&, const LayerPanelRow&) = default;
};

// Left padding of a row.
inline int rowIndent(int depth) { return 4 + 14 * depth; }

// Rows stand at fixed heights, one under the other.
inline constexpr int kLayerPanelRowHeight = 36;
// Rows built past each edge of the view, so that a short scroll shows rows at once.
inline constexpr int kLayerPanelRowOverscan = 8;

// The rows [first, last) the panel builds for a view `height` px high scrolled `top` px
// down a list of `count` rows: only those show, so a tree of thousands costs what a
// screenful does.
struct LayerRowSpan {
  int first = 0;
  int last = 0;
  bool contains(int index) const { return index >= first && index < last; }
  friend bool operator==(const LayerRowSpan&, const LayerRowSpan&) = default;
};
LayerRowSpan layerRowsInView(int top, int height, int count);
// The row at `y` px from the list's top, or -1 past either end.
int layerRowAt(int y, int count);

// The layers rearranged to the order (ids bottom to top), as the per-frame layer-order
// editor shows them; layers the order leaves out follow it, in their own order.
std::vector<LayerView> layersInOrder(const std::vector<LayerView>& layers, const std::vector<std::string>& order);

// The tree top-first, children of collapsed groups left out.
std::vector<LayerPanelRow> layerPanelRows(const std::vector<LayerView>& layers, const std::string& activeId,
                                          const std::vector<std::string>& selected,
                                          const std::optional<std::string>& soloId,
                                          const std::optional<LayerOrderRule>& rule);

// String keys of the row buttons' titles.
const char* visibilityTitleKey(const LayerPanelRow& row);
const char* lockTitleKey(const LayerPanelRow& row);
const char* groupToggleKey(bool collapsed);

// ---- selection -----------------------------------------------------------------------

struct ClickModifiers {
  bool shift = false;
  bool ctrl = false;  // Ctrl or Cmd
};
struct ClickSelection {
  std::vector<std::string> selected;
  bool activate = true;  // the clicked layer becomes active
};
ClickSelection clickSelection(const std::vector<LayerView>& layers, const std::vector<LayerPanelRow>& rows,
                              const std::vector<std::string>& selected, const std::string& activeId,
                              const std::string& clickedId, ClickModifiers mods);

// ---- dragging --------------------------------------------------------------------------

enum class DropZone { Above, Below, Into };
// r: the pointer's height in the row as a fraction of the row's height.
DropZone dropZoneAt(bool group, double r);

struct LayerDrop {
  std::string anchor;
  int index = 0;  // among the new parent's children, bottom to top
  std::optional<std::string> parentId;
  std::vector<std::string> ids;  // the whole moving set when it holds several layers
  friend bool operator==(const LayerDrop&, const LayerDrop&) = default;
};

// What a drop of `draggedId` on `targetId` does; nothing when it does nothing.
// reorderOnly: the frame-order editor is active (zones ignored, no change of parent).
// copy: the layers stay where they are, so the index counts them.
std::optional<LayerDrop> resolveLayerDrop(const std::vector<LayerView>& layers,
                                          const std::vector<std::string>& selected, const std::string& draggedId,
                                          const std::string& targetId, DropZone zone, bool reorderOnly,
                                          bool copy = false);

// The keyboard's equivalent of dragging a layer one row up or down: past its
// neighbouring sibling, or out of its group at the group's end.
std::optional<LayerDrop> stepLayerDrop(const std::vector<LayerView>& layers,
                                       const std::vector<std::string>& selected, const std::string& layerId,
                                       bool up, bool reorderOnly, bool copy = false);

// ---- the context menu's sets -----------------------------------------------------------

// The selection when the row is in it and it holds two or more layers, else the row
// alone, bottom to top; nothing unless all share one parent.
std::optional<std::vector<std::string>> groupableSet(const std::vector<LayerView>& layers,
                                                     const std::vector<std::string>& selected,
                                                     const std::string& rowId);
// The sibling directly below, if any.
std::optional<std::string> siblingBelow(const std::vector<LayerView>& layers, const std::string& layerId);

// Layers in the tab's count: those that are not groups.
int imageLayerCount(const std::vector<LayerView>& layers);

}  // namespace dad
