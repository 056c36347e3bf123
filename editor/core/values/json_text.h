#pragma once
// JSON text as JavaScript's JSON.stringify writes it, over nlohmann values:
// compact like JSON.stringify(v), or indented like JSON.stringify(v, null, 2).
// `ordered_json` keeps the declared key order; `json` writes its keys sorted.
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

#include <nlohmann/json.hpp>

namespace dad {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

struct JsonTextOptions {
  int indent = 0;  // spaces per level; 0 is compact, more than 10 counts as 10
  bool binaryAsTypedArray = false;
};

std::string jsonText(const json& v, const JsonTextOptions& options = {});
std::string jsonText(const ordered_json& v, const JsonTextOptions& options = {});
// JSON.stringify(v, null, 2).
std::string jsonTextPretty(const json& v);
std::string jsonTextPretty(const ordered_json& v);

void appendJsonText(std::string& out, const json& v, const JsonTextOptions& options = {});
void appendJsonText(std::string& out, const ordered_json& v, const JsonTextOptions& options = {});

// A text as a JSON string literal, quotes included: JSON.stringify(text).
std::string jsonQuote(std::string_view text);
void appendJsonQuoted(std::string& out, std::string_view text);

}  // namespace dad
