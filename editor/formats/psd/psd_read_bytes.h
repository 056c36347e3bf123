#pragma once
// The PSD reader's parts: a bounds-checked big-endian reader, action descriptors as
// generic values, and the channel decompressors. Internal to the reader.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/raster/indexed_image.h"

namespace dad::psdread {

// Thrown inside the reader only; readPsd turns it into its failure text.
struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kTruncated = "the PSD data ends early";

// Reads inside [pos, data.size()); reading past the end throws.
struct ByteReader {
  std::span<const std::uint8_t> data;
  std::size_t pos = 0;

  std::size_t remaining() const { return data.size() - pos; }
  void need(std::size_t n) const {
    if (n > remaining()) throw ReadError(kTruncated);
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
    const auto v = static_cast<std::uint16_t>((data[pos] << 8) | data[pos + 1]);
    pos += 2;
    return v;
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    const std::uint32_t hi = u16();
    return (hi << 16) | u16();
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  double f64();
  std::string fourCC() {
    auto b = bytes(4);
    return std::string(b.begin(), b.end());
  }
  bool startsWith(std::string_view text) const {
    if (remaining() < text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (data[pos + i] != static_cast<std::uint8_t>(text[i])) return false;
    }
    return true;
  }
  std::span<const std::uint8_t> bytes(std::size_t n) {
    need(n);
    auto out = data.subspan(pos, n);
    pos += n;
    return out;
  }
  // A reader over the next n bytes, which this one passes over.
  ByteReader sub(std::size_t n) { return ByteReader{bytes(n), 0}; }
  // u32 count of UTF-16 units, then the units; as UTF-8.
  std::string unicode();
};

// ---- action descriptors ------------------------------------------------------------

struct DescValue;
using DescFields = std::vector<std::pair<std::string, DescValue>>;

struct DescValue {
  std::string type;  // the OSType: long, doub, bool, TEXT, enum, UntF, Objc, VlLs, ...
  double number = 0;  // long, doub, UntF, comp, bool
  std::string text;   // TEXT, enum value, UntF unit
  std::shared_ptr<DescFields> fields;  // Objc, GlbO
  std::shared_ptr<std::vector<DescValue>> items;  // VlLs

  const DescValue* field(std::string_view key) const;
  bool isNumber() const { return type == "long" || type == "doub" || type == "UntF" || type == "comp"; }
};

// The class name, class id and items; descriptors nested deeper than a limit are refused.
DescFields readDescriptor(ByteReader& r, int depth = 0);

// ---- channels ----------------------------------------------------------------------

// One channel of width x height bytes from its compression word and data.
Pixels readChannel(ByteReader& r, int width, int height);

// The planes of the merged image, `channels` of them, after its compression word.
std::vector<Pixels> readMergedPlanes(ByteReader& r, int width, int height, int channels);

}  // namespace dad::psdread
