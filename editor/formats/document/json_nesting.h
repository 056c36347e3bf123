#pragma once
// How deep a JSON text nests, found before it is parsed: the JSON library builds, copies
// and compares nested values by recursion, so a file of a few hundred kilobytes could
// otherwise exhaust the stack.

#include <string_view>

namespace dad {

// Far above any file of ours: a document nests nine levels at most, a palette reply two.
inline constexpr int kMaxJsonNesting = 512;

// True when the text's arrays and objects, counted outside strings, nest deeper than
// `limit`. Says nothing else about the text: malformed JSON is the parser's to report.
bool jsonNestsDeeperThan(std::string_view text, int limit = kMaxJsonNesting);

}  // namespace dad
