#pragma once
// The binary formats' reader of a file's bytes, checked against its end: each format's
// reader derives from it, naming its byte order and what reading past the end throws.
//
//   struct AseReader : BoundedReader<AseReader> {
//     static constexpr ByteOrder kOrder = ByteOrder::Little;
//     [[noreturn]] static void endOfData() { throw AseError(kEndOfData); }
//   };

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace dad {

enum class ByteOrder { Little, Big };

// Reads inside [pos, data.size()); reading past the end throws instead of reading garbage.
template <class Format>
struct BoundedReader {
  std::span<const std::uint8_t> data;
  std::size_t pos = 0;

  std::size_t remaining() const { return data.size() - pos; }
  void need(std::size_t n) const {
    if (n > remaining()) Format::endOfData();
  }
  void skip(std::size_t n) {
    need(n);
    pos += n;
  }
  std::uint8_t u8() {
    need(1);
    return data[pos++];
  }
  std::uint16_t u16() {
    need(2);
    const unsigned first = data[pos];
    const unsigned second = data[pos + 1];
    pos += 2;
    return static_cast<std::uint16_t>(Format::kOrder == ByteOrder::Big ? (first << 8) | second
                                                                       : first | (second << 8));
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    const std::uint32_t first = u16();
    const std::uint32_t second = u16();
    return Format::kOrder == ByteOrder::Big ? (first << 16) | second : first | (second << 16);
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  std::span<const std::uint8_t> bytes(std::size_t n) {
    need(n);
    auto out = data.subspan(pos, n);
    pos += n;
    return out;
  }
  bool startsWith(std::string_view text) const {
    if (remaining() < text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (data[pos + i] != static_cast<std::uint8_t>(text[i])) return false;
    return true;
  }
  // A reader over the next n bytes, which this one passes over.
  Format sub(std::size_t n) { return Format{{bytes(n), 0}}; }
};

}  // namespace dad
