#include "editor/core/values/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendUnitEscape(std::string& out, unsigned unit) {
  out += "\\u";
  out += kHex[(unit >> 12) & 0xF];
  out += kHex[(unit >> 8) & 0xF];
  out += kHex[(unit >> 4) & 0xF];
  out += kHex[unit & 0xF];
}

template <class Int>
void appendInteger(std::string& out, Int value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

template <class J>
class Writer {
 public:
  Writer(std::string& out, const JsonTextOptions& options)
      : out_(out), indent_(static_cast<std::size_t>(std::clamp(options.indent, 0, 10))),
        binaryAsTypedArray_(options.binaryAsTypedArray) {}

  void write(const J& root) {
    if (root.is_discarded()) throw std::invalid_argument("JSON text of an undefined value");
    value(root);
    // Containers are walked with our own stack: hostile nesting cannot overflow.
    while (!stack_.empty()) {
      Level& top = stack_.back();
      if (top.it == top.container->cend()) {
        const bool isObject = top.container->is_object();
        const bool any = top.any;
        stack_.pop_back();
        if (any) newline(stack_.size());
        out_ += isObject ? '}' : ']';
        continue;
      }
      auto it = top.it++;
      const bool inObject = top.container->is_object();
      if (inObject && it->is_discarded()) continue;  // undefined members are left out
      if (top.any) out_ += ',';
      top.any = true;
      newline(stack_.size());
      if (inObject) {
        appendJsonQuoted(out_, it.key());
        out_ += ':';
        if (indent_) out_ += ' ';
      }
      if (it->is_discarded())
        out_ += "null";
      else
        value(*it);  // may push, so `top` is not used after this
    }
  }

 private:
  struct Level {
    const J* container;
    typename J::const_iterator it;
    bool any;
  };

  void newline(std::size_t depth) {
    if (!indent_) return;
    out_ += '\n';
    out_.append(depth * indent_, ' ');
  }

  void value(const J& v) {
    using T = nlohmann::detail::value_t;
    switch (v.type()) {
      case T::null: out_ += "null"; break;
      case T::boolean: out_ += v.template get<bool>() ? "true" : "false"; break;
      case T::number_integer: appendInteger(out_, v.template get<std::int64_t>()); break;
      case T::number_unsigned: appendInteger(out_, v.template get<std::uint64_t>()); break;
      case T::number_float: {
        const double d = v.template get<double>();
        if (std::isfinite(d))
          appendJsNumber(out_, d);
        else
          out_ += "null";
        break;
      }
      case T::string: appendJsonQuoted(out_, v.template get_ref<const typename J::string_t&>()); break;
      case T::binary: binary(v); break;
      case T::array:
      case T::object:
        out_ += v.is_object() ? '{' : '[';
        stack_.push_back({&v, v.cbegin(), false});
        break;
      case T::discarded: out_ += "null"; break;  // not reached: callers handle undefined
    }
  }

  void binary(const J& v) {
    if (!binaryAsTypedArray_) throw std::invalid_argument("binary value has no JSON text");
    const auto& bytes = v.get_binary();
    const std::size_t depth = stack_.size();
    out_ += '{';
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i) out_ += ',';
      newline(depth + 1);
      out_ += '"';
      appendInteger(out_, i);
      out_ += "\":";
      if (indent_) out_ += ' ';
      appendInteger(out_, static_cast<unsigned>(bytes[i]));
    }
    if (!bytes.empty()) newline(depth);
    out_ += '}';
  }

  std::string& out_;
  std::size_t indent_;
  bool binaryAsTypedArray_;
  std::vector<Level> stack_;
};

template <class J>
void appendT(std::string& out, const J& v, const JsonTextOptions& options) {
  const std::size_t mark = out.size();
  try {
    Writer<J>(out, options).write(v);
  } catch (...) {
    out.resize(mark);  // a failed write leaves the buffer as it was
    throw;
  }
}

}  // namespace

void appendJsonQuoted(std::string& out, std::string_view s) {
  out += '"';
  std::size_t run = 0;  // start of the bytes not yet copied
  const auto flush = [&](std::size_t upTo) { out.append(s.data() + run, upTo - run); };
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    const std::size_t at = i;
    if (c >= 0x80) {
      char32_t cp = decodeUtf8At(s, i);
      const bool badByte = cp == 0xFFFD && i - at == 1;
      const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
      if (!badByte && !surrogate) continue;  // well-formed text is copied raw
      flush(at);
      if (badByte) {
        out += "\xEF\xBF\xBD";
      } else {
        std::size_t j = i;
        char32_t low = cp <= 0xDBFF && j < s.size() ? decodeUtf8At(s, j) : 0;
        if (low >= 0xDC00 && low <= 0xDFFF) {
          appendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
          i = j;
        } else {
          appendUnitEscape(out, cp);
        }
      }
      run = i;
      continue;
    }
    flush(at);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: appendUnitEscape(out, c); break;
    }
    run = ++i;
  }
  flush(s.size());
  out += '"';
}

std::string jsonQuote(std::string_view text) {
  std::string out;
  appendJsonQuoted(out, text);
  return out;
}

void appendJsonText(std::string& out, const json& v, const JsonTextOptions& options) {
  appendT(out, v, options);
}
void appendJsonText(std::string& out, const ordered_json& v, const JsonTextOptions& options) {
  appendT(out, v, options);
}

std::string jsonText(const json& v, const JsonTextOptions& options) {
  std::string out;
  appendT(out, v, options);
  return out;
}
std::string jsonText(const ordered_json& v, const JsonTextOptions& options) {
  std::string out;
  appendT(out, v, options);
  return out;
}

std::string jsonTextPretty(const json& v) { return jsonText(v, JsonTextOptions{2, false}); }
std::string jsonTextPretty(const ordered_json& v) { return jsonText(v, JsonTextOptions{2, false}); }

}  // namespace dad
