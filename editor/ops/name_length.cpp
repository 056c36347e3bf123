/*
 * Refuses an op whose name has too many characters, by counting UTF-8 code points before comparing
 * with the limit.
 */
#include "editor/ops/name_length.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

// Characters, not bytes: a name in any script gets the same room.
std::size_t characterCount(const std::string& text) {
  // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" (C3 A9) counts
  // once.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

std::optional<std::string> nameLengthError(const OpJson& op) {
  const OpJson* name = jsonMember(op, "name");
  if (name == nullptr || !name->is_string()) return std::nullopt;
  const std::size_t count = characterCount(name->get_ref<const std::string&>());
  // Exactly 256 characters still passes.
  if (count <= kMaxNameCharacters) return std::nullopt;
  return "name too long (" + std::to_string(count) + " characters, max " + std::to_string(kMaxNameCharacters) + ")";
}

}  // namespace dad
