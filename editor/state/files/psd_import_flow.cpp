#include "editor/state/files/psd_import_flow.h"

#include <memory>
#include <utility>

#include "editor/core/model/editor.h"

namespace dad {

PsdImportRequest preparePsdImport(std::vector<std::uint8_t> bytes, std::string name) {
  PsdImportRequest request{std::move(bytes), std::move(name), std::nullopt, std::nullopt};
  request.info = psdInfo(request.bytes);
  if (request.info) {
    const ImportResult trial = importPsd(request.bytes);
    if (!trial.ok && trial.error == "tooManyColors") request.colorCount = trial.colorCount;
  }
  return request;
}

ImportResult importPsdRequest(const PsdImportRequest& request, const std::string& mode, bool fold) {
  PsdImportOptions options;
  if (mode == "composite") options.mode = "composite";
  options.foldExclusive = fold;
  if (request.colorCount) options.quantize = 255;
  return importPsd(request.bytes, options);
}

Result<ImportReport> runPsdImport(TabList& tabs, const PsdImportRequest& request, const std::string& mode, bool fold) {
  return openImportedPsd(tabs, request, importPsdRequest(request, mode, fold));
}

Result<ImportReport> openImportedPsd(TabList& tabs, const PsdImportRequest& request, ImportResult result) {
  if (!result.ok || !result.doc) return fail(result.error.empty() ? std::string("parseFailed") : result.error);
  const std::string id = openTab(tabs, std::make_shared<Editor>(std::move(*result.doc)), std::nullopt);
  renameTab(tabs, id, request.name);
  return std::move(result.report);
}

}  // namespace dad
