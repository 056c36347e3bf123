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
#include "editor/state/files/tab_list.h"

namespace dad {

struct PsdImportRequest {
  std::vector<std::uint8_t> bytes;
  std::string name;  // the file's base name
  std::optional<PsdInfo> info;
  std::optional<int> colorCount;  // set when the colours do not fit a palette
};

// These two touch nothing of the window, so they may run off the interface thread.
PsdImportRequest preparePsdImport(std::vector<std::uint8_t> bytes, std::string name);
// What a failed import shows: a notice, or the dialog again with the colour count when
// the chosen mode brought more colours than a palette takes.
struct PsdImportFailure {
  std::string noticeKey;
  std::vector<std::string> args;
  std::optional<int> colorCount;
};
PsdImportFailure psdImportFailure(const ImportResult& result);

// mode `layers` or `composite`; the colours are reduced to 255 when they do not fit.
// Builds the document a confirmed import asks for; a slow step, safe off the interface thread.
ImportResult importPsdRequest(const PsdImportRequest& request, const std::string& mode, bool fold,
                              std::string compositeName);
// Opens the imported document as a new tab named after the file; answers the import
// report, or what to show when nothing was opened.
tl::expected<ImportReport, PsdImportFailure> openImportedPsd(TabList& tabs, const PsdImportRequest& request,
                                                             ImportResult result);

}  // namespace dad
