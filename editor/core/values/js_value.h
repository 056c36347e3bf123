#pragma once
// Value rules of the files, messages and JSON this system writes, which were defined
// by a JavaScript program: number text, rounding, integer tests, trimming, UTF-16
// lengths, type names and truthiness. Everything that renders a value uses these.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "editor/core/values/json.h"

namespace dad {

// Nearest integer, halves toward positive infinity: round(2.5) = 3, round(-2.5) = -2.
double jsRound(double x);

// Number text as JavaScript prints it: 1, 0.1, 1e-7, 100000000000000000000, 1e+21,
// NaN, Infinity, -Infinity; -0 prints as 0.
std::string jsNumberToString(double x);
// The same text appended to `out`, for writers that build one buffer.
void appendJsNumber(std::string& out, double x);

// The member `key` of an object, or null when it is absent or the value is not an object.
const Json* jsonMember(const Json& v, const char* key);

// Whether the value is a number with a whole value (3.0 is; "3" and true are not).
bool jsIsInteger(const Json& v);
bool jsIsInteger(double x);
bool jsIsFiniteNumber(const Json& v);

// A double converted to int only when it is whole and within int's range.
std::optional<int> toIntChecked(double x);
std::optional<int> toIntChecked(const Json& v);

// String(value): absent gives "undefined", null "null", arrays joined by ",",
// objects "[object Object]", numbers in JavaScript form.
std::string jsPlainText(const Json* v);
// JSON.stringify(value) compact; absent gives "undefined".
std::string jsJsonText(const Json* v);

// Binary values act as a Uint8Array ("1,2,3"; {"0":1,...} as JSON text; typeof
// "object"), and discarded values as undefined.
// typeof: "string", "number", "boolean", "object" (null, arrays and objects), "undefined".
std::string jsTypeOf(const Json* v);
bool jsTruthy(const Json* v);

// String.prototype.trim with JavaScript's white-space set (U+3000, U+FEFF, line
// terminators and the Unicode space separators included). Input and output are UTF-8.
std::string jsTrim(std::string_view s);
// Length in UTF-16 code units of a UTF-8 text.
std::size_t utf16Length(std::string_view s);
// Compares two UTF-8 texts in UTF-16 code-unit order (as JavaScript's sort does):
// -1, 0 or 1.
int compareUtf16(std::string_view a, std::string_view b);

// Reads the code point at `pos` and advances past it. A byte that does not begin a
// well-formed sequence reads as U+FFFD and advances by one, so every function here is
// defined on any bytes. Encoded surrogates (ED A0..BF xx) read as the surrogate
// itself, the lone code unit a JavaScript string would hold.
char32_t decodeUtf8At(std::string_view s, std::size_t& pos);
// The UTF-16 code units of a UTF-8 text, decoded as above (for hashes and sorting
// that the file formats define over code units).
std::u16string toUtf16(std::string_view s);
// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t c);

}  // namespace dad
