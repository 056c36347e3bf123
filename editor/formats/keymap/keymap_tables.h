#pragma once
// The 74 keyboard commands, their default chords, the presets, the commands a held key
// switches to for a moment, and the groups the shortcuts page shows them in.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/values/ordered_map.h"

namespace dad {

// A command's chords: the first is the primary chord shown in menus, the others act the same.
using ChordList = std::vector<std::string>;
// Command id to chords, in the keymap's own order.
using Keymap = OrderedMap<ChordList>;

enum class KeymapPreset { Quv, Aseprite };

// The command ids in the keymap's order (conflicts name the first other command in it).
const std::vector<std::string>& keymapCommands();
const Keymap& defaultKeymap();
Keymap keymapPreset(KeymapPreset preset);
// Command id to the string key of its label.
const OrderedMap<std::string>& keymapCommandLabels();

// Tool commands whose key may be held for a temporary switch.
inline constexpr std::array<std::string_view, 14> springToolCommands{
    "tool.pen",        "tool.eraser",    "tool.fill",  "tool.eyedropper", "tool.selectRect",
    "tool.selectLasso", "tool.selectWand", "tool.slice", "tool.line",       "tool.shapeRect",
    "tool.shapeEllipse", "tool.move",      "tool.zoom",  "tool.hand"};
bool isSpringToolCommand(std::string_view command);

// Zoom 1, 2, 4, 8, 16 and 32.
inline constexpr std::array<std::string_view, 6> zoomLevelCommands{
    "view.zoomLevel1", "view.zoomLevel2", "view.zoomLevel3",
    "view.zoomLevel4", "view.zoomLevel5", "view.zoomLevel6"};

struct KeymapGroup {
  std::string_view labelKey;
  std::vector<std::string_view> commands;  // in the page's order
};

// The shortcuts page's groups. Four commands belong to none: they are overridable
// through the settings file only.
const std::vector<KeymapGroup>& keymapGroups();

// The settings extra that holds a command's override.
std::string keymapExtraKey(std::string_view command);

}  // namespace dad
