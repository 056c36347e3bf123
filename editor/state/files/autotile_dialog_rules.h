#pragma once
// The autotile dialogs' rules: the expansion's choices and what they give (the layout
// from the sheet renderer's own, which outputs are open, the summary, the preview's
// scale), and the template's document size and text.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/formats/export/autotile_sheet.h"
#include "editor/state/window_text.h"

namespace dad {

// A sheet larger than this on either side only exports; it does not open as a tab.
inline constexpr int kAutotileTabMaxSide = 200;
// The preview's width budget in the dialog, in pixels.
inline constexpr int kAutotilePreviewWidth = 372;

struct AutotileForm {
  std::string source = "document";  // document | slice
  std::string sliceId;              // the chosen slice; the first when empty
  int spacing = 0;
  int scale = 1;
  std::string dest = "file";  // file | godot | tiled | tab
};

// The renderer's options for the form at the frame.
AutotileOptions autotileFormOptions(const Document& doc, const AutotileForm& form,
                                    const std::optional<std::string>& frameId);

struct AutotileSummary {
  AutotileLayout layout;
  bool valid = false;
  bool tabAllowed = true;
  std::string dest = "file";  // the output the confirm runs ("tab" counts as "file" when too big)
  int previewScale = 1;
  std::string line;           // the size line or the translated error
  std::string confirmKey;     // dialog.autotile.open or dialog.spriteSheet.export
};
using ErrorTranslation = std::function<std::string(std::string_view message)>;
AutotileSummary summarizeAutotile(const Document& doc, const AutotileForm& form,
                                  const std::optional<std::string>& frameId, const WindowText& text,
                                  const ErrorTranslation& translate);

// max(1, min(4, floor(372 / width))).
int autotilePreviewScale(int sheetWidth);

// The template's tile size: 4 to 66 in steps of 2.
inline constexpr int kTemplateTileMin = 4;
inline constexpr int kTemplateTileMax = 66;
inline constexpr int kTemplateTileStep = 2;
inline constexpr int kTemplateTileDefault = 16;
std::string autotileTemplateLine(int tile, const WindowText& text);
// A 2t x 3t document of base size t with one "autotile" slice over it, not exported.
Document autotileTemplateDocument(int tile);

}  // namespace dad
