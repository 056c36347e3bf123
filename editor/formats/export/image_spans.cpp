#include "editor/formats/export/image_spans.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace dad {

namespace {

// 1 for a byte that ends a plain string or spoils it (the quote, a backslash, a control
// character, anything outside ASCII), else 0. Arithmetic rather than a branch, so the
// block loop below vectorises: image strings are nearly all of a file.
inline std::uint8_t stopsPlainText(std::uint8_t c) {
  return static_cast<std::uint8_t>((c == '"') | (c == '\\') | (static_cast<std::uint8_t>(c - 0x20) >= 0x5f));
}

constexpr std::size_t kPlainBlock = 64;

bool blockStopsPlainText(const std::uint8_t* p) {
  std::uint8_t stop = 0;
  for (std::size_t k = 0; k < kPlainBlock; ++k) stop |= stopsPlainText(p[k]);
  return stop != 0;
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : s_(text) {}

  std::size_t pos() const { return i_; }
  // The deepest nesting any skipped value reached.
  int deepest() const { return deepest_; }
  bool done() const { return i_ >= s_.size(); }
  char peek() const { return done() ? '\0' : s_[i_]; }
  void skipSpace() {
    while (!done() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  bool take(char c) {
    skipSpace();
    if (peek() != c) return false;
    ++i_;
    return true;
  }
  // A string starting at the current quote; its contents, or nothing at the end of the
  // text. `escaped` tells whether it held a backslash.
  std::optional<std::string_view> string(bool& escaped) {
    if (peek() != '"') return std::nullopt;
    const std::size_t start = ++i_;
    escaped = false;
    for (;;) {
      const void* q = std::memchr(s_.data() + i_, '"', s_.size() - i_);
      if (!q) return std::nullopt;
      std::size_t at = static_cast<std::size_t>(static_cast<const char*>(q) - s_.data());
      std::size_t slashes = 0;
      while (at - slashes > start && s_[at - slashes - 1] == '\\') ++slashes;
      if (slashes > 0 || std::memchr(s_.data() + start, '\\', at - start)) escaped = true;
      i_ = at + 1;
      if (slashes % 2 == 0) return s_.substr(start, at - start);
    }
  }
  // A string of printable ASCII without escapes starting at the current quote, found in
  // one pass; nothing for any other string or at the end of the text.
  std::optional<std::string_view> plainString() {
    if (peek() != '"') return std::nullopt;
    const std::size_t start = ++i_;
    const auto* p = reinterpret_cast<const std::uint8_t*>(s_.data());
    std::size_t end = start;
    while (end + kPlainBlock <= s_.size() && !blockStopsPlainText(p + end)) end += kPlainBlock;
    while (end < s_.size() && !stopsPlainText(p[end])) ++end;
    if (end == s_.size() || p[end] != '"') return std::nullopt;
    i_ = end + 1;
    return s_.substr(start, end - start);
  }
  // Any value; false when the text ends first.
  bool skipValue() {
    skipSpace();
    bool escaped = false;
    if (peek() == '"') return string(escaped).has_value();
    if (peek() != '{' && peek() != '[') {
      while (!done() && !std::strchr(",}] \n\r\t", s_[i_])) ++i_;
      return !done();
    }
    int depth = 0;
    while (!done()) {
      const char c = s_[i_];
      if (c == '"') {
        if (!string(escaped)) return false;
        continue;
      }
      ++i_;
      if (c == '{' || c == '[') deepest_ = std::max(deepest_, ++depth);
      else if ((c == '}' || c == ']') && --depth == 0) return true;
    }
    return false;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
  int deepest_ = 0;
};

}  // namespace

std::optional<ImageSpans> takeImageSpans(std::string_view text) {
  Scanner scan(text);
  if (!scan.take('{')) return std::nullopt;
  std::optional<std::size_t> listStart, listEnd;
  ImageSpans out;
  if (scan.take('}')) return std::nullopt;
  for (;;) {
    scan.skipSpace();
    bool escaped = false;
    auto key = scan.string(escaped);
    if (!key || escaped || !scan.take(':')) return std::nullopt;
    if (*key == "images") {
      if (listStart || !scan.take('[')) return std::nullopt;
      listStart = scan.pos() - 1;
      if (!scan.take(']')) {
        do {
          scan.skipSpace();
          auto image = scan.plainString();
          if (!image) return std::nullopt;
          out.images.push_back(*image);
        } while (scan.take(','));
        if (!scan.take(']')) return std::nullopt;
      }
      listEnd = scan.pos();
    } else if (!scan.skipValue()) {
      return std::nullopt;
    }
    if (scan.take(',')) continue;
    if (scan.take('}')) break;
    return std::nullopt;
  }
  if (!listStart) return std::nullopt;
  out.depth = 1 + std::max(1, scan.deepest());
  out.rest.reserve(text.size() - (*listEnd - *listStart) + 2);
  out.rest.append(text.substr(0, *listStart)).append("[]").append(text.substr(*listEnd));
  return out;
}

}  // namespace dad
