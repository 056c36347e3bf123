// Big-endian byte writing, image resource blocks and the frame-animation resource.

#include <bit>
#include <cmath>

#include "editor/formats/psd/psd_writer.h"

namespace dad {

// Keeps the low eight bits only. The wider writers rely on this and pass shifted values without
// masking them.
void PsdByteWriter::u8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v & 0xff)); }

// High byte first: 0x1234 is written as 12 34. Bits above the sixteenth are dropped.
void PsdByteWriter::u16(std::uint32_t v) {
  u8(v >> 8);
  u8(v);
}

void PsdByteWriter::u32(std::uint32_t v) {
  u16(v >> 16);
  u16(v);
}

// Negative values go out in two's complement, so -2 becomes FF FE.
void PsdByteWriter::i16(std::int32_t v) { u16(static_cast<std::uint32_t>(v) & 0xffff); }

void PsdByteWriter::i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }

// Writes the bit pattern with the high half first, so 90 becomes 40 56 80 and five zero bytes.
void PsdByteWriter::f64(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  u32(static_cast<std::uint32_t>(bits >> 32));
  u32(static_cast<std::uint32_t>(bits));
}

void PsdByteWriter::text(std::string_view ascii) {
  for (char c : ascii) u8(static_cast<std::uint8_t>(c));
}

void PsdByteWriter::raw(const PsdBytes& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }

// A length of zero announces a four-character code, so the text must be exactly four characters or
// the fields after it shift.
void PsdByteWriter::key(std::string_view fourChars) {
  u32(0);
  text(fourChars);
}

// An empty name, written as one UTF-16 unit that is the terminating zero.
void PsdByteWriter::name() {
  u32(1);
  u16(0);
}

PsdBytes psdLengthPadded(const PsdBytes& data) {
  // The prefix counts the padding as well: 5 bytes of data get a prefix of 8 and make 12 bytes in
  // all.
  const std::size_t padded = (data.size() + 3) / 4 * 4;
  PsdByteWriter w;
  w.u32(static_cast<std::uint32_t>(padded));
  w.raw(data);
  w.bytes.resize(4 + padded, 0);
  return w.bytes;
}

PsdBytes psdImageResourceBlock(std::uint16_t id, const PsdBytes& data) {
  PsdByteWriter w;
  w.text("8BIM");
  w.u16(id);
  w.u16(0);
  // The size leaves out the pad byte added below for odd data, unlike psdLengthPadded. Readers
  // have to round it up to find the next block.
  w.u32(static_cast<std::uint32_t>(data.size()));
  w.raw(data);
  if (data.size() % 2 != 0) w.u8(0);
  return w.bytes;
}

namespace {

// Math.round: halves toward +infinity.
double jsRound(double x) {
  // Comparing the fraction avoids adding 0.5 first, which can itself round up just below a half.
  // -2.5 has floor -3 and fraction 0.5, giving -2.
  const double f = std::floor(x);
  return x - f >= 0.5 ? f + 1 : f;
}

// Milliseconds to the format's unit: 125 becomes 12.5 and rounds to 13. Negative and non-finite
// durations give 0, and huge ones stop at the largest 32-bit value.
std::uint32_t hundredths(double ms) {
  const double v = std::isfinite(ms) ? jsRound(ms / 10) : 0;
  return v <= 0 ? 0 : v >= 4294967295.0 ? 0xffffffffu : static_cast<std::uint32_t>(v);
}

void longItem(PsdByteWriter& w, std::string_view key, std::uint32_t v) {
  w.key(key);
  w.text("long");
  w.u32(v);
}

// Writes only the opening and the item count. The caller must follow it with exactly that many
// items, as nothing marks the object's end.
void objectHeader(PsdByteWriter& w, std::uint32_t items) {
  w.text("Objc");
  w.name();
  w.key("null");
  w.u32(items);
}

// Item counts are written ahead of the items, so adding or removing one means changing the count
// above it. ids needs an entry for each duration.
PsdBytes animationDescriptor(const std::vector<double>& durationsMs, int activeIndex,
                             const std::vector<std::uint32_t>& ids) {
  PsdByteWriter w;
  w.u32(16);
  w.name();
  w.key("null");
  w.u32(3);
  longItem(w, "AFSt", 0);
  w.key("FrIn");
  w.text("VlLs");
  w.u32(static_cast<std::uint32_t>(durationsMs.size()));
  for (std::size_t i = 0; i < durationsMs.size(); ++i) {
    objectHeader(w, 3);
    longItem(w, "FrID", ids[i]);
    longItem(w, "FrDl", hundredths(durationsMs[i]));
    w.key("FrGA");
    w.text("doub");
    w.f64(90);
  }
  w.key("FSts");
  w.text("VlLs");
  w.u32(1);
  objectHeader(w, 4);
  longItem(w, "FsID", 0);
  longItem(w, "AFrm", static_cast<std::uint32_t>(activeIndex < 0 ? 0 : activeIndex));
  w.key("FsFr");
  w.text("VlLs");
  w.u32(static_cast<std::uint32_t>(ids.size()));
  for (std::uint32_t id : ids) {
    // List elements carry a type but no key, which is why longItem is not used here.
    w.text("long");
    w.u32(id);
  }
  longItem(w, "LCnt", 0);
  return w.bytes;
}

}  // namespace

PsdBytes buildAnimationResource(const std::vector<double>& durationsMs, int activeIndex,
                                const std::optional<std::vector<std::uint32_t>>& ids) {
  std::vector<std::uint32_t> frameIds;
  for (std::size_t i = 0; i < durationsMs.size(); ++i) {
    // Frames beyond the given ids take their 1-based position: ids 7 and 9 with three frames give
    // 7, 9, 3.
    frameIds.push_back(ids && i < ids->size() ? (*ids)[i] : static_cast<std::uint32_t>(i + 1));
  }
  PsdByteWriter body;
  body.text("8BIM");
  body.text("AnDs");
  body.raw(psdLengthPadded(animationDescriptor(durationsMs, activeIndex, frameIds)));
  body.text("8BIM");
  body.text("Roll");
  body.raw(psdLengthPadded(PsdBytes(8, 0)));
  PsdByteWriter data;
  data.text("mani");
  data.text("IRFR");
  // Built from the inside out, because each length prefix needs the finished bytes it covers.
  data.raw(psdLengthPadded(body.bytes));
  return psdImageResourceBlock(psdAnimationResourceId, data.bytes);
}

namespace {

std::optional<std::uint32_t> readU32(const PsdBytes& b, std::size_t at) {
  // Testing the position first keeps the unsigned subtraction from wrapping when it lies past the
  // end.
  if (at > b.size() || b.size() - at < 4) return std::nullopt;
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

bool startsWith(const PsdBytes& b, std::size_t at, std::string_view text) {
  if (at > b.size() || b.size() - at < text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (b[at + i] != static_cast<std::uint8_t>(text[i])) return false;
  }
  return true;
}

// Does no bounds check: the four bytes at this position must already exist.
void writeU32At(PsdBytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

std::optional<PsdSection> psdImageResourcesSection(const PsdBytes& psd) {
  // The header's 26 bytes and the colour-mode length make 30. With no colour-mode data the
  // resource length is at 30 and the section starts at 34.
  if (psd.size() < 30 || !startsWith(psd, 0, "8BPS")) return std::nullopt;
  const auto modeLength = readU32(psd, 26);
  if (!modeLength || *modeLength > psd.size() - 30) return std::nullopt;
  const std::size_t lengthAt = 30 + std::size_t{*modeLength};
  const auto length = readU32(psd, lengthAt);
  // A successful readU32 proves that four bytes exist at lengthAt, so this subtraction cannot
  // wrap.
  if (!length || *length > psd.size() - lengthAt - 4) return std::nullopt;
  return PsdSection{lengthAt + 4, lengthAt + 4 + *length};
}

PsdBytes insertImageResource(const PsdBytes& psd, const PsdBytes& block) {
  const auto section = psdImageResourcesSection(psd);
  if (!section) return psd;
  // The new length is summed in 64 bits and must fit the 32-bit field, otherwise the file is
  // returned unchanged.
  const std::uint64_t grown = std::uint64_t{section->end - section->start} + block.size();
  if (grown > 0xffffffffu) return psd;
  PsdBytes out(psd.begin(), psd.begin() + static_cast<std::ptrdiff_t>(section->end));
  out.insert(out.end(), block.begin(), block.end());
  out.insert(out.end(), psd.begin() + static_cast<std::ptrdiff_t>(section->end), psd.end());
  // The length field lies just before the section and ahead of the insertion point, so its
  // position still holds in the new bytes.
  writeU32At(out, section->start - 4, static_cast<std::uint32_t>(grown));
  return out;
}

std::optional<std::size_t> findAnimationResource(const PsdBytes& psd) {
  const auto section = psdImageResourcesSection(psd);
  if (!section) return std::nullopt;
  std::size_t at = section->start;
  while (section->end - at >= 12) {
    if (!startsWith(psd, at, "8BIM")) return std::nullopt;
    const std::size_t idAt = at + 4;
    const std::size_t nameLength = psd[idAt + 2];
    // Length byte and name rounded up to even: a name of 0 takes 2 bytes, 3 takes 4, and 4 takes
    // 6.
    const std::size_t nameTotal = (1 + nameLength + 1) / 2 * 2;
    const std::size_t sizeAt = idAt + 2 + nameTotal;
    const auto size = readU32(psd, sizeAt);
    if (!size || sizeAt + 4 > section->end) return std::nullopt;
    const std::size_t dataAt = sizeAt + 4;
    // Recognised by its content and not by its id, so it is found under whatever id it was stored.
    // The result is the position of the id field.
    if (*size >= 4 && startsWith(psd, dataAt, "mani") && dataAt + 4 <= section->end) return idAt;
    const std::size_t step = (std::size_t{*size} + 1) / 2 * 2;
    // Keeps the position from passing the section's end, on which the unsigned subtraction in the
    // loop condition depends.
    if (step > section->end - dataAt) return std::nullopt;
    at = dataAt + step;
  }
  return std::nullopt;
}

PsdBytes setAnimationResourceId(const PsdBytes& psd, std::uint16_t id) {
  const auto at = findAnimationResource(psd);
  if (!at) return psd;
  PsdBytes out = psd;
  // Overwrites two bytes in place, so no length in the file has to change.
  out[*at] = static_cast<std::uint8_t>(id >> 8);
  out[*at + 1] = static_cast<std::uint8_t>(id & 0xff);
  return out;
}

}  // namespace dad
