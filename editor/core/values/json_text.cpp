/*
 * Writes a Json value as text with JavaScript's number forms and escapes. The functions that take
 * a whole value lead to appendT, which runs a Writer and restores the buffer if it throws. Writer
 * prints scalars at once and puts containers on a stack, and its loop then takes one member at a
 * time from the top, so nesting depth costs heap and not call stack. Member names and strings go
 * through appendJsonQuoted, which can also be called alone.
 */
#include "editor/core/values/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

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

class Writer {
 public:
  // Indent is held to 0..10, the upper limit JSON.stringify applies; 0 means compact.
  Writer(std::string& out, const JsonTextOptions& options)
      : out_(out), indent_(static_cast<std::size_t>(std::clamp(options.indent, 0, 10))),
        binaryAsTypedArray_(options.binaryAsTypedArray), sortKeys_(options.sortKeys) {}

  void write(const Json& root) {
    // A root has no member to drop and no array slot to fill with null, so undefined can only be
    // refused.
    if (root.is_discarded()) throw std::invalid_argument("JSON text of an undefined value");
    value(root);
    // Containers are walked with our own stack: hostile nesting cannot overflow.
    while (!stack_.empty()) {
      Level& top = stack_.back();
      const bool inObject = top.container->is_object();
      if (top.done()) {
        // The flag is copied before the pop destroys the level. The pop comes before newline so
        // that the closing bracket is indented one step less than the members, and an empty
        // container stays as {} or [].
        const bool any = top.any;
        stack_.pop_back();
        if (any) newline(stack_.size());
        out_ += inObject ? '}' : ']';
        continue;
      }
      const auto [key, member] = top.take();
      // Skipping before any is set keeps a dropped member from leaving a comma or a line break
      // behind.
      if (inObject && member->is_discarded()) continue;  // undefined members are left out
      if (top.any) out_ += ',';
      top.any = true;
      newline(stack_.size());
      if (inObject) {
        appendJsonQuoted(out_, *key);
        out_ += ':';
        if (indent_) out_ += ' ';
      }
      if (member->is_discarded())
        out_ += "null";
      else
        value(*member);  // may push, so `top` is not used after this
    }
  }

 private:
  using Entry = Json::object_t::value_type;

  // One open container: walked in place, or through its entries sorted by key.
  struct Level {
    const Json* container;
    Json::const_iterator it;
    std::vector<const Entry*> sorted;  // used only for a sorted object
    std::size_t next = 0;
    bool any = false;

    bool done() const {
      // An empty sorted list means the container is walked by iterator; level fills the list only
      // for objects of two or more members, so the two cases cannot be confused.
      return sorted.empty() ? it == container->cend() : next == sorted.size();
    }
    std::pair<const std::string*, const Json*> take() {
      if (sorted.empty()) {
        auto at = it++;
        return {container->is_object() ? &at.key() : nullptr, &*at};
      }
      const Entry* e = sorted[next++];
      return {&e->first, &e->second};
    }
  };

  Level level(const Json& container) const {
    Level l{&container, container.cbegin(), {}, 0, false};
    // Sorting pointers leaves the value itself untouched and copies no members. Names compare by
    // byte, so B comes before a.
    if (sortKeys_ && container.is_object() && container.size() > 1) {
      for (const Entry& e : container.get_ref<const Json::object_t&>()) l.sorted.push_back(&e);
      std::sort(l.sorted.begin(), l.sorted.end(),
                [](const Entry* x, const Entry* y) { return x->first < y->first; });
    }
    return l;
  }

  void newline(std::size_t depth) {
    if (!indent_) return;
    out_ += '\n';
    out_.append(depth * indent_, ' ');
  }

  void value(const Json& v) {
    using T = nlohmann::detail::value_t;
    switch (v.type()) {
      case T::null: out_ += "null"; break;
      case T::boolean: out_ += v.get<bool>() ? "true" : "false"; break;
      case T::number_integer: appendInteger(out_, v.get<std::int64_t>()); break;
      case T::number_unsigned: appendInteger(out_, v.get<std::uint64_t>()); break;
      case T::number_float: {
        const double d = v.get<double>();
        // JSON has no NaN or infinity, so both become null.
        if (std::isfinite(d))
          appendJsNumber(out_, d);
        else
          out_ += "null";
        break;
      }
      case T::string: appendJsonQuoted(out_, v.get_ref<const Json::string_t&>()); break;
      case T::binary: binary(v); break;
      case T::array:
      case T::object:
        out_ += v.is_object() ? '{' : '[';
        stack_.push_back(level(v));
        break;
      case T::discarded: out_ += "null"; break;  // not reached: callers handle undefined
    }
  }

  void binary(const Json& v) {
    if (!binaryAsTypedArray_) throw std::invalid_argument("binary value has no JSON text");
    const auto& bytes = v.get_binary();
    // Binary is written in one go without a stack level, so its members are indented with depth +
    // 1 explicitly. Bytes 7 and 9 give {"0":7,"1":9} in compact form.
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
  bool sortKeys_;
  std::vector<Level> stack_;
};

void appendT(std::string& out, const Json& v, const JsonTextOptions& options) {
  const std::size_t mark = out.size();
  try {
    Writer(out, options).write(v);
  } catch (...) {
    out.resize(mark);  // a failed write leaves the buffer as it was
    throw;
  }
}

}  // namespace

void appendJsonQuoted(std::string& out, std::string_view s) {
  out += '"';
  // Ordinary bytes are just passed over; flush copies them in one append when something needs
  // replacing, and again at the end.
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
      // A real U+FFFD in the text is three bytes long, so an advance of one marks a malformed
      // byte.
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

void appendJsonText(std::string& out, const Json& v, const JsonTextOptions& options) {
  appendT(out, v, options);
}

std::string jsonText(const Json& v, const JsonTextOptions& options) {
  std::string out;
  appendT(out, v, options);
  return out;
}

std::string jsonTextPretty(const Json& v) { return jsonText(v, JsonTextOptions{2, false, false}); }

}  // namespace dad
