/*
 * Serialises a tool call's arguments and shortens the text by UTF-16 units while cutting at UTF-8
 * character boundaries.
 */
#include "editor/agent/tool_input_preview.h"

#include <cstddef>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"
#include "editor/core/values/json_text.h"

namespace dad {

namespace {

constexpr std::size_t kPreviewUnits = 120;

// The byte length of the longest prefix that holds at most `units` UTF-16 units.
std::size_t prefixBytes(const std::string& text, std::size_t units) {
  std::size_t pos = 0;
  std::size_t counted = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    const char32_t c = decodeUtf8At(text, next);
    counted += c >= 0x10000 ? 2 : 1;
    // With 118 units counted, a character above U+FFFF would make 120, over the limit of 119, so
    // pos stays before it.
    if (counted > units) break;
    pos = next;
  }
  return pos;
}

}  // namespace

std::string toolInputPreview(const Json* input) {
  if (input == nullptr || !input->is_object() || input->empty()) return {};
  std::string text;
  try {
    text = jsonText(*input);
  } catch (const std::invalid_argument&) {
    return {};
  }
  if (utf16Length(text) <= kPreviewUnits) return text;
  // One unit is left for the ellipsis, keeping the result within 120.
  text.resize(prefixBytes(text, kPreviewUnits - 1));
  return text + "\u2026";
}

}  // namespace dad
