/*
 * Works out what the autotile dialogs show and produce from the form's values. The form is first
 * turned into renderer options, and the layout computed from them decides everything else in the
 * summary: whether a tab may open, the effective output, the preview scale and the text. The
 * template functions stand apart and derive all sizes from the tile size alone.
 */
#include "editor/state/files/autotile_dialog_rules.h"

#include <algorithm>

#include "editor/formats/export/tileset_files.h"

namespace dad {

AutotileOptions autotileFormOptions(const Document& doc, const AutotileForm& form,
                                    const std::optional<std::string>& frameId) {
  AutotileOptions options;
  options.source.kind = form.source;
  // A chosen id is passed on even if no slice has it; an empty one stays empty when the document
  // has no slices.
  if (form.source == "slice")
    options.source.sliceId = !form.sliceId.empty() || doc.slices.empty() ? form.sliceId : doc.slices.front().id;
  options.spacing = form.spacing;
  options.scale = form.scale;
  options.frameId = frameId;
  return options;
}

int autotilePreviewScale(int sheetWidth) {
  // Keeps a layout without a width from dividing by zero.
  if (sheetWidth <= 0) return 1;
  // Integer division: width 100 gives 3, width 64 gives 5 and is cut to 4, width 500 gives 0 and
  // is raised to 1.
  return std::max(1, std::min(4, kAutotilePreviewWidth / sheetWidth));
}

AutotileSummary summarizeAutotile(const Document& doc, const AutotileForm& form,
                                  const std::optional<std::string>& frameId, const WindowText& text,
                                  const ErrorTranslation& translate) {
  AutotileSummary s;
  s.layout = autotileLayout(doc, autotileFormOptions(doc, form, frameId));
  s.valid = !s.layout.error;
  // An invalid layout does not rule the tab out, so an error leaves the user's choice standing. A
  // side of 200 still fits, 201 does not.
  s.tabAllowed = !s.valid || (s.layout.width <= kAutotileTabMaxSide && s.layout.height <= kAutotileTabMaxSide);
  // The form keeps "tab", so the choice returns once the sheet fits again.
  s.dest = form.dest == "tab" && !s.tabAllowed ? "file" : form.dest;
  s.previewScale = autotilePreviewScale(s.layout.width);
  if (s.valid) {
    s.line = text("dialog.autotile.result", {std::to_string(s.layout.tile), std::to_string(s.layout.columns),
                                             std::to_string(s.layout.rows), std::to_string(s.layout.width),
                                             std::to_string(s.layout.height)});
    // Tiled lists the sheet's empty last cell as a tile too.
    if (s.dest == "tiled") s.line += text("dialog.autotile.tiledCount", {std::to_string(kTiledTilesetTiles)});
  } else {
    // Without a translation function the renderer's message is shown as it is.
    s.line = translate ? translate(*s.layout.error) : *s.layout.error;
  }
  // Follows the effective output, so a tab turned into a file gets the export label.
  s.confirmKey = s.dest == "tab" ? "dialog.autotile.open" : "dialog.spriteSheet.export";
  return s;
}

std::string autotileTemplateLine(int tile, const WindowText& text) {
  return text("dialog.autotileTemplate.result", {std::to_string(2 * tile), std::to_string(3 * tile), std::to_string(tile)});
}

Document autotileTemplateDocument(int tile) {
  // Two tiles by three: tile 16 gives a 32 x 48 document, matching the numbers in
  // autotileTemplateLine.
  Document doc = createDocument(2 * tile, 3 * tile);
  doc.meta.baseSize = tile;
  Slice slice;
  slice.id = "slice-1";
  slice.name = "autotile";
  slice.w = 2 * tile;
  slice.h = 3 * tile;
  slice.exported = false;
  doc.slices.push_back(slice);
  return doc;
}

}  // namespace dad
