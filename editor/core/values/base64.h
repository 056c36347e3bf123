#pragma once
// Base64 with the standard alphabet. Writing always pads with '='. Reading is the
// forgiving decoding of web browsers' atob: ASCII white space (tab, line feed, form
// feed, carriage return, space) is ignored anywhere, one or two '=' may end a text
// whose length is a multiple of four, the padding itself is optional, and unused
// low bits of the last character are dropped.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dad {

std::string base64Encode(const std::uint8_t* data, std::size_t n);
// Appends the encoding to `out` (long images go straight into a file text).
void appendBase64(std::string& out, const std::uint8_t* data, std::size_t n);
std::string base64Encode(const std::vector<std::uint8_t>& bytes);
// Bytes held in a string (file contents, digests).
std::string base64Encode(std::string_view bytes);

// The decoded bytes, or nullopt when the text is not base64: a character outside the
// alphabet, '=' anywhere but the end, or a length (white space and padding removed)
// that leaves one character over.
std::optional<std::vector<std::uint8_t>> base64DecodeForgiving(std::string_view text);

}  // namespace dad
