#pragma once
// The sprite sheet dialog's rules: its choices as plain values, the options they make for
// the sheet renderer, and the summary recomputed from the renderer's own layout on
// every change.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/formats/export/sprite_sheet.h"
#include "editor/state/window_text.h"

namespace dad {

struct SheetForm {
  std::optional<std::string> tagId;  // none: all frames
  bool merge = false;
  std::string layout = "rows";  // rows | hstrip | vstrip
  std::string wrap = "auto";    // auto | columns | maxWidth
  std::string columnsText = "4";
  std::string widthText = "2048";
  int spacing = 0;
  int scale = 1;
  std::string json = "hash";  // hash | array | none
};

// A digits field's number: at least 1, and 1 when empty.
int sheetFieldValue(std::string_view text);

// The renderer's options for the form (no image file name, no version).
SpriteSheetOptions sheetFormOptions(const Document& doc, const SheetForm& form);

struct SheetSummary {
  SpriteSheetLayout layout;
  bool empty = true;        // no cells: nothing to export
  bool sharesCells = false; // shared duplicates left fewer cells than frames
  bool offerNone = true;    // "None" is among the JSON choices
  std::string listType = "hash";
  bool writeJson = true;
};
SheetSummary summarizeSheet(const Document& doc, const SheetForm& form);

// The summary's lines: the size line or "No frames to export", then the note on shared
// cells when it applies.
std::vector<std::string> sheetSummaryLines(const SheetSummary& summary, const WindowText& text);

}  // namespace dad
