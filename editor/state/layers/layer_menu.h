#pragma once
// The layer panel's right-click menu as data: which entries a row offers, their
// labels, checks and enabled states, and what each asks the panel to do.

#include <optional>
#include <string>
#include <vector>

#include "editor/state/window_text.h"
#include "editor/state/render_snapshot.h"

namespace dad {

struct LabelColor {
  const char* key;      // red, orange, ...
  const char* nameKey;  // its string key
  const char* hex;      // the value stored on the layer
};
// The seven label colours, in their order.
const std::vector<LabelColor>& labelColors();

enum class LayerMenuAction {
  None,  // separators and captions
  Properties,
  Rename,
  Duplicate,
  Copy,
  Paste,
  Ungroup,
  ToggleCollapsed,
  Group,
  EnterPart,
  FitPart,
  DetachPart,
  BakePart,
  PartSpriteSheet,
  PartExportQuv,
  MakePart,
  PlacePart,
  Merge,
  NewLayer,
  NewGroup,
  ToggleVisible,
  ToggleSolo,
  ToggleLocked,
  ToggleAlphaLock,
  ToggleClipped,
  SetLabel,
  Delete,
};

struct LayerMenuEntry {
  enum class Kind { Entry, Separator, Caption };
  Kind kind = Kind::Entry;
  LayerMenuAction action = LayerMenuAction::None;
  std::string label;
  std::string kbd;
  std::optional<bool> checked;
  bool disabled = false;
  bool danger = false;
  std::vector<std::string> ids;           // the layers it acts on
  std::optional<std::string> labelColor;  // SetLabel: the label to set, nothing clears
};

struct LayerMenuInput {
  const std::vector<LayerView>& layers;
  std::vector<std::string> selected;  // after the right-click took the row in
  std::string rowId;
  std::optional<std::string> soloId;
  int clipboardLayers = 0;  // layers the in-app clipboard holds
  bool partHandlers = false;
  bool hasParts = false;
  // Shortcut texts of the keymap commands layer.merge, layer.alphaLock, layer.clip.
  std::string mergeKbd, alphaLockKbd, clipKbd;
};

std::vector<LayerMenuEntry> layerMenu(const LayerMenuInput& in, const WindowText& text);

// A placement row's own entries (enter, match timing, detach, bake, the two exports);
// none for other rows. The layer menu and the timeline's cel menu both offer them.
std::vector<LayerMenuEntry> placementMenuEntries(const LayerView& row, const WindowText& text);

// The selection after a right-click on the row: the row alone unless already selected.
std::vector<std::string> selectionForMenu(const std::vector<std::string>& selected, const std::string& rowId);

}  // namespace dad
