#pragma once
// The rows of the palette panel's right-click menus, as keys with their arguments and
// the action each row runs, so that which rows show, and when, is known without a
// window.

#include <optional>
#include <string>
#include <vector>

namespace dad {

enum class SwatchAction {
  None,  // captions and separators
  SetCurrent,
  SelectPixels,
  Highlight,
  EditColor,
  Replace,
  BackToBase,
  Name,
  Unplace,
  GenerateInBetweens,
  Copy,
  Paste,
  SortHue,
  SortSaturation,
  SortLightness,
  SortAlpha,
  SortReverse,
  DeleteSelected,
  Delete,
  PlaceCurrent,
};

struct SwatchMenuRow {
  enum class Kind { Entry, Separator, Caption };
  Kind kind = Kind::Entry;
  std::string key;
  std::vector<std::string> args;
  SwatchAction action = SwatchAction::None;
  std::optional<bool> checked;
  bool danger = false;
  bool disabled = false;
  friend bool operator==(const SwatchMenuRow&, const SwatchMenuRow&) = default;
};

struct SwatchMenuInput {
  int index = 0;
  std::string color;      // the swatch's colour text
  std::string slotColor;  // the active slot's colour text
  bool variantActive = false;
  bool overridden = false;  // the active variant changes this index
  std::string baseColor;    // the base colour of the index
  bool placed = false;
  bool selected = false;  // the swatch is in the multi-selection
  int selectionSize = 0;
  int placedSelected = 0;  // selected colours with a grid position
  int clipboardCount = 0;
  bool highlightOn = false;
};

std::vector<SwatchMenuRow> swatchMenuRows(const SwatchMenuInput& in);

// The empty cell's menu; empty when neither row applies.
std::vector<SwatchMenuRow> emptyCellMenuRows(std::optional<std::string> currentColor, int clipboardCount);

}  // namespace dad
