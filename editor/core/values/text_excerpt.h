#pragma once
// A short excerpt of text an error message echoes back, so that a huge value sent in
// never comes back whole.

#include <cstddef>
#include <string>
#include <string_view>

namespace dad {

inline constexpr std::size_t kExcerptBytes = 80;

// The text when it fits in `limit` bytes; otherwise its start, cut at a character
// boundary, followed by "…" and how many bytes were left out.
std::string textExcerpt(std::string_view text, std::size_t limit = kExcerptBytes);

}  // namespace dad
