/*
 * Turns the update answer into a manifest, refusing it at the first field that is missing or
 * malformed, and rebuilds from that manifest the text its signature covers. The signature is only
 * decoded and measured here, not checked against a key. Because the statement is built from parsed
 * fields, with files in the fixed release order, the order in the answer does not affect it.
 * Version parsing serves both the manifest check and the comparison with the running version.
 */
#include "src/update/release_manifest.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

#include "editor/core/values/base64.h"

namespace dad::update {
namespace {

constexpr std::size_t kSignatureBytes = 64;
constexpr int kFormat = 2;

using Version = std::array<std::uint64_t, 3>;

// Three dot-separated decimal numbers without signs or leading zeros; a pre-release or
// build suffix is not a release the updater installs.
std::optional<Version> parseVersion(std::string_view text) {
  Version v{};
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::size_t end = i + 1 < v.size() ? text.find('.') : text.size();
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view part = text.substr(0, end);
    if (part.empty() || (part.size() > 1 && part[0] == '0')) return std::nullopt;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v[i]);
    // A number too large for 64 bits sets the error code, so it is refused rather than wrapped.
    if (ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
    text.remove_prefix(end == text.size() ? end : end + 1);
  }
  return v;
}

// Upper-case digits are refused, so a digest has a single spelling, the one sha256Hex writes.
bool isDigest(const std::string& text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The pointer leads into the JSON value and is valid only while that value lives. A missing field
// and one of another type both give null.
const std::string* textField(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// One entry of "files", or nothing when it lacks a field or names no release file.
std::optional<ReleaseFile> parseFile(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  const std::string* name = textField(j, "name");
  const std::string* url = textField(j, "url");
  const std::string* sha256 = textField(j, "sha256");
  auto size = j.find("size");
  // The unsigned test turns away negative and fractional sizes before the value is read as 64
  // bits; zero is refused too.
  if (!name || !url || url->empty() || !sha256 || !isDigest(*sha256) || size == j.end() ||
      !size->is_number_unsigned() || size->get<std::uint64_t>() == 0)
    return std::nullopt;
  return ReleaseFile{*name, *url, size->get<std::uint64_t>(), *sha256};
}

// The files in kReleaseFiles' order, each exactly once.
Result<std::vector<ReleaseFile>> parseFiles(const nlohmann::json& j) {
  auto files = j.find("files");
  if (files == j.end() || !files->is_array()) return fail("the update answer names no release files");
  // One slot per release file, at its index in kReleaseFiles. An answer that lists "dadoderov"
  // first still fills slot 2. A slot already filled means a duplicate, and one still empty after
  // the loop means a file was left out.
  std::vector<std::optional<ReleaseFile>> byName(kReleaseFiles.size());
  for (const nlohmann::json& entry : *files) {
    auto file = parseFile(entry);
    if (!file) return fail("the update answer has a release file without a name, address, size or digest");
    auto known = std::find_if(kReleaseFiles.begin(), kReleaseFiles.end(),
                              [&](const ReleaseFileName& f) { return file->name == f.name; });
    if (known == kReleaseFiles.end()) return fail("the update answer names a file that is not part of a release");
    auto& slot = byName[static_cast<std::size_t>(known - kReleaseFiles.begin())];
    if (slot) return fail("the update answer names a release file twice");
    slot = std::move(file);
  }
  std::vector<ReleaseFile> out;
  for (auto& file : byName) {
    if (!file) return fail("the update answer does not name every file of the release");
    out.push_back(std::move(*file));
  }
  return out;
}

}  // namespace

bool isLaterVersion(std::string_view candidate, std::string_view running) {
  const auto a = parseVersion(candidate);
  const auto b = parseVersion(running);
  // Arrays compare number by number from the left, so 0.20.0 is later than 0.9.3, and equal
  // versions are not later.
  return a && b && *a > *b;
}

Result<ReleaseManifest> parseReleaseManifest(std::string_view text) {
  // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
  // line tests.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("the update answer is not a JSON object");
  auto format = j.find("format");
  if (format == j.end()) return fail("the update answer is of the old format, which does not sign the whole release");
  if (!format->is_number_integer() || format->get<std::int64_t>() != kFormat)
    return fail("the update answer is of a format this program does not read");
  ReleaseManifest m;
  const std::string* version = textField(j, "version");
  // The text is kept as written once it parses; having passed, it holds only digits and two dots
  // and cannot break the line structure of the signed statement.
  if (!version || !parseVersion(*version)) return fail("the update answer has no version");
  m.version = *version;
  // Absent and null notes both leave the text empty; any other non-text value refuses the answer.
  if (auto it = j.find("notes"); it != j.end() && !it->is_null()) {
    if (!it->is_string()) return fail("the update answer's notes are not text");
    m.notes = it->get<std::string>();
  }
  m.files = TRY(parseFiles(j));
  const std::string* signature = textField(j, "signature");
  auto decoded = signature ? base64DecodeForgiving(*signature) : std::nullopt;
  if (!decoded || decoded->size() != kSignatureBytes) return fail("the update answer has no valid signature");
  m.signature = std::move(*decoded);
  return m;
}

std::string signedStatement(const ReleaseManifest& release) {
  // Changing a single byte here, even a space or newline, makes existing signatures fail. The
  // notes close the text because they may hold newlines of their own, which would blur where a
  // following field starts.
  std::string text = "dadoderov release " + std::to_string(kFormat) + "\nversion " + release.version + "\n";
  for (const ReleaseFile& file : release.files)
    text += "file " + file.name + " " + std::to_string(file.size) + " " + file.sha256 + "\n";
  return text + "notes\n" + release.notes;
}

}  // namespace dad::update
