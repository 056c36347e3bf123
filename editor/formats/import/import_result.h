#pragma once
// What a document import answers: the new document with the report of what it changed
// or left out, or why there is no document. Shared by the image, PSD and Aseprite
// importers.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

// One change an import made; only the fields of its kind are set.
struct ImportReportItem {
  std::string kind;
  std::optional<std::string> what = std::nullopt;
  std::optional<std::string> name = std::nullopt;
  std::optional<std::string> blendMode = std::nullopt;
  std::optional<int> fromColors = std::nullopt;
  std::optional<int> toColors = std::nullopt;
  std::optional<double> from = std::nullopt;
  std::optional<int> childCount = std::nullopt;  // flattenedGroup
  std::optional<int> layerCount = std::nullopt;  // foldedAnimation
  friend bool operator==(const ImportReportItem&, const ImportReportItem&) = default;
};

using ImportReport = std::vector<ImportReportItem>;

struct ImportResult {
  bool ok = false;
  std::optional<Document> doc;
  ImportReport report;
  std::string error;   // tooManyColors | parseFailed | unsupportedFormat | noComposite
  std::string detail;  // parseFailed: the reader's text; unsupportedFormat: what it was
  int colorCount = 0;  // tooManyColors
};

inline ImportResult importFailure(std::string error, std::string detail = {}) {
  ImportResult r;
  r.error = std::move(error);
  r.detail = std::move(detail);
  return r;
}

}  // namespace dad
