#pragma once
// A PSD file on its way in: what its import dialog shows (size, layers, frames and
// whether it has more colours than a palette takes), then the import with the
// dialog's choices as a new tab.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/values/result.h"
#include "editor/formats/import/import_result.h"
#include "editor/formats/psd/psd_import.h"
#include "editor/state/window/tab_list.h"

namespace dad {

struct PsdImportRequest {
  std::vector<std::uint8_t> bytes;
  std::string name;  // the file's base name
  std::optional<PsdInfo> info;
  std::optional<int> colorCount;  // set when the colours do not fit a palette
};

// These two touch nothing of the window, so they may run off the interface thread.
PsdImportRequest preparePsdImport(std::vector<std::uint8_t> bytes, std::string name);
// mode `layers` or `composite`; the colours are reduced to 255 when they do not fit.
ImportResult importPsdRequest(const PsdImportRequest& request, const std::string& mode, bool fold);
// Opens the imported document as a new tab named after the file; answers the import
// report, or the importer's error ("parseFailed" and the others) when nothing was opened.
Result<ImportReport> openImportedPsd(TabList& tabs, const PsdImportRequest& request, ImportResult result);
// Both steps at once.
Result<ImportReport> runPsdImport(TabList& tabs, const PsdImportRequest& request, const std::string& mode, bool fold);

}  // namespace dad
