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
#include "editor/core/values/byte_reader.h"

namespace dad::psdread {

// Thrown inside the reader only; readPsd turns it into its failure text.
struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kTruncated = "the PSD data ends early";

// Big-endian, as the format is.
struct ByteReader : BoundedReader<ByteReader> {
  static constexpr ByteOrder kOrder = ByteOrder::Big;
  [[noreturn]] static void endOfData() { throw ReadError(kTruncated); }

  double f64();
  std::string fourCC() {
    auto b = bytes(4);
    return std::string(b.begin(), b.end());
  }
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
