#include "src/lib/valid_utf8.h"

#include <cstdint>
#include <cstring>

#include "editor/core/values/js_value.h"

namespace dad::host {
namespace {

// Where the run of ASCII bytes from `pos` ends. Documents are almost all ASCII (base64
// images), so sixteen bytes are tested at a time.
std::size_t asciiRunEnd(std::string_view s, std::size_t pos) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  for (; pos + 16 <= s.size(); pos += 16) {
    std::uint64_t a, b;
    std::memcpy(&a, s.data() + pos, 8);
    std::memcpy(&b, s.data() + pos + 8, 8);
    if ((a | b) & kHighBits) break;
  }
  while (pos < s.size() && static_cast<unsigned char>(s[pos]) < 0x80) ++pos;
  return pos;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  for (std::size_t pos = asciiRunEnd(bytes, 0); pos < bytes.size(); pos = asciiRunEnd(bytes, pos)) {
    const std::size_t start = pos;
    const char32_t c = decodeUtf8At(bytes, pos);
    // The decoder reads a malformed byte as U+FFFD and lets surrogates through.
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (c == 0xFFFD && bytes.substr(start, 3) != kReplacement) return false;
  }
  return true;
}

}  // namespace dad::host
