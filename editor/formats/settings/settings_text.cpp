/*
 * Turns the text of a settings file into validated settings and back into text. Reading repairs
 * the characters first, because the JSON parser would otherwise refuse the whole file, then parses
 * and reorders the keys as JavaScript would hold them. loadSettings passes that object through the
 * migrations and ends with validateSettings. Writing merges the values over the extras and sorts
 * the keys, so the same settings give the same text whatever order they were loaded in.
 */
#include "editor/formats/settings/settings_text.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "editor/core/values/js_value.h"
#include "editor/core/values/json_text.h"
#include "editor/formats/document/json_nesting.h"
#include "editor/formats/settings/settings_migration.h"

namespace dad {
namespace {

using J = nlohmann::ordered_json;

// Well-formed UTF-8 without a byte-order mark: what a text decoder hands a script.
std::string decodedText(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    // decodeUtf8At moves pos forward; the loop has no step of its own.
    char32_t c = decodeUtf8At(text, pos);
    appendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? char32_t{0xFFFD} : c);
  }
  return out;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The code unit of a "\uXXXX" escape starting at `i`, or -1.
long escapedUnitAt(std::string_view s, std::size_t i) {
  // The length test also covers a position past the end, which happens when the caller looks for a
  // second escape after the last one.
  if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return -1;
  if (!std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i + 2), s.begin() + static_cast<std::ptrdiff_t>(i + 6), isHex))
    return -1;
  return std::stol(std::string(s.substr(i + 2, 4)), nullptr, 16);
}

// The JSON parser refuses a surrogate escape without its partner, which JavaScript
// accepts; such an escape becomes U+FFFD so that the rest of the file still reads.
std::string withoutLoneSurrogates(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool inString = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // Escapes count only inside strings, and a quote reached here is never an escaped one, because
    // the branch below copies a backslash together with its next character.
    if (!inString || c != '\\') {
      if (c == '"') inString = !inString;
      out += c;
      continue;
    }
    long unit = escapedUnitAt(s, i);
    if (unit < 0xD800 || unit > 0xDFFF) {
      out += c;
      if (i + 1 < s.size()) out += s[++i];
      continue;
    }
    // Only a high surrogate may start a pair, so a low one that comes first is already alone.
    long low = unit <= 0xDBFF ? escapedUnitAt(s, i + 6) : -1;
    if (low >= 0xDC00 && low <= 0xDFFF) {
      out.append(s.substr(i, 12));
      // With the loop's own step this skips the 12 characters of the pair.
      i += 11;
    } else {
      out += "\\ufffd";
      i += 5;
    }
  }
  return out;
}

// A key JavaScript treats as an array index: the canonical decimal text of 0..2^32-2.
std::optional<std::uint32_t> arrayIndexOf(const std::string& key) {
  // Ten digits are enough for 4294967294, the largest index; "0" counts as an index but "007" does
  // not.
  if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
  if (!std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint64_t n = std::stoull(key);
  if (n >= 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

// Indexes compare as numbers and come before all other keys: "9", "10", "a".
bool jsKeyBefore(const std::string& a, const std::string& b) {
  auto ia = arrayIndexOf(a), ib = arrayIndexOf(b);
  if (ia && ib) return *ia < *ib;
  if (ia || ib) return ia.has_value();
  return compareUtf16(a, b) < 0;
}

// Moves each value out of the object, so every name in keys must be one of its keys; a missing one
// would come out as null.
J withKeys(J&& object, const std::vector<std::string>& keys) {
  J out = J::object();
  for (const auto& key : keys) out[key] = std::move(object[key]);
  return out;
}

// Puts every object's integer-like keys first, as a JavaScript object holds them.
void putInJsKeyOrder(J& v) {
  if (!v.is_structured()) return;
  for (auto it = v.begin(); it != v.end(); ++it) putInJsKeyOrder(it.value());
  if (!v.is_object()) return;
  std::vector<std::string> keys;
  for (auto it = v.begin(); it != v.end(); ++it) keys.push_back(it.key());
  // The stable partition keeps the other keys as written; only the index part is sorted, so b, 10,
  // 2, a becomes 2, 10, b, a.
  auto firstPlain = std::stable_partition(keys.begin(), keys.end(),
                                          [](const std::string& k) { return arrayIndexOf(k).has_value(); });
  if (firstPlain == keys.begin()) return;
  std::sort(keys.begin(), firstPlain, jsKeyBefore);
  v = withKeys(std::move(v), keys);
}

}  // namespace

J parseSettingsText(std::optional<std::string_view> text) {
  // The nesting test has to come before the parse and before putInJsKeyOrder, which calls itself
  // once per level.
  if (!text || text->empty() || jsonNestsDeeperThan(*text)) return J::object();
  std::string readable = withoutLoneSurrogates(decodedText(*text));
  // With exceptions off, a failed parse gives a discarded value, which the object test below turns
  // into an empty object.
  J raw = J::parse(readable, nullptr, false);
  if (!raw.is_object()) return J::object();
  putInJsKeyOrder(raw);
  return raw;
}

std::string serializeSettings(const J& values, const J& extras) {
  J merged = extras.is_object() ? extras : J::object();
  // Values go in second, so they win over an extra of the same name.
  if (values.is_object())
    for (auto it = values.begin(); it != values.end(); ++it) merged[it.key()] = it.value();
  std::vector<std::string> keys;
  for (auto it = merged.begin(); it != merged.end(); ++it) keys.push_back(it.key());
  std::sort(keys.begin(), keys.end(), jsKeyBefore);
  return jsonTextPretty(withKeys(std::move(merged), keys)) + "\n";
}

SettingsLoad loadSettings(std::optional<std::string_view> text, std::optional<std::string_view> legacyPickerMode) {
  auto picker = migratePickerMode(parseSettingsText(text), legacyPickerMode);
  // Validation comes last because it sends any key still outside the schema to the extras.
  SettingsLoad load{validateSettings(collapseAutoColors(migrateRenamedKeys(picker.raw))), std::nullopt};
  // Written from the validated state, so the new text holds every schema key, defaults included.
  if (picker.migrated) load.rewrite = serializeSettings(load.state.values, load.state.extras);
  return load;
}

}  // namespace dad
