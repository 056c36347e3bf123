#pragma once
// The user's file flows, where the file service meets the tab list: save and save as,
// open from the dialog, from a drop or from the command line, picture import and paste,
// recipe export, and the window's close guard. A new document is newTab, closing a
// tab requestCloseTab (tab_list.h).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/values/json.h"
#include "editor/core/values/result.h"
#include "editor/formats/export/export_plan.h"
#include "editor/formats/import/import_result.h"
#include "editor/state/files/export_files.h"
#include "editor/state/files/file_io.h"
#include "editor/state/files/tab_list.h"

namespace dad {

struct FileFlowContext {
  FileIo& io;
  TabList& tabs;
  // The notices the flows raise ("notice.fileLoadFailed", "notice.pasteNoImage",
  // "notice.importPaletteFull", "notice.saveNameUnwritable").
  std::function<void(std::string_view key)> notice;
  // Commits the active document's floating pixels before it is saved (optional).
  std::function<void()> commitFloating;
  // The tab's floating windows as the file's `floats` list; null or empty for none
  // (optional).
  std::function<Json(const std::string& tabId)> floatsOf;
  // Brings back the windows saved in a newly opened file (optional).
  std::function<void(const std::string& tabId, const Json& raw)> restoreFloats;
  // The PSD import dialog, with the file's bytes and base name.
  std::function<void(std::vector<std::uint8_t> bytes, const std::string& name)> openPsdImport;
  // An Aseprite file with more colours than a palette holds: the frame asks whether to
  // reduce them.
  std::function<void(std::vector<std::uint8_t> bytes, const std::string& path, int colorCount)>
      askAseColorReduction;
  // An import that changed or left out something says what (only with entries).
  std::function<void(const ImportReport& report)> showImportReport;
  // The layer import of the editing state: fails with "paletteFull".
  std::function<Result<>(std::span<const std::uint8_t> rgba, int width, int height,
                         const std::string& name, bool grow)>
      importAsLayer;
  // A reference window over the pending picture.
  std::function<void(const PendingImport& picture)> placeReference;
  // The window's close was held back for these unsaved tabs; the frame asks whether
  // to discard them and quit.
  std::function<void(const std::vector<std::string>& titles)> askDiscardAndQuit;
  // An error notice with its arguments ("notice.fileSaveFailed": the file, the reason).
  std::function<void(std::string_view key, const std::vector<std::string>& args)> errorNotice;
};

struct FileFlows {
  FileFlowContext ctx;
};

// The tab's document to its file (the dialog only for an untitled tab, or one whose file
// name holds a control character, after a notice that says why); marks the tab
// saved with the revision from before the save. Nothing for an unknown tab. Serves the
// tab list's saveTab too. A failed save leaves the tab unsaved, raises
// "notice.fileSaveFailed" and tells `failed` the reason.
void saveTabFile(FileFlows& flows, const std::string& tabId, PathAnswer done, SaveFailed failed = nullptr);
// The active tab, always through the dialog.
void saveActiveTabAs(FileFlows& flows, PathAnswer done);

// The open dialog: a document opens in a tab, a PSD goes to its import dialog, an
// Aseprite file is imported as a new untitled tab.
void openFromDialog(FileFlows& flows);
// An Aseprite file as a new untitled tab, its colours reduced to `quantize` when given
// (the frame's answer to the colour question).
void openAsepriteFile(FileFlows& flows, std::vector<std::uint8_t> bytes, const std::string& path,
                      std::optional<int> quantize = std::nullopt);
// Opens a document read from `path` (a tab with that path is activated); `raw` holds the
// file's other fields. False when there is no document.
bool openReadDocument(FileFlows& flows, std::optional<Document> doc, const Json& raw, const std::string& path);
// Dropped documents and those from the command line, one after another; each one
// that cannot be read raises a notice and the next is tried. Each one opened joins the
// file scope, so that it can be saved back.
void openDocumentPaths(FileFlows& flows, const std::vector<std::string>& paths);
// A dropped picture becomes the pending import.
void importDroppedImage(FileFlows& flows, const std::string& path);
// False (with a notice) when the clipboard holds no picture.
bool pasteImageFlow(FileFlows& flows);

enum class ImportDestination { Layer, Tab, Reference };
// The import dialog's answer for the pending picture: its size, where it goes and, for
// a layer, whether the canvas grows to take it.
void finishImport(FileFlows& flows, ImportDestination destination, int width, int height, bool grow);


// The window was asked to close: true when it may close now; with unsaved tabs the
// frame is asked instead and the answer is false.
bool windowCloseRequested(FileFlows& flows);

}  // namespace dad
