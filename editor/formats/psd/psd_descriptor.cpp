// Photoshop action descriptors: keyed values of a dozen types, objects and lists
// nested in each other. Types that carry nothing the importer reads are skipped by
// their length; a type whose length cannot be known ends the reading.

#include <bit>
#include <cstring>

#include "editor/formats/psd/psd_read_bytes.h"

namespace dad::psdread {
namespace {

constexpr int kMaxDescriptorDepth = 32;

// A key or class id: u32 length, or 0 and four characters.
std::string readKey(ByteReader& r) {
  const std::uint32_t n = r.u32();
  if (n > r.remaining()) throw ReadError(kTruncated);
  auto b = r.bytes(n == 0 ? 4 : n);
  return std::string(b.begin(), b.end());
}

DescValue readValue(ByteReader& r, const std::string& type, int depth);

std::vector<DescValue> readList(ByteReader& r, int depth) {
  const std::uint32_t count = r.u32();
  std::vector<DescValue> items;
  // Each item takes at least its four-character type.
  if (count > r.remaining() / 4) throw ReadError(kTruncated);
  // The loop runs only after the count has been checked against the bytes left, so a false count
  // cannot make it collect items without end.
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string type = r.fourCC();
    items.push_back(readValue(r, type, depth));
  }
  return items;
}

void skipLength(ByteReader& r) { r.skip(r.u32()); }

DescValue readValue(ByteReader& r, const std::string& type, int depth) {
  // Objects and lists each add one to the depth, so this limit bounds the recursion between
  // readValue, readList and readDescriptor.
  if (depth > kMaxDescriptorDepth) throw ReadError("PSD descriptors nest too deeply");
  DescValue v;
  v.type = type;
  if (type == "long") {
    v.number = r.i32();
  } else if (type == "doub") {
    v.number = r.f64();
  } else if (type == "bool") {
    v.number = r.u8();
  } else if (type == "comp") {
    // Read in a statement of its own, because the order in which the operands of | are evaluated
    // is not fixed and the high word comes first in the file.
    const std::uint64_t hi = r.u32();
    v.number = static_cast<double>(static_cast<std::int64_t>((hi << 32) | r.u32()));
  } else if (type == "TEXT") {
    v.text = r.unicode();
  } else if (type == "enum") {
    // The first key names the enumeration and is dropped; the second is the chosen value.
    readKey(r);
    v.text = readKey(r);
  } else if (type == "UntF") {
    v.text = r.fourCC();
    v.number = r.f64();
  } else if (type == "UnFl") {
    v.text = r.fourCC();
    const std::uint32_t n = r.u32();
    if (n > r.remaining() / 8) throw ReadError(kTruncated);
    // Every number must be read to reach the next value; v.number ends up holding the last.
    for (std::uint32_t i = 0; i < n; ++i) v.number = r.f64();
  } else if (type == "Objc" || type == "GlbO") {
    v.fields = std::make_shared<DescFields>(readDescriptor(r, depth + 1));
  } else if (type == "VlLs") {
    v.items = std::make_shared<std::vector<DescValue>>(readList(r, depth + 1));
  } else if (type == "type" || type == "GlbC") {
    // Both parts are read only to move past them, which leaves a value with just its type.
    r.unicode();
    readKey(r);
  } else if (type == "alis" || type == "tdta" || type == "Pth ") {
    skipLength(r);
  } else {
    throw ReadError("unknown PSD descriptor value type '" + type + "'");
  }
  return v;
}

}  // namespace

double ByteReader::f64() {
  const std::uint64_t hi = u32();
  return std::bit_cast<double>((hi << 32) | u32());
}

std::string ByteReader::unicode() {
  const std::uint32_t n = u32();
  if (n > remaining() / 2) throw ReadError(kTruncated);
  std::string out;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t cp = u16();
    // Looks at the high byte of the next unit without taking it, so a high surrogate with no
    // partner does not swallow the character that follows. D83D DE00 joins to 0x10000 + 0xF400 +
    // 0x200 = U+1F600.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && remaining() >= 2 && (data[pos] & 0xFC) == 0xDC) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (u16() - 0xDC00u);
      // The pair used two of the n units, so the loop counter takes an extra step.
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      // A surrogate on its own has no valid UTF-8 form and becomes the replacement character.
      cp = 0xFFFD;
    }
    if (cp == 0 && i + 1 == n) break;  // the closing NUL some writers add
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// Returns the first field with this key, or null if there is none or the value is not an object.
// The pointer goes into the shared field list and is good only as long as that list lives.
const DescValue* DescValue::field(std::string_view key) const {
  if (!fields) return nullptr;
  for (const auto& [k, v] : *fields) {
    if (k == key) return &v;
  }
  return nullptr;
}

DescFields readDescriptor(ByteReader& r, int depth) {
  r.unicode();  // class name
  readKey(r);   // class id
  const std::uint32_t count = r.u32();
  // A field takes more than 8 bytes, as the key's length word and the four-character type alone
  // make 8, so a larger count cannot be true.
  if (count > r.remaining() / 8) throw ReadError(kTruncated);
  DescFields fields;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string key = readKey(r);
    const std::string type = r.fourCC();
    // Fields keep the file's order and repeated keys are all stored. The depth is passed on
    // unchanged; readValue raises it when it enters an object or list.
    fields.emplace_back(std::move(key), readValue(r, type, depth));
  }
  return fields;
}

}  // namespace dad::psdread
