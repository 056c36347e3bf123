// The tool options the frame carries out itself: the text tool's one draft, shared by the
// options bar and the canvas's text box, and the brush library's PNG import and export.

#include <algorithm>

#include "editor/canvas/main_canvas.h"
#include "editor/state/action_feedback.h"
#include "editor/state/files/export_files.h"
#include "editor/state/files/pending_import.h"
#include "editor/state/tools/custom_brush_import.h"
#include "editor/ui/app_window.h"
#include "editor/ui/tool_options_bar.h"

namespace dad {

// Keeps a single text draft behind both the options bar and the canvas's text box, and moves
// custom brushes in and out as PNG. An edit from either side copies the draft, changes one field
// and passes through setTextDraft, which renews the preview, tells the canvas and schedules a
// refresh.
void AppWindow::wireToolOptions() {
  // Builds a handler from a small edit function. Both lambdas are generic, so the same wrapper
  // serves string and integer fields.
  auto change = [this](auto edit) {
    return [this, edit](auto value) {
      TextStamp draft = textDraft_;
      edit(draft, value);
      setTextDraft(std::move(draft));
    };
  };
  ToolBarHandlers& bar = optionsBar_->handlers;
  bar.onTextDraftChange = change([](TextStamp& d, const std::string& text) { d.text = text; });
  bar.onTextFontChange = change([](TextStamp& d, const std::string& font) { d.font = font; });
  // Out-of-range input is pulled to the nearest bound: a scale of 12 is stored as 8, and 0 as 1.
  bar.onTextScaleChange = change([](TextStamp& d, int v) { d.scale = std::clamp(v, 1, 8); });
  bar.onTextSpacingChange = change([](TextStamp& d, int v) { d.letterSpacing = std::clamp(v, -4, 16); });
  bar.onTextLineHeightChange = change([](TextStamp& d, int v) { d.lineHeight = std::clamp(v, 1, 64); });
  stage_->textDraft = [this] { return textDraft_; };
  // The pointer refers to the member itself, so callers should fetch it anew after a draft change
  // instead of keeping it.
  stage_->textPreview = [this]() -> const TextPreview* { return textPreview_ ? &*textPreview_ : nullptr; };
  // Copies the bar's handler, which must already be assigned.
  stage_->onTextDraftChange = bar.onTextDraftChange;
  stage_->onStampRefused = [this](std::string_view error) { showOpError(error); };
  bar.onImportBrushPng = [this] { importBrushPng(); };
  bar.onExportBrushPng = [this](const std::string& id) { exportBrushPng(id); };
}

void AppWindow::setTextDraft(TextStamp draft) {
  textDraft_ = std::move(draft);
  // The preview is computed before the canvas is notified, so a canvas that reads it back gets the
  // one matching the new draft.
  textPreview_ = textPreviewOf(textDraft_);
  stage_->textDraftChanged();
  scheduleRefresh();
}

void AppWindow::importBrushPng() {
  openBrushPng(
      *io_,
      [this](std::optional<PickedImage> picked) {
        // No picked image means there is nothing to import, and no notice is shown.
        if (!picked) return;
        const BrushImport result = editing_->importCustomBrush(picked->name, picked->width, picked->height, picked->rgba);
        showFeedback(brushImageFeedback(result));
        scheduleRefresh();
      },
      [this](const std::string&, const std::string&) { showNotice(text("notice.fileLoadFailed"), NoticeKind::Error); });
}

void AppWindow::exportBrushPng(const std::string& brushId) {
  const auto& brushes = editing_->toolOptions().customBrushes;
  const auto brush = std::find_if(brushes.begin(), brushes.end(), [&](const CustomBrush& b) { return b.id == brushId; });
  if (brush == brushes.end()) return;
  // Qualified because the member of the same name would otherwise be found first.
  dad::exportBrushPng(*io_, brush->name, brushRgba(*brush), brush->w, brush->h);
}

}  // namespace dad
