#pragma once
// What the frame does for the exports of its menus and dialogs: the variant, GIF,
// sequence, sprite sheet, recipe, autotile and slice exports and the autotile template. Every
// export starts from the active tab's document with its active variant applied; its
// files (export_jobs) are made and written off the editor's thread, and the outcome
// comes back as a notice, a failed write naming its file and reason.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/state/files/export_writes.h"
#include "editor/state/files/files_state_view.h"
#include "editor/formats/export/sprite_sheet.h"
#include "editor/state/files/autotile_dialog_rules.h"
#include "editor/state/window_text.h"

class QWidget;

namespace dad {

struct FileIo;

struct ExportCommands {
  FilesStateView state;
  FileIo& io;
  QWidget* window;
  WindowText text;
  std::function<void(const std::string& text, bool error)> notice;
  ErrorTranslation translateAutotileError;
  WriteProgress progress;
  // The active tab: its id, its title without extension ("untitled" for none), its file.
  std::function<std::string()> tabId;
  std::function<std::string()> baseName;
  std::function<std::optional<std::string>()> filePath;
  // Opens a new untitled tab with the editor's document.
  std::function<void(std::unique_ptr<Editor> editor)> openTab;
  // The recipe each tab last ran, while the program runs.
  std::map<std::string, ExportRecipe> lastRecipes;
  // The slice prompt's scale, kept from one prompt to the next.
  int sliceScale = 1;
};

// The active frame, flattened, through a save dialog.
void exportPngFile(ExportCommands& c);
// The frame-order and parts notices, then the file.
void exportAseFile(ExportCommands& c);
void exportVariants(ExportCommands& c);
// With colour cycling, the prompt that asks whether to bake it first.
void startGifExport(ExportCommands& c);
void openSequenceExport(ExportCommands& c);
// `clipId`: the sheet of that part, named after it.
void openSpriteSheetExport(ExportCommands& c, const std::optional<std::string>& clipId = std::nullopt);
void openRecipeExport(ExportCommands& c);
// The tab's last recipe, else the document's first; notice.recipeNone without either.
void repeatExport(ExportCommands& c);
bool ranRecipe(const ExportCommands& c);
void openAutotileExport(ExportCommands& c);
void openAutotileTemplate(ExportCommands& c);
// The slice export prompt; its Choose Folder writes every marked slice at its scale.
void openSliceExport(ExportCommands& c);
// One slice, marked or not, at the prompt's scale through a save dialog.
void exportOneSlice(ExportCommands& c, const std::string& sliceId);

// The flows behind the dialogs, for the dialogs and for tests.
void runRecipe(ExportCommands& c, const ExportRecipe& recipe, bool save);
void deleteRecipe(ExportCommands& c, const std::string& name);
void exportSpriteSheet(ExportCommands& c, std::shared_ptr<const Document> doc, SpriteSheetOptions options,
                       bool writeJson, const std::string& suggestName);
void exportAutotile(ExportCommands& c, std::shared_ptr<const Document> doc, AutotileOptions options,
                    const std::string& dest);
void exportSlices(ExportCommands& c, int scale);

}  // namespace dad
