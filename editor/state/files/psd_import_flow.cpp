/*
 * Takes a PSD from bytes to an open tab in three steps. preparePsdImport reads its info and tries
 * an import, importPsdRequest imports again with the dialog's choices, and openImportedPsd opens
 * the result or turns its error into a notice. The request carries the bytes and colour count
 * between the steps.
 */
#include "editor/state/files/psd_import_flow.h"

#include <memory>
#include <utility>

#include "editor/core/model/editor.h"

namespace dad {

PsdImportRequest preparePsdImport(std::vector<std::uint8_t> bytes, std::string name) {
  PsdImportRequest request{std::move(bytes), std::move(name), std::nullopt, std::nullopt};
  request.info = psdInfo(request.bytes);
  if (request.info) {
    // The trial runs with default options, and only its colour count is kept; the document is
    // thrown away and other errors wait for the real import.
    const ImportResult trial = importPsd(request.bytes);
    if (!trial.ok && trial.error == "tooManyColors") request.colorCount = trial.colorCount;
  }
  return request;
}

PsdImportFailure psdImportFailure(const ImportResult& result) {
  if (result.error == "tooManyColors") return {{}, {}, result.colorCount};
  if (result.error == "noComposite") return {"notice.psdNoComposite", {}, std::nullopt};
  if (result.error == "unsupportedFormat") return {"notice.psdUnsupported", {result.detail}, std::nullopt};
  return {"notice.fileLoadFailed", {}, std::nullopt};
}

ImportResult importPsdRequest(const PsdImportRequest& request, const std::string& mode, bool fold,
                              std::string compositeName) {
  PsdImportOptions options;
  // A mode other than "composite" leaves the options' default in place.
  if (mode == "composite") options.mode = "composite";
  options.foldExclusive = fold;
  options.compositeName = std::move(compositeName);
  if (request.colorCount) options.quantize = 255;
  return importPsd(request.bytes, options);
}

tl::expected<ImportReport, PsdImportFailure> openImportedPsd(TabList& tabs, const PsdImportRequest& request,
                                                             ImportResult result) {
  // Both tests are needed because the document is dereferenced below.
  if (!result.ok || !result.doc) return tl::unexpected(psdImportFailure(result));
  const std::string id = openTab(tabs, std::make_shared<Editor>(std::move(*result.doc)), std::nullopt);
  renameTab(tabs, id, request.name);
  return std::move(result.report);
}

}  // namespace dad
