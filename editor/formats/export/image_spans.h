#pragma once
// The document's own images are most of a file's text. They are taken out of the text
// before it is parsed and decoded straight from it, so the JSON parser never copies
// them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dad {

struct ImageSpans {
  std::string rest;                       // the text with an empty top-level `images` list
  std::vector<std::string_view> images;  // the list's strings, inside the original text
  int depth = 0;                          // how deep its arrays and objects nest, the top object 1
};

// Nothing when the text is not an object whose top-level `images` is one plain list of
// plain strings (printable ASCII, no escapes); the parser then reads the whole text
// and reports whatever is wrong with it.
std::optional<ImageSpans> takeImageSpans(std::string_view text);

}  // namespace dad
