// The frame's exports: the menu entries of the dialogs and flows of export_commands, the
// status line's progress while one runs, and the tab's last recipe for the menus.
#include <memory>

#include "editor/state/editing_state.h"
#include "editor/state/files/path_names.h"
#include "editor/ui/app_window.h"
#include "editor/ui/export_commands.h"

namespace dad {

// Fills one ExportCommands with callbacks into the frame, then binds the menu entries to it. The
// callbacks look up the active tab when they run, so an export started after a tab switch takes
// its id, name and path from the new tab.
void AppWindow::buildExports() {
  const WindowText current = [this](std::string_view key, const std::vector<std::string>& args) { return text(key, args); };
  // Only the start of a write raises the notice; the call with busy false does nothing here.
  WriteProgress progress{args_.scheduler, [this](bool busy) {
                           if (busy) showNotice(text("timelapse.exporting"));
                         }};
  exports_ = std::make_unique<ExportCommands>(ExportCommands{
      *editing_, *io_, this, current,
      [this](const std::string& message, bool error) {
        showNotice(message, error ? NoticeKind::Error : NoticeKind::Info);
      },
      [this](std::string_view message) {
        return lang_.translateAutotileError ? lang_.translateAutotileError(message) : std::string(message);
      },
      std::move(progress), [this] { return activeTab(*tabs_).id; },
      [this] {
        // A tab with a file is named after the file, so hero.png gives "hero"; one without uses
        // its title, and an empty result becomes "untitled".
        const Tab& tab = activeTab(*tabs_);
        const std::string title = tab.filePath ? withoutExtension(baseName(*tab.filePath)) : tab.title;
        return title.empty() ? std::string("untitled") : title;
      },
      [this] { return activeTab(*tabs_).filePath; },
      [this](std::unique_ptr<Editor> editor) { openTab(*tabs_, std::move(editor), std::nullopt); },
      {}});
  // The actions below keep this reference, so exports_ has to be filled first and its object must
  // stay in place for as long as they can fire.
  ExportCommands& c = *exports_;
  exportAction("onExportPng", [&c] { exportPngFile(c); });
  exportAction("onExportAse", [&c] { exportAseFile(c); });
  exportAction("onExportGif", [&c] { startGifExport(c); });
  exportAction("onExportVariants", [&c] { exportVariants(c); });
  exportAction("onExportSequence", [&c] { openSequenceExport(c); });
  exportAction("onExportSpriteSheet", [&c] { openSpriteSheetExport(c); });
  exportAction("onExportRecipe", [&c] { openRecipeExport(c); });
  exportAction("onRepeatExport", [&c] { repeatExport(c); });
  exportAction("onExportAutotile", [&c] { openAutotileExport(c); });
  actions_.set("onNewAutotileTemplate", [&c] { openAutotileTemplate(c); });
  hooks_.ranRecipe = [&c] { return ranRecipe(c); };
}

void AppWindow::partSheet(const std::string& clipId) { openSpriteSheetExport(*exports_, clipId); }

// An unknown layer id, or a layer without a placement, opens nothing.
void AppWindow::placedPartSheet(const std::string& layerId) {
  const LayerP layer = findLayer(editing_->editor().doc(), layerId);
  if (layer && layer->placement) partSheet(layer->placement->clipId);
}

}  // namespace dad
