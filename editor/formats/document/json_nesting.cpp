#include "editor/formats/document/json_nesting.h"

#include <cstring>

namespace dad {

namespace {

// The position just past the string whose opening quote is at `open`, or the end of the
// text when it is not closed.
std::size_t pastString(std::string_view text, std::size_t open) {
  std::size_t i = open + 1;
  for (;;) {
    const void* q = std::memchr(text.data() + i, '"', text.size() - i);
    if (!q) return text.size();
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(q) - text.data());
    std::size_t slashes = 0;
    while (at - slashes > open + 1 && text[at - slashes - 1] == '\\') ++slashes;
    i = at + 1;
    if (slashes % 2 == 0) return i;
  }
}

}  // namespace

bool jsonNestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      i = pastString(text, i);
      continue;
    }
    ++i;
    if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace dad
