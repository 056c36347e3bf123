/*
 * Turns the dialog's form into renderer options, lays the sheet out with them, and derives from
 * that layout what the dialog shows and which JSON choices it offers. summarizeSheet calls
 * sheetFormOptions, which reads the digit fields through sheetFieldValue, and sheetSummaryLines
 * puts the finished summary into words. Nothing is kept between calls.
 */
#include "editor/state/files/sprite_sheet_dialog_rules.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "editor/core/animation/frame_tags.h"

namespace dad {

int sheetFieldValue(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error == std::errc::invalid_argument) return 1;
  // Too many digits: the largest number there is, which the layout then clamps.
  if (error == std::errc::result_out_of_range) return std::numeric_limits<int>::max();
  (void)end;
  // Digits followed by something else keep their number, so "12px" gives 12, while "0" is raised
  // to 1.
  return std::max(1, value);
}

SpriteSheetOptions sheetFormOptions(const Document& doc, const SheetForm& form) {
  SpriteSheetOptions options;
  // An id that matches no tag leaves frameIds as it was built, the same as no tag.
  if (form.tagId)
    for (const FrameTagP& tag : doc.tags)
      if (tag->id == *form.tagId) options.frameIds = tagFrameIds(doc, *tag);
  options.layout = form.layout;
  options.wrap.kind = form.wrap;
  if (form.wrap == "columns") options.wrap.columns = sheetFieldValue(form.columnsText);
  if (form.wrap == "maxWidth") options.wrap.maxWidth = sheetFieldValue(form.widthText);
  options.spacing = form.spacing;
  options.scale = form.scale;
  options.mergeDuplicates = form.merge;
  return options;
}

SheetSummary summarizeSheet(const Document& doc, const SheetForm& form) {
  SheetSummary s;
  s.layout = sheetLayout(doc, sheetFormOptions(doc, form));
  s.empty = s.layout.cells == 0;
  // With merge on, 8 frames on 6 cells share: "None" is not offered, and writeJson stays true even
  // if the form still says "none".
  s.sharesCells = form.merge && s.layout.cells < s.layout.frames;
  s.offerNone = !s.sharesCells;
  s.listType = form.json == "array" ? "array" : "hash";
  s.writeJson = form.json != "none" || !s.offerNone;
  return s;
}

std::vector<std::string> sheetSummaryLines(const SheetSummary& s, const WindowText& text) {
  if (s.empty) return {text("dialog.spriteSheet.empty", {})};
  std::vector<std::string> lines{text("dialog.spriteSheet.result",
                                      {std::to_string(s.layout.columns), std::to_string(s.layout.rows),
                                       std::to_string(s.layout.width), std::to_string(s.layout.height),
                                       std::to_string(s.layout.frames)})};
  if (s.sharesCells) lines.push_back(text("dialog.spriteSheet.gridBrokenNote", {std::to_string(s.layout.cells)}));
  return lines;
}

}  // namespace dad
