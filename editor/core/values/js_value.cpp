/*
 * Turns numbers, JSON values and UTF-8 text into the results JavaScript would give. Number text
 * comes from appendJsNumber, which the plain-text functions reach through appendScalarText; JSON
 * text is handed to jsonText instead. The text functions share one decoder, decodeUtf8At, so
 * trimming, measuring, converting and comparing agree on where a character ends, even in malformed
 * input. Templates in the unnamed namespaces hold the rules for Json values and the exported
 * functions forward to them, with a null pointer standing for JavaScript's undefined. No state is
 * kept between calls.
 */
#include "editor/core/values/js_value.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/values/json_text.h"

namespace dad {

// ---- numbers --------------------------------------------------------------------

double jsRound(double x) {
  if (!std::isfinite(x) || x == 0) return x;
  // floor(x + 0.5) is wrong twice: 0.49999999999999994 + 0.5 rounds up to 1, and
  // odd integers above 2^52 gain one. x - floor(x) is exact, so compare that instead.
  double r = std::floor(x);
  // A tie goes up even below zero: -2.5 has floor -3 and remainder 0.5, so the result is -2.
  if (x - r >= 0.5) r += 1;
  // Math.round keeps the sign of zero: round(-0.2) is -0.
  return r == 0 ? std::copysign(0.0, x) : r;
}

void appendJsNumber(std::string& out, double x) {
  if (std::isnan(x)) {
    out += "NaN";
    return;
  }
  if (x == 0) {
    out += '0';
    return;
  }
  // The sign is written here so the layout code sees only positive values; zero has already
  // returned, so -0 gets no minus.
  if (x < 0) {
    out += '-';
    x = -x;
  }
  if (std::isinf(x)) {
    out += "Infinity";
    return;
  }
  // Shortest round-trip digits come from to_chars; only the layout is JavaScript's.
  char buf[40];
  // The text has the form d.ddde+XX. A double needs at most 17 significant digits to round-trip,
  // so 20 places hold them once the point is dropped.
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  char digits[20];
  int k = 0;
  const char* p = buf;
  for (; p < res.ptr && *p != 'e'; ++p)
    if (*p != '.') digits[k++] = *p;
  int exp10 = 0;
  ++p;  // 'e'
  bool negExp = *p == '-';
  ++p;  // sign
  std::from_chars(p, res.ptr, exp10);
  if (negExp) exp10 = -exp10;
  const int n = exp10 + 1;  // the decimal point sits after n digits
  // Layout depends on the digit count k and the point position n. 1234.5 gives digits 12345, k = 5
  // and n = 4, so the second branch splits them after four; 1e20 has n = 21 and is padded with
  // zeros; 0.000001 has n = -5 and gets five zeros after the point; 1e-7 has n = -6 and falls to
  // the exponent form.
  if (k <= n && n <= 21) {
    out.append(digits, static_cast<std::size_t>(k));
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out.append(digits, static_cast<std::size_t>(n));
    out += '.';
    out.append(digits + n, static_cast<std::size_t>(k - n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out.append(digits, static_cast<std::size_t>(k));
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits + 1, static_cast<std::size_t>(k - 1));
    }
    out += 'e';
    out += n - 1 < 0 ? '-' : '+';
    char eb[8];
    auto er = std::to_chars(eb, eb + sizeof eb, std::abs(n - 1));
    out.append(eb, er.ptr);
  }
}

std::string jsNumberToString(double x) {
  std::string out;
  appendJsNumber(out, x);
  return out;
}

bool jsIsInteger(double x) { return std::isfinite(x) && std::trunc(x) == x; }

namespace {

template <class J>
bool isIntegerT(const J& v) {
  if (v.is_number_integer()) return true;  // signed and unsigned
  return v.is_number_float() && jsIsInteger(v.template get<double>());
}

template <class J>
bool isFiniteNumberT(const J& v) {
  if (v.is_number_integer()) return true;
  return v.is_number_float() && std::isfinite(v.template get<double>());
}

template <class J>
std::optional<int> toIntCheckedT(const J& v) {
  // Unsigned goes first: is_number_integer is true for it too, and reading 18446744073709551615 as
  // int64_t would give -1, which passes the range test.
  if (v.is_number_unsigned()) {
    auto u = v.template get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
    return static_cast<int>(u);
  }
  if (v.is_number_integer()) {
    auto i = v.template get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX) return std::nullopt;
    return static_cast<int>(i);
  }
  if (v.is_number_float()) return toIntChecked(v.template get<double>());
  return std::nullopt;
}

}  // namespace

bool jsIsInteger(const Json& v) { return isIntegerT(v); }
bool jsIsFiniteNumber(const Json& v) { return isFiniteNumberT(v); }

std::optional<int> toIntChecked(double x) {
  // The range test comes first and rejects NaN, so the cast below is always defined.
  if (!(x >= static_cast<double>(INT_MIN) && x <= static_cast<double>(INT_MAX))) return std::nullopt;
  // Fractions are refused, not truncated: 2.5 gives nullopt, while -0.0 passes and becomes 0.
  if (std::trunc(x) != x) return std::nullopt;
  return static_cast<int>(x);
}
std::optional<int> toIntChecked(const Json& v) { return toIntCheckedT(v); }

// ---- String(), JSON.stringify, typeof, truthiness --------------------------------

namespace {

// Every number is a double in JavaScript, so integers print through the same rule.
template <class J>
double numberValue(const J& v) {
  // Above 2^53 this can round: 9007199254740993 prints as 9007199254740992 in plain text, whereas
  // jsonText keeps integers exact.
  return v.template get<double>();
}

template <class J>
void appendScalarText(std::string& out, const J& v) {
  using T = nlohmann::detail::value_t;
  switch (v.type()) {
    case T::null: out += "null"; break;
    case T::boolean: out += v.template get<bool>() ? "true" : "false"; break;
    case T::string: out += v.template get_ref<const typename J::string_t&>(); break;
    case T::number_integer:
    case T::number_unsigned:
    case T::number_float: appendJsNumber(out, numberValue(v)); break;
    case T::object: out += "[object Object]"; break;
    case T::discarded: out += "undefined"; break;
    case T::binary:  // String(Uint8Array) joins the bytes like an array
    // Both kinds add nothing here; plainTextT and appendArrayText send them to their own functions
    // first.
    case T::array: break;
  }
}

template <class J>
void appendBinaryText(std::string& out, const J& v) {
  const auto& bytes = v.get_binary();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(bytes[i]);
  }
}

// Array.prototype.join: null and undefined elements are empty, nested arrays join the
// same way. Iterative, so hostile nesting cannot exhaust the stack.
template <class J>
void appendArrayText(std::string& out, const J& array) {
  struct Level {
    const J* a;
    std::size_t i;
  };
  std::vector<Level> stack{{&array, 0}};
  while (!stack.empty()) {
    Level& top = stack.back();
    if (top.i == top.a->size()) {
      stack.pop_back();
      continue;
    }
    const J& e = (*top.a)[top.i];
    // The index moves on before a nested array is pushed, because push_back can move the stack and
    // leave top dangling. [1,[2,null],3] becomes 1,2,,3.
    if (top.i++ > 0) out += ',';
    if (e.is_array()) {
      stack.push_back({&e, 0});
    } else if (e.is_binary()) {
      appendBinaryText(out, e);
    } else if (!e.is_null() && !e.is_discarded()) {
      appendScalarText(out, e);
    }
  }
}

template <class J>
std::string plainTextT(const J* v) {
  if (!v) return "undefined";
  std::string out;
  if (v->is_array())
    appendArrayText(out, *v);
  else if (v->is_binary())
    appendBinaryText(out, *v);
  else
    appendScalarText(out, *v);
  return out;
}

template <class J>
std::string jsonTextT(const J* v) {
  if (!v || v->is_discarded()) return "undefined";
  JsonTextOptions options;
  options.binaryAsTypedArray = true;  // a message never throws
  return jsonText(*v, options);
}

template <class J>
std::string typeOfT(const J* v) {
  if (!v || v->is_discarded()) return "undefined";
  if (v->is_string()) return "string";
  if (v->is_number()) return "number";
  if (v->is_boolean()) return "boolean";
  return "object";
}

template <class J>
bool truthyT(const J* v) {
  if (!v) return false;
  if (v->is_boolean()) return v->template get<bool>();
  if (v->is_string()) return !v->template get_ref<const typename J::string_t&>().empty();
  if (v->is_number_integer()) return v->template get<double>() != 0;
  if (v->is_number_float()) {
    double d = v->template get<double>();
    return d == d && d != 0;
  }
  // Containers are truthy even when empty; null and discarded values match none of the kinds and
  // give false.
  return v->is_array() || v->is_object() || v->is_binary();
}

}  // namespace

std::string jsPlainText(const Json* v) { return plainTextT(v); }
std::string jsJsonText(const Json* v) { return jsonTextT(v); }
std::string jsTypeOf(const Json* v) { return typeOfT(v); }
bool jsTruthy(const Json* v) { return truthyT(v); }

// ---- UTF-8 and UTF-16 ------------------------------------------------------------

char32_t decodeUtf8At(std::string_view s, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // The caller must pass pos below s.size(): this first byte is read without a bounds check.
  const unsigned c = byte(pos);
  if (c < 0x80) {
    ++pos;
    return c;
  }
  // Each branch compares left with the sequence length before touching later bytes, so a sequence
  // cut off at the end falls through to the replacement.
  const std::size_t left = s.size() - pos;
  const auto cont = [&](std::size_t i) { return (byte(pos + i) & 0xC0) == 0x80; };
  // Lead-byte ranges and second-byte limits exclude overlong forms and values above
  // U+10FFFF. Surrogates (ED A0..BF) are let through on purpose.
  if (c >= 0xC2 && c <= 0xDF) {
    if (left >= 2 && cont(1)) {
      pos += 2;
      return ((c & 0x1F) << 6) | (byte(pos - 1) & 0x3F);
    }
  } else if (c >= 0xE0 && c <= 0xEF) {
    if (left >= 3 && cont(1) && cont(2) && !(c == 0xE0 && byte(pos + 1) < 0xA0)) {
      char32_t cp = ((c & 0x0F) << 12) | ((byte(pos + 1) & 0x3F) << 6) | (byte(pos + 2) & 0x3F);
      pos += 3;
      return cp;
    }
  } else if (c >= 0xF0 && c <= 0xF4) {
    if (left >= 4 && cont(1) && cont(2) && cont(3) && !(c == 0xF0 && byte(pos + 1) < 0x90) &&
        !(c == 0xF4 && byte(pos + 1) > 0x8F)) {
      char32_t cp = ((c & 0x07) << 18) | ((byte(pos + 1) & 0x3F) << 12) |
                    ((byte(pos + 2) & 0x3F) << 6) | (byte(pos + 3) & 0x3F);
      pos += 4;
      return cp;
    }
  }
  // Just one byte is consumed, so a valid character right after a broken lead byte is still found.
  ++pos;
  return 0xFFFD;
}

std::u16string toUtf16(std::string_view s) {
  std::u16string out;
  // Code units never outnumber bytes: one to three bytes give at most one unit each and four give
  // two, so this reservation is enough.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = decodeUtf8At(s, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::size_t utf16Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      ++n;
      continue;
    }
    n += decodeUtf8At(s, i) >= 0x10000 ? 2 : 1;
  }
  return n;
}

namespace {

// Yields the UTF-16 code units of a UTF-8 text one at a time; -1 at the end.
struct Utf16Reader {
  std::string_view s;
  std::size_t pos = 0;
  int pendingLow = -1;

  // The low half of a pair is held in pendingLow until the following call; -1 cannot clash, since
  // units are 0 or more.
  int next() {
    if (pendingLow >= 0) {
      int u = pendingLow;
      pendingLow = -1;
      return u;
    }
    if (pos == s.size()) return -1;
    char32_t cp = decodeUtf8At(s, pos);
    if (cp < 0x10000) return static_cast<int>(cp);
    cp -= 0x10000;
    pendingLow = static_cast<int>(0xDC00 + (cp & 0x3FF));
    return static_cast<int>(0xD800 + (cp >> 10));
  }
};

bool isJsWhiteSpace(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace

int compareUtf16(std::string_view a, std::string_view b) {
  // Byte order equals code-point order, which differs from code-unit order only past a
  // character at or above U+E000; the common prefix of plain ASCII is skipped at once.
  std::size_t same = 0;
  // The skip stops at the first non-ASCII byte, so both readers start on a character boundary and
  // not inside a sequence.
  const std::size_t limit = std::min(a.size(), b.size());
  while (same < limit && a[same] == b[same] && static_cast<unsigned char>(a[same]) < 0x80) ++same;
  Utf16Reader ra{a.substr(same)}, rb{b.substr(same)};
  for (;;) {
    int ua = ra.next(), ub = rb.next();
    // The end marker -1 is below every unit, so a text that is a prefix of the other sorts first.
    // U+1F600 sorts before U+FF5E here, as D83D is less than FF5E, although its UTF-8 bytes are
    // greater.
    if (ua != ub) return ua < ub ? -1 : 1;
    if (ua < 0) return 0;
  }
}

std::string jsTrim(std::string_view s) {
  // While begin equals s.size(), no character worth keeping has been seen; end is one past the
  // last such character. For " a b " they finish at 1 and 4, which keeps the inner space; an
  // all-white text leaves end at 0 and gives an empty string.
  std::size_t begin = s.size(), end = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t at = i;
    if (!isJsWhiteSpace(decodeUtf8At(s, i))) {
      if (begin == s.size()) begin = at;
      end = i;
    }
  }
  if (begin >= end) return {};
  return std::string(s.substr(begin, end - begin));
}

// Surrogates take the three-byte branch, so appendUtf8 restores what decodeUtf8At read from their
// encoded form.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The pointer leads into v, so it lasts only until that object is changed or destroyed.
const Json* jsonMember(const Json& v, const char* key) {
  if (!v.is_object()) return nullptr;
  auto it = v.find(key);
  return it == v.end() ? nullptr : &*it;
}

}  // namespace dad
