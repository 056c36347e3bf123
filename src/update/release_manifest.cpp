#include "src/update/release_manifest.h"

#include <array>
#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

#include "editor/core/values/base64.h"

namespace dad::update {
namespace {

constexpr std::size_t kSignatureBytes = 64;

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
    if (ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
    text.remove_prefix(end == text.size() ? end : end + 1);
  }
  return v;
}

}  // namespace

bool isLaterVersion(std::string_view candidate, std::string_view running) {
  const auto a = parseVersion(candidate);
  const auto b = parseVersion(running);
  return a && b && *a > *b;
}

Result<ReleaseManifest> parseReleaseManifest(std::string_view text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("the update answer is not a JSON object");
  auto textField = [&j](const char* key) -> const std::string* {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
  };
  ReleaseManifest m;
  const std::string* version = textField("version");
  if (!version || !parseVersion(*version)) return fail("the update answer has no version");
  m.version = *version;
  if (auto it = j.find("notes"); it != j.end() && !it->is_null()) {
    if (!it->is_string()) return fail("the update answer's notes are not text");
    m.notes = it->get<std::string>();
  }
  const std::string* url = textField("url");
  if (!url || url->empty()) return fail("the update answer has no download address");
  m.url = *url;
  auto size = j.find("size");
  if (size == j.end() || !size->is_number_unsigned() || size->get<std::uint64_t>() == 0)
    return fail("the update answer has no download size");
  m.size = size->get<std::uint64_t>();
  const std::string* signature = textField("signature");
  auto decoded = signature ? base64DecodeForgiving(*signature) : std::nullopt;
  if (!decoded || decoded->size() != kSignatureBytes) return fail("the update answer has no valid signature");
  m.signature = std::move(*decoded);
  return m;
}

}  // namespace dad::update
