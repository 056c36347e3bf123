#pragma once
// JSON text as JavaScript's JSON.stringify writes it, over nlohmann values:
// compact like JSON.stringify(v), or indented like JSON.stringify(v, null, 2).
// Keys come out in the value's own order, or sorted by their UTF-8 bytes when
// `sortKeys` asks.
//
// - Numbers in JavaScript form (1, 0.1, 1e-7, 1e+21); NaN and infinities write null,
//   -0 writes 0. nlohmann integers write their exact digits.
// - Strings stay raw UTF-8; only '"', '\\' and control characters are escaped
//   (\b \f \n \r \t, others as \u00xx). Bytes that are not UTF-8 write U+FFFD each;
//   an encoded lone surrogate writes as \udxxx, as JSON.stringify writes one.
// - Discarded values count as undefined: members holding one are left out, array
//   elements write null, and one at the top throws std::invalid_argument.
// - Binary values are not JSON: they throw std::invalid_argument unless
//   `binaryAsTypedArray` asks for JSON.stringify's form of a Uint8Array, {"0":1,...}.
// - No final newline. The writer keeps its own stack, so any nesting depth is safe.

#include <string>
#include <string_view>

#include "editor/core/values/json.h"

namespace dad {

struct JsonTextOptions {
  int indent = 0;  // spaces per level; 0 is compact, more than 10 counts as 10
  bool binaryAsTypedArray = false;
  bool sortKeys = false;  // every object's keys in byte order, nested ones too
};

std::string jsonText(const Json& v, const JsonTextOptions& options = {});
// JSON.stringify(v, null, 2).
std::string jsonTextPretty(const Json& v);

void appendJsonText(std::string& out, const Json& v, const JsonTextOptions& options = {});

// A text as a JSON string literal, quotes included: JSON.stringify(text).
std::string jsonQuote(std::string_view text);
void appendJsonQuoted(std::string& out, std::string_view text);

}  // namespace dad
