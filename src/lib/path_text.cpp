/*
 * Decodes a byte string one code point at a time and encodes each again, with pathText doing this
 * to a path's native bytes.
 */
#include "src/lib/path_text.h"

#include "editor/core/values/js_value.h"

namespace dad::host {

std::string lossyUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    char32_t c = decodeUtf8At(bytes, pos);
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // encoded surrogates are not UTF-8
    appendUtf8(out, c);
  }
  return out;
}

std::string pathText(const std::filesystem::path& path) { return lossyUtf8(path.native()); }

}  // namespace dad::host
