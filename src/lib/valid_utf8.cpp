#include "src/lib/valid_utf8.h"

#include "editor/core/values/js_value.h"

namespace dad::host {

bool isValidUtf8(std::string_view bytes) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t start = pos;
    const char32_t c = decodeUtf8At(bytes, pos);
    // The decoder reads a malformed byte as U+FFFD and lets surrogates through.
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (c == 0xFFFD && bytes.substr(start, 3) != kReplacement) return false;
  }
  return true;
}

}  // namespace dad::host
