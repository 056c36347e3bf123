#pragma once
// The licence list: one entry per component the program contains, sorted by name, with
// its SPDX expression and an index into the shared licence texts. The list is an asset
// of the file table ("/assets/licenses.json"), read only when the list opens.
//
//   {"entries": [{"name", "version", "license", "url", "text": index or -1}, ...],
//    "texts": ["...", ...]}

#include <string>
#include <string_view>
#include <vector>

#include "editor/core/values/result.h"

namespace dad {

inline constexpr const char* kLicenseListAsset = "/assets/licenses.json";

struct LicenseEntry {
  std::string name;
  std::string version;
  std::string license;  // an SPDX licence expression
  std::string url;      // may be empty
  int text = -1;        // into LicenseList::texts; -1 when no text is included
};

struct LicenseList {
  std::vector<LicenseEntry> entries;
  std::vector<std::string> texts;
};

Result<LicenseList> parseLicenseList(std::string_view json);

// What an opened row shows: the licence text, preformatted, or the "no text" label
// followed by the entry's address ("—" without one).
struct LicenseDetail {
  bool preformatted = false;
  std::string text;
};
LicenseDetail licenseDetail(const LicenseList& list, const LicenseEntry& entry, std::string_view noTextLabel);

}  // namespace dad
